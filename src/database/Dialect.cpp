#include "database/Dialect.h"

#include <vector>

namespace mirvo::db {

namespace {

enum class TokenKind
{
    Space,
    Comment,
    String,
    QuotedIdentifier,
    Identifier,
    Number,
    Parameter,
    Symbol,
};

struct Token
{
    TokenKind kind;
    QString text;
};

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

std::vector<Token> tokenize(const QString& sql)
{
    std::vector<Token> tokens;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            tokens.push_back({TokenKind::Space, sql.mid(start, i - start)});
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            tokens.push_back({TokenKind::Comment, sql.mid(start, i - start)});
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            tokens.push_back({TokenKind::Comment, sql.mid(start, i - start)});
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            tokens.push_back({c == QLatin1Char('\'') ? TokenKind::String : TokenKind::QuotedIdentifier,
                              sql.mid(start, i - start)});
        } else if (c == QLatin1Char(':') && i + 1 < n && isIdentifierPart(sql[i + 1]) &&
                   !(i > 0 && sql[i - 1] == QLatin1Char(':'))) {
            ++i;
            while (i < n && isIdentifierPart(sql[i]))
                ++i;
            tokens.push_back({TokenKind::Parameter, sql.mid(start + 1, i - start - 1)});
        } else if (isIdentifierStart(c)) {
            while (i < n && isIdentifierPart(sql[i]))
                ++i;
            tokens.push_back({TokenKind::Identifier, sql.mid(start, i - start)});
        } else if (c.isDigit()) {
            while (i < n && (sql[i].isDigit() || sql[i] == QLatin1Char('.')))
                ++i;
            tokens.push_back({TokenKind::Number, sql.mid(start, i - start)});
        } else {
            ++i;
            tokens.push_back({TokenKind::Symbol, QString(c)});
        }
    }
    return tokens;
}

// Index of the next token that is not blank or a comment, starting at i (tokens.size() when none).
size_t nextSignificant(const std::vector<Token>& tokens, size_t i)
{
    while (i < tokens.size() && (tokens[i].kind == TokenKind::Space || tokens[i].kind == TokenKind::Comment))
        ++i;
    return i;
}

bool isSymbol(const std::vector<Token>& tokens, size_t i, QChar symbol)
{
    return i < tokens.size() && tokens[i].kind == TokenKind::Symbol && tokens[i].text[0] == symbol;
}

bool isIdentifier(const std::vector<Token>& tokens, size_t i)
{
    return i < tokens.size() && tokens[i].kind == TokenKind::Identifier;
}

} // namespace

const QStringList& Dialect::suiteSchemas()
{
    static const QStringList schemas{QStringLiteral("MIRVO"),     QStringLiteral("MIRVO_PEC"),
                                     QStringLiteral("MIRVO_MAT"), QStringLiteral("MIRVO_VEN"),
                                     QStringLiteral("MIRVO_PCP"), QStringLiteral("MIRVO_FIS"),
                                     QStringLiteral("MIRVO_RH")};
    return schemas;
}

bool Dialect::isSuiteSchema(const QString& name)
{
    return suiteSchemas().contains(name.toUpper());
}

QString Dialect::objectName(const QString& schema, const QString& name) const
{
    switch (engine_) {
    case Engine::SQLite:
        return schema.toUpper() + QLatin1String("__") + name.toUpper();
    case Engine::PostgreSQL:
        return schema.toLower() + QLatin1Char('.') + name.toLower();
    case Engine::Oracle:
        return schema + QLatin1Char('.') + name;
    }
    return {};
}

PreparedText Dialect::prepare(const QString& suiteSql) const
{
    auto it = cache_.constFind(suiteSql);
    if (it != cache_.constEnd())
        return *it;
    if (cache_.size() > 4096)
        cache_.clear();
    PreparedText text = translate(suiteSql);
    cache_.insert(suiteSql, text);
    return text;
}

PreparedText Dialect::translate(const QString& suiteSql) const
{
    const std::vector<Token> tokens = tokenize(suiteSql);
    PreparedText out;
    out.sql.reserve(suiteSql.size() + 16);
    const bool oracle = engine_ == Engine::Oracle;

    auto previousSignificantIsDot = [&](size_t i) {
        while (i > 0) {
            --i;
            if (tokens[i].kind == TokenKind::Space || tokens[i].kind == TokenKind::Comment)
                continue;
            return tokens[i].kind == TokenKind::Symbol && tokens[i].text[0] == QLatin1Char('.');
        }
        return false;
    };

    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        if (token.kind == TokenKind::Parameter) {
            const QString name = token.text.toUpper();
            out.occurrences.append(name);
            if (!out.names.contains(name))
                out.names.append(name);
            out.sql += QLatin1Char('?');
            continue;
        }
        if (oracle || token.kind != TokenKind::Identifier) {
            out.sql += token.text;
            continue;
        }
        const QString upper = token.text.toUpper();
        if (isSuiteSchema(upper) && !previousSignificantIsDot(i)) {
            const size_t dot1 = nextSignificant(tokens, i + 1);
            const size_t second = nextSignificant(tokens, dot1 + 1);
            if (isSymbol(tokens, dot1, QLatin1Char('.')) && isIdentifier(tokens, second)) {
                const QString object = tokens[second].text.toUpper();
                const size_t dot2 = nextSignificant(tokens, second + 1);
                const size_t third = nextSignificant(tokens, dot2 + 1);
                const bool threeParts =
                    isSymbol(tokens, dot2, QLatin1Char('.')) && isIdentifier(tokens, third);
                const QString member = threeParts ? tokens[third].text.toUpper() : QString();
                if (threeParts &&
                    (member == QLatin1String("NEXTVAL") || member == QLatin1String("CURRVAL"))) {
                    const QString function = member == QLatin1String("NEXTVAL") ? QStringLiteral("NEXTVAL")
                                                                                : QStringLiteral("CURRVAL");
                    out.sql +=
                        function + QLatin1String("('") + objectName(upper, object) + QLatin1String("')");
                    i = third;
                    continue;
                }
                if (threeParts && object.startsWith(QLatin1String("PKG_"))) {
                    // A package routine: schema.package.routine becomes one function name.
                    if (engine_ == Engine::SQLite)
                        out.sql += upper + QLatin1String("__") + object + QLatin1String("__") + member;
                    else
                        out.sql += upper.toLower() + QLatin1Char('.') + object.toLower() +
                                   QLatin1String("__") + member.toLower();
                    const size_t after = nextSignificant(tokens, third + 1);
                    if (!isSymbol(tokens, after, QLatin1Char('(')))
                        out.sql += QLatin1String("()");
                    i = third;
                    continue;
                }
                out.sql += objectName(upper, object);
                i = second;
                continue;
            }
        }
        if (previousSignificantIsDot(i)) {
            out.sql += token.text;
            continue;
        }
        const size_t after = nextSignificant(tokens, i + 1);
        const bool call = isSymbol(tokens, after, QLatin1Char('('));
        if (upper == QLatin1String("SYSDATE") && !call) {
            out.sql += QLatin1String("MIRVO_SYSDATE()");
        } else if (upper == QLatin1String("USER") && !call) {
            out.sql += QLatin1String("MIRVO_USER()");
        } else {
            out.sql += token.text;
        }
    }
    return out;
}

} // namespace mirvo::db
