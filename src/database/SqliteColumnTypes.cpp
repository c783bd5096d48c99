/*
 * Guesses the FieldType of each result column of an SQLite SELECT by reading its SQL text.
 * Inference drops blanks and comments, numbers each '?' so its type can come from
 * placeholderTypes, and splits the select list and FROM clause into items and sources. Each item
 * is typed from its top-level operators, literals, column references, CASE branches, CASTs and
 * function calls. Column references resolve through the sources of the select and of its enclosing
 * selects; a table's or view's columns come from preparing SELECT * on it, kept in a map shared by
 * nested inferences, and a view's untyped columns are typed by a nested Inference over the view's
 * own SELECT.
 */
#include "database/SqliteColumnTypes.h"

#include "database/SqlTokens.h"
#include "database/SqliteColumnTypesWords.h"

#include <QHash>
#include <QSet>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace mirvo::db {

namespace {

// A half-open range [begin, end) of indexes into the token vector; begin >= end means empty.
struct Range
{
    size_t begin = 0;
    size_t end = 0;
    bool empty() const { return begin >= end; }
    size_t size() const { return empty() ? 0 : end - begin; }
};

struct NamedType
{
    QString name;
    FieldType type = FieldType::Unknown;
};

QString unquoted(const Token& token)
{
    if (token.kind != TokenKind::QuotedIdentifier)
        return token.text;
    // Strips the outer double quotes and undoubles the inner ones: "a""b" gives a"b. Other tokens
    // are returned as written.
    QString name = token.text.mid(1, token.text.size() - 2);
    return name.replace(QLatin1String("\"\""), QLatin1String("\""));
}

class Inference
{
public:
    Inference(sqlite3* db, const QString& sql, const std::vector<FieldType>& placeholderTypes,
              QHash<QString, std::vector<NamedType>>& tables, int depth)
        : db_(db), placeholderTypes_(placeholderTypes), tables_(tables), depth_(depth)
    {
        size_t placeholder = 0;
        for (Token& token : tokenize(sql)) {
            if (token.kind == TokenKind::Space || token.kind == TokenKind::Comment)
                continue;
            // placeholders_ runs parallel to t_, so the token at index i is the '?' with ordinal
            // placeholders_[i], or not one when that entry is -1.
            placeholders_.push_back(token.kind == TokenKind::Symbol && token.text == QLatin1String("?")
                                        ? static_cast<int>(placeholder++)
                                        : -1);
            t_.push_back(std::move(token));
        }
    }

    std::optional<std::vector<NamedType>> resultColumns()
    {
        // Only a text whose first significant token is SELECT is handled, so a text starting with
        // WITH or VALUES gives nullopt, as does nesting deeper than 8 views.
        if (depth_ > 8 || !keyword(0, "SELECT"))
            return std::nullopt;
        return expand(parseSelect(Range{0, t_.size()}, nullptr));
    }

private:
    struct Item
    {
        Range expression;
        QString name;
        bool star = false;
        QString starQualifier;
    };

    struct Source
    {
        QString alias;
        QString table;
        Range subquery;
        bool derived = false;
    };

    struct Select
    {
        std::vector<Item> items;
        std::vector<Source> sources;
        // The enclosing select, through which a scalar subquery in the select list resolves
        // columns of the outer query.
        const Select* parent = nullptr;
    };

