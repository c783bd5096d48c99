/*
 * Cuts SQL into a flat list of tokens in one left-to-right pass: blanks, comments, string
 * literals, quoted names, names, numbers, :parameters and single-character symbols. Each token
 * keeps the exact slice of the input, except a parameter, whose text drops its leading colon.
 * nextSignificant, isSymbol and isIdentifier let parsers skip blanks and comments and test tokens
 * by index, with the index checked against the vector's end.
 */
#include "database/SqlTokens.h"

namespace mirvo::db {

namespace {

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentifierPart(QChar c)
{
    // $ and # may appear inside a name but cannot start one.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

} // namespace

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
            // A line comment stops before its newline, which then becomes a Space token.
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            tokens.push_back({TokenKind::Comment, sql.mid(start, i - start)});
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment takes the rest of the text.
            i = end < 0 ? n : end + 2;
            tokens.push_back({TokenKind::Comment, sql.mid(start, i - start)});
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (sql[i] == c) {
                    // A doubled quote is an escaped one, so 'it''s' is one String token; an
                    // unclosed literal runs to the end.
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
            // Only digits and dots are taken: "1e5" becomes Number "1" and Identifier "e5", and
            // "1.2.3" is one token.
            while (i < n && (sql[i].isDigit() || sql[i] == QLatin1Char('.')))
                ++i;
            tokens.push_back({TokenKind::Number, sql.mid(start, i - start)});
        } else {
            ++i;
            // Every other character is its own token, so "||" and "<=" each come out as two
            // symbols.
            tokens.push_back({TokenKind::Symbol, QString(c)});
        }
    }
    return tokens;
}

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

} // namespace mirvo::db
