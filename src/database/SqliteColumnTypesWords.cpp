/*
 * Holds the vocabulary that the reading of expression types consults. It groups function names by
 * the type they produce, keeps a table of functions whose type comes from chosen arguments, and
 * lists the keywords that end a clause, start a join or form a predicate. Each accessor builds its
 * set or table in a function-local static on its first call and returns a reference to that one
 * shared copy. combinedType folds the types of an expression's alternative results into the single
 * type the column gets.
 */
#include "database/SqliteColumnTypesWords.h"

namespace mirvo::db {

namespace {

bool isNumericType(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::Float;
}

} // namespace

// Unknown entries are skipped. If every known entry is Integer or Float, the result is Float when
// any of them is Float and Integer otherwise; for any other mix the first known type wins. For
// example, {Unknown, Integer, Float} gives Float, {Integer, Text} gives Integer, and an empty or
// all-Unknown list gives Unknown.
FieldType combinedType(const std::vector<FieldType>& types)
{
    FieldType first = FieldType::Unknown;
    bool allNumeric = true;
    bool anyFloat = false;
    for (FieldType t : types) {
        if (t == FieldType::Unknown)
            continue;
        if (first == FieldType::Unknown)
            first = t;
        // Only known entries take part, so an Unknown alternative cannot stop a numeric result
        // from being widened.
        allNumeric = allNumeric && isNumericType(t);
        anyFloat = anyFloat || t == FieldType::Float;
    }
    if (first != FieldType::Unknown && allNumeric)
        return anyFloat ? FieldType::Float : FieldType::Integer;
    return first;
}

namespace {

// The names are plain ASCII literals, so Latin-1 conversion keeps them unchanged.
QSet<QString> makeSet(std::initializer_list<const char*> list)
{
    QSet<QString> set;
    for (const char* n : list)
        set.insert(QString::fromLatin1(n));
    return set;
}

} // namespace

const QSet<QString>& textFunctions()
{
    // Entries are uppercase and QSet lookups are case-sensitive, so only an uppercase spelling of
    // a name matches.
    static const QSet<QString> s =
        makeSet({"TO_CHAR",       "LPAD",         "RPAD",    "SUBSTR",     "SUBSTRING", "UPPER",
                 "LOWER",         "INITCAP",      "TRIM",    "LTRIM",      "RTRIM",     "REPLACE",
                 "TRANSLATE",     "CHR",          "CONCAT",  "MIRVO_USER", "HEX",       "QUOTE",
                 "TYPEOF",        "GROUP_CONCAT", "LISTAGG", "PRINTF",     "FORMAT",    "REGEXP_REPLACE",
                 "REGEXP_SUBSTR", "CHAR"});
    return s;
}

const QSet<QString>& dateFunctions()
{
    static const QSet<QString> s =
        makeSet({"TO_DATE", "MIRVO_SYSDATE", "ADD_MONTHS", "MIRVO_ADD_DAYS", "LAST_DAY", "NEXT_DAY"});
    return s;
}

const QSet<QString>& wholeNumberFunctions()
{
    static const QSet<QString> s =
        makeSet({"COUNT", "LENGTH", "INSTR", "NEXTVAL", "CURRVAL", "MIRVO__PKG_MIRVO__GET_EMPRESA",
                 "ROW_NUMBER", "RANK", "DENSE_RANK", "NTILE", "UNICODE", "ASCII"});
    return s;
}

const QSet<QString>& numberFunctions()
{
    static const QSet<QString> s =
        makeSet({"TO_NUMBER", "SUM", "AVG", "TOTAL", "ROUND", "ABS", "MOD", "CEIL", "FLOOR", "POWER", "SQRT",
                 "EXP", "LN", "LOG", "SIGN", "MONTHS_BETWEEN",
                 "MIRVO_PEC__PKG_HISTORICO_ANOMALIA__PROCEDENCIA_REBAIXADA_CAMARA"});
    return s;
}

const QHash<QString, PassThrough>& passThroughFunctions()
{
    // {0, 1} takes every argument, and {1, 1} (NVL2) takes every argument from the second one on.
    // With a step of 99, only argument 0 is taken unless a call has more than 99 arguments, so
    // NULLIF, LAG and the like get the type of their first argument.
    static const QHash<QString, PassThrough> map{
        {QStringLiteral("NVL"), {0, 1}},         {QStringLiteral("COALESCE"), {0, 1}},
        {QStringLiteral("IFNULL"), {0, 1}},      {QStringLiteral("NVL2"), {1, 1}},
        {QStringLiteral("NULLIF"), {0, 99}},     {QStringLiteral("GREATEST"), {0, 1}},
        {QStringLiteral("LEAST"), {0, 1}},       {QStringLiteral("MAX"), {0, 1}},
        {QStringLiteral("MIN"), {0, 1}},         {QStringLiteral("FIRST_VALUE"), {0, 99}},
        {QStringLiteral("LAST_VALUE"), {0, 99}}, {QStringLiteral("LAG"), {0, 99}},
        {QStringLiteral("LEAD"), {0, 99}},
    };
    return map;
}

const QSet<QString>& clauseKeywords()
{
    static const QSet<QString> s =
        makeSet({"WHERE", "GROUP", "HAVING", "ORDER", "UNION", "INTERSECT", "EXCEPT", "MINUS", "LIMIT",
                 "WINDOW", "CONNECT", "START", "FETCH", "OFFSET", "FOR"});
    return s;
}

const QSet<QString>& joinKeywords()
{
    static const QSet<QString> s =
        makeSet({"JOIN", "LEFT", "RIGHT", "INNER", "OUTER", "CROSS", "FULL", "NATURAL"});
    return s;
}

const QSet<QString>& predicateKeywords()
{
    static const QSet<QString> s =
        makeSet({"AND", "OR", "NOT", "IS", "IN", "LIKE", "BETWEEN", "EXISTS", "GLOB", "REGEXP"});
    return s;
}

} // namespace mirvo::db