    bool keyword(size_t i, const char* word) const
    {
        return i < t_.size() && t_[i].kind == TokenKind::Identifier &&
               t_[i].text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    bool keywordIn(size_t i, const QSet<QString>& set) const
    {
        return i < t_.size() && t_[i].kind == TokenKind::Identifier && set.contains(t_[i].text.toUpper());
    }

    bool symbol(size_t i, char c) const
    {
        return i < t_.size() && t_[i].kind == TokenKind::Symbol && t_[i].text[0] == QLatin1Char(c);
    }

    bool isName(size_t i) const
    {
        return i < t_.size() &&
               (t_[i].kind == TokenKind::Identifier || t_[i].kind == TokenKind::QuotedIdentifier);
    }

    // Nesting of parentheses and CASE ... END, so that what is inside is skipped over.
    int nesting(size_t i) const
    {
        // CASE opens and END closes like parentheses, so commas and keywords inside a CASE are
        // never taken as top level.
        if (symbol(i, '(') || keyword(i, "CASE"))
            return 1;
        if (symbol(i, ')') || keyword(i, "END"))
            return -1;
        return 0;
    }

    // open must be an opening token; the result is its matching close, or end when unbalanced. For
    // "( a , ( b ) )" from index 0 it returns 6.
    size_t closing(size_t open, size_t end) const
    {
        int depth = 0;
        for (size_t i = open; i < end; ++i) {
            depth += nesting(i);
            if (depth == 0)
                return i;
        }
        return end;
    }

    std::vector<Range> split(Range r) const
    {
        std::vector<Range> parts;
        int depth = 0;
        size_t start = r.begin;
        for (size_t i = r.begin; i < r.end; ++i) {
            depth += nesting(i);
            if (depth == 0 && symbol(i, ',')) {
                parts.push_back({start, i});
                start = i + 1;
            }
        }
        // An empty range gives no parts, but "a ," gives two, the second empty.
        if (start < r.end || !parts.empty())
            parts.push_back({start, r.end});
        return parts;
    }

    Select parseSelect(Range r, const Select* parent) const
    {
        Select s;
        s.parent = parent;
        // Skips the SELECT token itself and any DISTINCT, ALL or UNIQUE after it.
        size_t i = r.begin + 1;
        while (keyword(i, "DISTINCT") || keyword(i, "ALL") || keyword(i, "UNIQUE"))
            ++i;
        size_t listEnd = r.end;
        int depth = 0;
        for (size_t j = i; j < r.end; ++j) {
            // The list ends at the first FROM or clause keyword at depth 0; the keyword is tested
            // before its own nesting is added.
            if (depth == 0 && (keyword(j, "FROM") || keywordIn(j, clauseKeywords()))) {
                listEnd = j;
                break;
            }
            depth += nesting(j);
        }
        for (const Range item : split(Range{i, listEnd}))
            s.items.push_back(parseItem(item));
        if (keyword(listEnd, "FROM"))
            s.sources = parseSources(Range{listEnd + 1, r.end});
        return s;
    }

    Item parseItem(Range r) const
    {
        Item item;
        item.expression = r;
        if (r.empty())
            return item;
        const size_t last = r.end - 1;
        // "t.*" keeps t as the qualifier; a bare "*" has none.
        if (symbol(last, '*')) {
            item.star = true;
            if (r.size() >= 3 && symbol(last - 1, '.'))
                item.starQualifier = unquoted(t_[last - 2]);
            return item;
        }
        // END and NULL are excluded so that "CASE ... END" and "x IS NULL" are not read as a term
        // and an alias.
        if (r.size() >= 2 && isName(last) && !keyword(last, "END") && !keyword(last, "NULL")) {
            const size_t before = last - 1;
            if (keyword(before, "AS")) {
                item.name = unquoted(t_[last]);
                item.expression = Range{r.begin, before};
                return item;
            }
            // An alias without AS is accepted only after a token that can end a term: "a.b total"
            // and "count(*) n" take the alias total and n.
            const bool endsTerm = isName(before) || symbol(before, ')') ||
                                  t_[before].kind == TokenKind::String ||
                                  t_[before].kind == TokenKind::Number;
            if (endsTerm) {
                item.name = unquoted(t_[last]);
                item.expression = Range{r.begin, last};
                return item;
            }
        }
        // A lone column keeps its own name: "a.b" is named b.
        if (isName(last))
            item.name = unquoted(t_[last]);
        return item;
    }

    std::vector<Source> parseSources(Range r) const
    {
        std::vector<Source> sources;
        size_t i = r.begin;
        while (i < r.end && !keywordIn(i, clauseKeywords())) {
            // Commas and join keywords only separate sources.
            if (symbol(i, ',') || keywordIn(i, joinKeywords())) {
                ++i;
                continue;
            }
            Source src;
            if (symbol(i, '(')) {
                const size_t close = closing(i, r.end);
                src.derived = true;
                src.subquery = Range{i + 1, close};
                i = close + 1;
            } else if (isName(i)) {
                src.table = unquoted(t_[i]);
                ++i;
                // A qualified name keeps its last part: "main.t" gives the table t.
                while (symbol(i, '.') && isName(i + 1)) {
                    src.table = unquoted(t_[i + 1]);
                    i += 2;
                }
            } else {
                ++i;
                continue;
            }
            if (keyword(i, "AS"))
                ++i;
            // An alias is taken only when the next name is not ON, USING, a join keyword or a
            // clause keyword.
            if (isName(i) && !keyword(i, "ON") && !keyword(i, "USING") && !keywordIn(i, joinKeywords()) &&
                !keywordIn(i, clauseKeywords()))
                src.alias = unquoted(t_[i++]);
            sources.push_back(src);
            // The join condition says nothing about the columns.
            int depth = 0;
            while (i < r.end) {
                if (depth == 0 &&
                    (symbol(i, ',') || keywordIn(i, joinKeywords()) || keywordIn(i, clauseKeywords())))
                    break;
                depth += nesting(i);
                ++i;
            }
        }
        return sources;
    }

    std::vector<NamedType> expand(const Select& s)
    {
        std::vector<NamedType> out;
        for (const Item& item : s.items) {
            if (!item.star) {
                out.push_back({item.name, typeOf(item.expression, s)});
                continue;
            }
            // A star expands to the columns of every matching source, in FROM order.
            for (const Source& src : s.sources) {
                if (!item.starQualifier.isEmpty() && !matches(src, item.starQualifier))
                    continue;
                const std::vector<NamedType> columns = sourceColumns(src, s);
                out.insert(out.end(), columns.begin(), columns.end());
            }
        }
        return out;
    }

    static bool matches(const Source& src, const QString& qualifier)
    {
        // A source is known by its alias when it has one, otherwise by its table name, compared
        // without case.
        const QString& name = src.alias.isEmpty() ? src.table : src.alias;
        return name.compare(qualifier, Qt::CaseInsensitive) == 0;
    }

    std::vector<NamedType> sourceColumns(const Source& src, const Select& scope)
    {
        if (src.derived) {
            // A derived table is parsed with the enclosing select's parent as its parent, not with
            // the select it sits in.
            if (!keyword(src.subquery.begin, "SELECT") || ++depth_ > 32)
                return {};
            auto columns = expand(parseSelect(src.subquery, scope.parent));
            --depth_;
            return columns;
        }
        return tableColumns(src.table);
    }

    std::vector<NamedType> tableColumns(const QString& table)
    {
        const QString key = table.toUpper();
        const auto it = tables_.constFind(key);
        if (it != tables_.constEnd())
            return *it;
        // The empty entry goes in first, so that a view whose definition reaches itself again gets
        // no columns instead of recursing.
        tables_.insert(key, {}); // a view that reads itself stops here
        std::vector<NamedType> columns;
        const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\"").arg(table).toUtf8();
        sqlite3_stmt* raw = nullptr;
        // The statement is only prepared, never stepped: preparing already gives column names and
        // declared types. A table that fails to prepare keeps an empty column list in the map.
        if (sqlite3_prepare_v2(db_, sql.constData(), static_cast<int>(sql.size()), &raw, nullptr) ==
            SQLITE_OK) {
            const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw,
                                                                                       &sqlite3_finalize);
            bool undeclared = false;
            for (int i = 0; i < sqlite3_column_count(raw); ++i) {
                const char* declared = sqlite3_column_decltype(raw, i);
                columns.push_back(
                    {QString::fromUtf8(sqlite3_column_name(raw, i)),
                     declared ? declaredFieldType(QString::fromUtf8(declared)) : FieldType::Unknown});
                undeclared = undeclared || !declared;
            }
            // Only a view has columns without a declared type, so only then is the view's own SQL
            // read.
            if (undeclared)
                typeViewColumns(table, columns);
        } else {
            sqlite3_finalize(raw);
        }
        tables_.insert(key, columns);
        return columns;
    }

