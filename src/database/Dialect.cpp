/*
 * Turns statements written in the suite's SQL form into text one engine accepts, and names schema
 * objects per engine. prepare looks a statement up in a cache and otherwise calls translate, which
 * tokenizes the text and rebuilds it token by token. Named parameters become positional "?" with
 * their names listed; suite schema-qualified names, sequence calls and package routines take the
 * engine's naming; bare SYSDATE and USER become MIRVO_SYSDATE() and MIRVO_USER(), and NVL becomes
 * IFNULL on SQLite. On Oracle, identifiers pass through unchanged and only MIRVO_ADD_DAYS calls
 * are rewritten, in a marking pass that runs before the output pass.
 */
#include "database/Dialect.h"

#include "database/SqlTokens.h"

#include <vector>

namespace mirvo::db {

// Built once; the names are upper case, so callers compare upper-cased text.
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

// For schema "mirvo_pec" and name "registro_abate": SQLite gives MIRVO_PEC__REGISTRO_ABATE, a
// single name; PostgreSQL gives mirvo_pec.registro_abate; Oracle keeps both as given.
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

// Oracle ignores firstOnly and names the key column; with firstOnly, PostgreSQL gives " LIMIT 1
// FOR UPDATE OF alias" and SQLite only " LIMIT 1".
QString Dialect::lockRows(const QString& alias, const QString& keyColumn, bool firstOnly) const
{
    switch (engine_) {
    case Engine::SQLite:
        return firstOnly ? QStringLiteral(" LIMIT 1") : QString();
    case Engine::PostgreSQL:
        return firstOnly ? QStringLiteral(" LIMIT 1 FOR UPDATE OF %1").arg(alias)
                         : QStringLiteral(" FOR UPDATE OF %1").arg(alias);
    case Engine::Oracle:
        return QStringLiteral(" FOR UPDATE OF %1.%2").arg(alias, keyColumn);
    }
    return {};
}

QString Dialect::transactionLock() const
{
    if (engine_ == Engine::PostgreSQL)
        return QStringLiteral(
            "SELECT pg_advisory_xact_lock(CAST(:CLASSE AS INTEGER), CAST(:CHAVE AS INTEGER))");
    return {};
}

PreparedText Dialect::prepare(const QString& suiteSql) const
{
    auto it = cache_.constFind(suiteSql);
    if (it != cache_.constEnd())
        return *it;
    // Once the cache holds more than 4096 statements it is emptied whole before the new entry goes
    // in, which bounds its size without tracking use.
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

    // Walks back over spaces and comments; a preceding dot means the token is a member of
    // something else, such as an alias's column, which no rule rewrites.
    auto previousSignificantIsDot = [&](size_t i) {
        while (i > 0) {
            --i;
            if (tokens[i].kind == TokenKind::Space || tokens[i].kind == TokenKind::Comment)
                continue;
            return tokens[i].kind == TokenKind::Symbol && tokens[i].text[0] == QLatin1Char('.');
        }
        return false;
    };

    // Oracle has date arithmetic: MIRVO_ADD_DAYS(d, n) becomes (d + (n)). Marks the name, the comma that
    // separates the two arguments and the closing parenthesis of each call.
    std::vector<int> addDays(tokens.size(), 0);
    if (oracle) {
        for (size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i].kind != TokenKind::Identifier ||
                tokens[i].text.compare(QLatin1String("MIRVO_ADD_DAYS"), Qt::CaseInsensitive) != 0 ||
                previousSignificantIsDot(i))
                continue;
            const size_t open = nextSignificant(tokens, i + 1);
            if (!isSymbol(tokens, open, QLatin1Char('(')))
                continue;
            // Scans from the opening parenthesis keeping depth, remembers the first comma at depth
            // 1, and marks name, comma and matching close only when that comma exists; a
            // one-argument call is left as written. A comma never sits at index 0, so 0 means
            // none.
            int depth = 0;
            size_t comma = 0;
            for (size_t j = open; j < tokens.size(); ++j) {
                if (isSymbol(tokens, j, QLatin1Char('(')))
                    ++depth;
                else if (isSymbol(tokens, j, QLatin1Char(')')) && --depth == 0) {
                    if (comma != 0) {
                        addDays[i] = 1;
                        addDays[comma] = 2;
                        addDays[j] = 3;
                    }
                    break;
                } else if (depth == 1 && comma == 0 && isSymbol(tokens, j, QLatin1Char(',')))
                    comma = j;
            }
        }
    }

    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        // MIRVO_ADD_DAYS(d, 3) drops the name, keeps the "(", turns the comma into " + (" and the
        // close into "))", giving "(d + ( 3))".
        if (addDays[i] == 1)
            continue;
        if (addDays[i] == 2) {
            out.sql += QLatin1String(" + (");
            continue;
        }
        if (addDays[i] == 3) {
            out.sql += QLatin1String("))");
            continue;
        }
        // Each occurrence is listed even when repeated: ":ID ... :id" gives occurrences ID, ID and
        // names ID, so the value is bound once per placeholder.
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
        // Only a suite schema followed by a dot and an identifier is rewritten; a schema name
        // after a dot or without a member passes on as an ordinary identifier.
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
                // MIRVO.SEQ_X.NEXTVAL becomes NEXTVAL('MIRVO__SEQ_X') on SQLite and
                // NEXTVAL('mirvo.seq_x') on PostgreSQL; i jumps to the third part so no part is
                // written twice.
                if (threeParts &&
                    (member == QLatin1String("NEXTVAL") || member == QLatin1String("CURRVAL"))) {
                    const QString function = member == QLatin1String("NEXTVAL") ? QStringLiteral("NEXTVAL")
                                                                                : QStringLiteral("CURRVAL");
                    out.sql +=
                        function + QLatin1String("('") + objectName(upper, object) + QLatin1String("')");
                    i = third;
                    continue;
                }
                // MIRVO_PEC.PKG_X.CALCULA becomes MIRVO_PEC__PKG_X__CALCULA on SQLite and
                // mirvo_pec.pkg_x__calcula on PostgreSQL.
                if (threeParts && object.startsWith(QLatin1String("PKG_"))) {
                    // A package routine: schema.package.routine becomes one function name.
                    if (engine_ == Engine::SQLite)
                        out.sql += upper + QLatin1String("__") + object + QLatin1String("__") + member;
                    else
                        out.sql += upper.toLower() + QLatin1Char('.') + object.toLower() +
                                   QLatin1String("__") + member.toLower();
                    // A routine named without an argument list gets "()" so it is still a call.
                    const size_t after = nextSignificant(tokens, third + 1);
                    if (!isSymbol(tokens, after, QLatin1Char('(')))
                        out.sql += QLatin1String("()");
                    i = third;
                    continue;
                }
                // Only schema and object are replaced; in MIRVO_PEC.REGISTRO_ABATE.ID the ".ID"
                // follows as written, since the loop resumes after the object.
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
        // Only the bare words are mapped; a following parenthesis means a function of that name,
        // which is left alone.
        if (upper == QLatin1String("SYSDATE") && !call) {
            out.sql += QLatin1String("MIRVO_SYSDATE()");
        } else if (upper == QLatin1String("USER") && !call) {
            out.sql += QLatin1String("MIRVO_USER()");
        } else if (upper == QLatin1String("NVL") && call && engine_ == Engine::SQLite) {
            // The engine's own IFNULL does what the station's NVL does, and the planner can match it
            // against the condition of a partial index that any client of the file can maintain.
            out.sql += QLatin1String("IFNULL");
        } else {
            out.sql += token.text;
        }
    }
    return out;
}

} // namespace mirvo::db
