#pragma once

#include <QString>
#include <vector>

// The suite's SQL cut into tokens: literals, quoted names and comments stay whole.
namespace mirvo::db {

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

std::vector<Token> tokenize(const QString& sql);

// Index of the next token that is not blank or a comment, starting at i (tokens.size() when none).
size_t nextSignificant(const std::vector<Token>& tokens, size_t i);
bool isSymbol(const std::vector<Token>& tokens, size_t i, QChar symbol);
bool isIdentifier(const std::vector<Token>& tokens, size_t i);

} // namespace mirvo::db