    // A view's expression columns are typed by its own SELECT.
    void typeViewColumns(const QString& view, std::vector<NamedType>& columns)
    {
        sqlite3_stmt* raw = nullptr;
        static const char* query =
            "SELECT sql FROM sqlite_schema WHERE type = 'view' AND name = ?1 COLLATE NOCASE";
        if (sqlite3_prepare_v2(db_, query, -1, &raw, nullptr) != SQLITE_OK) {
            sqlite3_finalize(raw);
            return;
        }
        const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
        const QByteArray name = view.toUtf8();
        sqlite3_bind_text(raw, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(raw) != SQLITE_ROW)
            return;
        const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
        const std::vector<Token> tokens = tokenize(text);
        // The offset is the summed length of the tokens before the first SELECT, which skips the
        // view's CREATE ... AS header.
        qsizetype offset = 0;
        for (const Token& token : tokens) {
            if (token.kind == TokenKind::Identifier &&
                token.text.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0)
                break;
            offset += token.text.size();
        }
        // The nested inference shares the tables_ map, has no placeholders and counts one level
        // deeper.
        Inference inner(db_, text.mid(offset), {}, tables_, depth_ + 1);
        const auto typed = inner.resultColumns();
        // Its types are used only when the column counts match, and only for columns still
        // Unknown.
        if (!typed || typed->size() != columns.size())
            return;
        for (size_t i = 0; i < columns.size(); ++i)
            if (columns[i].type == FieldType::Unknown)
                columns[i].type = (*typed)[i].type;
    }

    FieldType column(const QString& qualifier, const QString& name, const Select& scope)
    {
        // The search starts at the current select and moves outward through its parents; the first
        // source with a column of that name wins, and a qualifier limits the search to sources
        // with that alias or table name.
        for (const Select* s = &scope; s; s = s->parent) {
            for (const Source& src : s->sources) {
                if (!qualifier.isEmpty() && !matches(src, qualifier))
                    continue;
                for (const NamedType& c : sourceColumns(src, *s))
                    if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                        return c.type;
            }
        }
        return FieldType::Unknown;
    }

    FieldType typeOf(Range r, const Select& scope)
    {
        if (r.empty())
            return FieldType::Unknown;
        // Operators outside parentheses and CASE decide first: || makes text, comparisons a truth value
        // and arithmetic a number.
        std::vector<size_t> operators;
        int depth = 0;
        for (size_t i = r.begin; i < r.end; ++i) {
            if (depth == 0) {
                // At top level "a || 'x'" is String and "a = 1", or any predicate keyword, is
                // Integer, before any other test.
                if (symbol(i, '|') && symbol(i + 1, '|'))
                    return FieldType::String;
                if (symbol(i, '=') || symbol(i, '<') || symbol(i, '>') || symbol(i, '!') ||
                    keywordIn(i, predicateKeywords()))
                    return FieldType::Integer;
                // + - * / % count as binary only right after an operand, so a leading minus is
                // left to primaryType, and the * in count(*) is at depth 1 and never seen here.
                const bool binary =
                    i > r.begin && (isName(i - 1) || symbol(i - 1, ')') || keyword(i - 1, "END") ||
                                    t_[i - 1].kind == TokenKind::Number ||
                                    t_[i - 1].kind == TokenKind::String || symbol(i - 1, '?'));
                if (binary &&
                    (symbol(i, '+') || symbol(i, '-') || symbol(i, '*') || symbol(i, '/') || symbol(i, '%')))
                    operators.push_back(i);
            }
            depth += nesting(i);
        }
        // Arithmetic of whole numbers stays whole (as the server engine types it); anything else is a
        // floating-point number.
        if (!operators.empty()) {
            operators.push_back(r.end);
            size_t start = r.begin;
            bool whole = true;
            for (size_t op : operators) {
                // The expression is cut at each binary operator and every operand typed: "qty * 2"
                // with an INTEGER qty is Integer, and "qty / 2.0" is Float.
                whole = whole && typeOf(Range{start, op}, scope) == FieldType::Integer;
                start = op + 1;
            }
            return whole ? FieldType::Integer : FieldType::Float;
        }
        return primaryType(r, scope);
    }

    FieldType primaryType(Range r, const Select& scope)
    {
        const size_t b = r.begin;
        // A leading sign takes the type of what follows it.
        if (symbol(b, '-') || symbol(b, '+'))
            return typeOf(Range{b + 1, r.end}, scope);
        if (r.size() == 1) {
            const Token& token = t_[b];
            switch (token.kind) {
            case TokenKind::String:
                return FieldType::String;
            case TokenKind::Number:
                // A number with a dot is Float, otherwise Integer; the tokenizer ends a number at
                // a letter, so the 'e' test does not fire on a Number token.
                return token.text.contains(QLatin1Char('.')) ||
                               token.text.contains(QLatin1Char('e'), Qt::CaseInsensitive)
                           ? FieldType::Float
                           : FieldType::Integer;
            case TokenKind::Symbol:
                // A '?' takes the type of its ordinal in placeholderTypes; any other symbol, or a
                // '?' with no type given, is Unknown.
                if (placeholders_[b] >= 0 && static_cast<size_t>(placeholders_[b]) < placeholderTypes_.size())
                    return placeholderTypes_[static_cast<size_t>(placeholders_[b])];
                return FieldType::Unknown;
            case TokenKind::Identifier:
                if (keyword(b, "NULL"))
                    return FieldType::Unknown;
                if (keyword(b, "CURRENT_TIMESTAMP") || keyword(b, "CURRENT_DATE"))
                    return FieldType::DateTime;
                return column(QString(), token.text, scope);
            case TokenKind::QuotedIdentifier:
                return column(QString(), unquoted(token), scope);
            default:
                return FieldType::Unknown;
            }
        }
        // "t.col" resolves col in source t; "main.t.col" uses its last two names, so the qualifier
        // is t.
        if (isName(b) && symbol(b + 1, '.') && isName(b + 2)) {
            size_t last = b + 2;
            while (symbol(last + 1, '.') && isName(last + 2))
                last += 2;
            if (last + 1 == r.end)
                return column(unquoted(t_[last - 2]), unquoted(t_[last]), scope);
        }
        if (symbol(b, '(') && closing(b, r.end) == r.end - 1) {
            const Range inner{b + 1, r.end - 1};
            if (!keyword(inner.begin, "SELECT"))
                return typeOf(inner, scope);
            // A scalar subquery is parsed with the current select as its parent, so outer columns
            // resolve, and takes its first column's type.
            const std::vector<NamedType> columns = expand(parseSelect(inner, &scope));
            return columns.empty() ? FieldType::Unknown : columns.front().type;
        }
        if (keyword(b, "CASE") && closing(b, r.end) == r.end - 1)
            return caseType(r, scope);
        if (t_[b].kind == TokenKind::Identifier && symbol(b + 1, '('))
            return functionType(r, scope);
        return FieldType::Unknown;
    }

    FieldType caseType(Range r, const Select& scope)
    {
        std::vector<FieldType> results;
        int depth = 0;
        size_t resultStart = 0;
        bool inResult = false;
        for (size_t i = r.begin; i < r.end; ++i) {
            // Depth is read before the token's own nesting is added, so the outer CASE's keywords
            // are at depth 1 and those of inner CASEs are skipped.
            const bool atTop = depth == 1;
            if (atTop && (keyword(i, "WHEN") || keyword(i, "ELSE") || keyword(i, "END"))) {
                if (inResult)
                    results.push_back(typeOf(Range{resultStart, i}, scope));
                inResult = false;
            }
            // THEN and ELSE start a branch, and the next top-level WHEN, ELSE or END ends it:
            // "CASE WHEN a THEN 1 ELSE 2.5 END" gives Integer and Float for combinedType.
            if (atTop && (keyword(i, "THEN") || keyword(i, "ELSE"))) {
                inResult = true;
                resultStart = i + 1;
            }
            depth += nesting(i);
        }
        return combinedType(results);
    }

    FieldType functionType(Range r, const Select& scope)
    {
        const size_t b = r.begin;
        const QString name = t_[b].text.toUpper();
        const size_t close = closing(b + 1, r.end);
        // Anything after the call other than a window (OVER ...) is not understood.
        if (close + 1 < r.end && !keyword(close + 1, "OVER") && !keyword(close + 1, "FILTER"))
            return FieldType::Unknown;
        const Range inside{b + 2, close};
        if (name == QLatin1String("CAST")) {
            for (size_t i = inside.begin; i < inside.end; ++i) {
                if (keyword(i, "AS")) {
                    QString declared;
                    // The type's tokens are joined without blanks, so "CAST(x AS NUMERIC(10,2))"
                    // reads "NUMERIC(10,2)", which is Float, and "DOUBLE PRECISION" reads
                    // "DOUBLEPRECISION", which contains DOUB and is Float.
                    for (size_t j = i + 1; j < inside.end; ++j)
                        declared += t_[j].text;
                    return declaredFieldType(declared);
                }
            }
            return FieldType::Unknown;
        }
        if (textFunctions().contains(name))
            return FieldType::String;
        if (dateFunctions().contains(name))
            return FieldType::DateTime;
        if (wholeNumberFunctions().contains(name))
            return FieldType::Integer;
        if (numberFunctions().contains(name))
            return FieldType::Float;
        std::vector<Range> arguments = split(inside);
        // A leading DISTINCT or ALL is dropped from each argument before typing it.
        for (Range& a : arguments)
            if (keyword(a.begin, "DISTINCT") || keyword(a.begin, "ALL"))
                ++a.begin;
        if (name == QLatin1String("TRUNC") || name == QLatin1String("ROUND")) {
            if (arguments.empty())
                return FieldType::Unknown;
            // TRUNC and ROUND keep a date type and otherwise give Float.
            return typeOf(arguments.front(), scope) == FieldType::DateTime ? FieldType::DateTime
                                                                           : FieldType::Float;
        }
        std::vector<FieldType> taken;
        if (name == QLatin1String("DECODE")) {
            // DECODE(key, search, result, ..., default)
            for (size_t i = 2; i < arguments.size(); i += 2)
                taken.push_back(typeOf(arguments[i], scope));
            // The results are arguments 2, 4, and so on, and an even count above 3 adds the last
            // one as the default: DECODE(k, 1, 'a', 2, 'b', 'z') takes 'a', 'b' and 'z'.
            if (arguments.size() > 3 && arguments.size() % 2 == 0)
                taken.push_back(typeOf(arguments.back(), scope));
            return combinedType(taken);
        }
        const auto pass = passThroughFunctions().constFind(name);
        if (pass == passThroughFunctions().constEnd())
            return FieldType::Unknown;
        // The entry gives the first argument and the step between arguments whose types are
        // combined.
        for (size_t i = pass->first; i < arguments.size(); i += pass->step)
            taken.push_back(typeOf(arguments[i], scope));
        return combinedType(taken);
    }

    sqlite3* db_;
    std::vector<Token> t_;
    std::vector<int> placeholders_; // ordinal of each '?' token, -1 for other tokens
    std::vector<FieldType> placeholderTypes_;
    // Shared with every nested Inference, so each table or view is prepared once per top-level
    // call.
    QHash<QString, std::vector<NamedType>>& tables_;
    int depth_;
};

} // namespace

std::vector<FieldType> sqliteExpressionTypes(sqlite3* db, const QString& engineSql,
                                             const std::vector<FieldType>& placeholderTypes)
{
    // Each call starts with an empty table map, so schema changes between calls are seen.
    QHash<QString, std::vector<NamedType>> tables;
    Inference inference(db, engineSql, placeholderTypes, tables, 0);
    const auto columns = inference.resultColumns();
    std::vector<FieldType> types;
    if (columns)
        for (const NamedType& c : *columns)
            types.push_back(c.type);
    // One type per result column, or empty when the SQL is not understood.
    return types;
}

} // namespace mirvo::db
