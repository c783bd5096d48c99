/*
 * Registers Oracle-flavoured scalar functions on a SQLite connection so that SQL written for
 * Oracle runs on the embedded engine. Each function reads its arguments through the sqlite_values
 * helpers and applies Oracle's rules: an empty text is null, a null argument mostly gives null,
 * and positions are 1-based, with negative ones counting from the end. It then writes its result
 * through the same helpers. Numeric arguments that serve as positions, widths or counts pass
 * through inteiroLimitado first. registerSqliteFunctions adds each name once per accepted argument
 * count, then adds the session functions.
 */
#include "database/SqliteFunctions.h"

#include "database/Dialect.h"
#include "database/OracleDayTime.h"
#include "database/OracleFormat.h"
#include "database/SessionState.h"
#include "database/SqliteFunctionValues.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <utility>

namespace mirvo::db {

namespace {

using namespace sqlite_values;
using oracle::canonicalDateTime;
using oracle::parseCanonicalDateTime;

// A number argument used as a position, a length or a count: its whole part, held within what any text,
// date or rounding can use, so that turning it into an integer is defined for every value SQL can pass.
qint64 inteiroLimitado(double valor, double limite)
{
    // NaN becomes 0. The value is truncated and then clamped to ±limite, so the cast cannot
    // overflow: 1e20 with a limit of 1e12 gives 1e12, and -3.7 gives -3.
    if (std::isnan(valor))
        return 0;
    return static_cast<qint64>(std::clamp(std::trunc(valor), -limite, limite));
}

// This limit is far beyond any text length these functions handle, yet it still fits easily in
// qint64.
constexpr double kPosicaoMaxima = 1e12;

// ---- general functions ----

void fnNvl(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // The chosen argument is passed through as it is, keeping its storage type.
    sqlite3_result_value(ctx, isNull(argv[0]) ? argv[1] : argv[0]);
}

void fnNvl2(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_value(ctx, isNull(argv[0]) ? argv[2] : argv[1]);
}

// Two nulls match each other, as in Oracle's DECODE, while a null never matches a non-null. If
// either side is numeric, both are compared as numbers, so 5 matches '5.0' and a text that does
// not parse matches nothing. Otherwise the texts must be equal exactly.
bool decodeMatches(sqlite3_value* a, sqlite3_value* b)
{
    if (isNull(a) || isNull(b))
        return isNull(a) && isNull(b);
    if (isNumeric(a) || isNumeric(b)) {
        const auto x = numberArg(a);
        const auto y = numberArg(b);
        return x && y && *x == *y;
    }
    return textOf(a) == textOf(b);
}

// Arguments are read as expr, search1, result1, search2, result2 and so on, with an optional
// default at the end. With argc 4 the loop stops at i = 3 and argv[3] is the default. With argc 5
// it stops at i = 5, and the result is NULL.
void fnDecode(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc < 3) {
        resultError(ctx, QStringLiteral("DECODE: número de argumentos inválido"));
        return;
    }
    int i = 1;
    for (; i + 1 < argc; i += 2) {
        if (decodeMatches(argv[0], argv[i])) {
            sqlite3_result_value(ctx, argv[i + 1]);
            return;
        }
    }
    // i is below argc only when one argument is left after the last pair, that is, the default.
    if (i < argc)
        sqlite3_result_value(ctx, argv[i]);
    else
        sqlite3_result_null(ctx);
}

// Any null argument makes the result null, as in Oracle. Two numbers are compared as doubles; any
// other pair is compared as texts by QString ordering. On a tie the earlier argument is kept, and
// a call with no arguments gives NULL.
void fnGreatestLeast(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool greatest)
{
    sqlite3_value* best = nullptr;
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i])) {
            sqlite3_result_null(ctx);
            return;
        }
        if (!best) {
            best = argv[i];
            continue;
        }
        bool better = false;
        if (isNumeric(best) && isNumeric(argv[i]))
            better = greatest ? sqlite3_value_double(argv[i]) > sqlite3_value_double(best)
                              : sqlite3_value_double(argv[i]) < sqlite3_value_double(best);
        else
            better = greatest ? textOf(argv[i]) > textOf(best) : textOf(argv[i]) < textOf(best);
        if (better)
            best = argv[i];
    }
    if (best)
        sqlite3_result_value(ctx, best);
    else
        sqlite3_result_null(ctx);
}

void fnGreatest(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    fnGreatestLeast(ctx, argc, argv, true);
}

void fnLeast(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    fnGreatestLeast(ctx, argc, argv, false);
}

// ---- text functions ----

void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool left)
{
    // A null or empty filler gives NULL even when the text and width are valid. Because of that
    // check, the filler is never empty and the padding loop ends.
    const auto s = stringArg(argv[0]);
    const auto n = numberArg(argv[1]);
    QString filler = QStringLiteral(" ");
    if (argc > 2) {
        const auto f = stringArg(argv[2]);
        if (!f) {
            sqlite3_result_null(ctx);
            return;
        }
        filler = *f;
    }
    if (!s || !n) {
        sqlite3_result_null(ctx);
        return;
    }
    // Oracle's texts in SQL end at 4000 characters; a larger width gives just that many.
    const qsizetype width = std::clamp<qsizetype>(inteiroLimitado(*n, kPosicaoMaxima), -1, 4000);
    // Widths below 1 give NULL. A text already at least as wide as the width is cut:
    // LPAD('abcdef', 3) gives 'abc'.
    if (width < 1) {
        sqlite3_result_null(ctx);
        return;
    }
    if (s->size() >= width) {
        resultText(ctx, s->left(width));
        return;
    }
    QString padding;
    // The filler is repeated and then cut to fit. For LPAD('7', 4, 'ab'), three characters are
    // needed, "abab" is cut to "aba", and the result is 'aba7'.
    while (padding.size() < width - s->size())
        padding += filler;
    padding.truncate(width - s->size());
    resultText(ctx, left ? padding + *s : *s + padding);
}

void fnLpad(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    pad(ctx, argc, argv, true);
}

void fnRpad(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    pad(ctx, argc, argv, false);
}

// SUBSTR's window of a text of `size` characters: where it starts, counted from 0, and how long it is.
std::optional<std::pair<qsizetype, qsizetype>> janelaSubstr(qsizetype size, int argc, sqlite3_value** argv)
{
    // Position 0 counts as 1, and a negative position counts from the end. In SUBSTR('abcde', -2),
    // from = 5 - 2 + 1 = 4, so the result is 'de'. A start outside 1..size, or a length below 1,
    // gives NULL. The length is capped at what remains: SUBSTR('abcde', 2, 10) gives 'bcde'.
    const auto start = numberArg(argv[1]);
    if (!start)
        return std::nullopt;
    qsizetype from = inteiroLimitado(*start, kPosicaoMaxima);
    if (from == 0)
        from = 1;
    if (from < 0)
        from = size + from + 1;
    if (from < 1 || from > size)
        return std::nullopt;
    qsizetype length = size - from + 1;
    if (argc > 2) {
        const auto len = numberArg(argv[2]);
        if (!len || *len < 1)
            return std::nullopt;
        length = std::min<qsizetype>(length, inteiroLimitado(*len, kPosicaoMaxima));
    }
    return std::make_pair(from - 1, length);
}

// A text value made only of ASCII, whose bytes are its characters: badges and codes, cut for every row.
std::optional<QByteArrayView> textoAscii(sqlite3_value* v)
{
    // Only values stored as text qualify. Any byte of 0x80 or above rejects the value, so every
    // byte is one character and the window can be cut from the raw bytes without building a
    // QString.
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    const QByteArrayView bytes(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return std::nullopt;
    return bytes;
}

void fnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (const auto ascii = textoAscii(argv[0])) {
        // An empty text gives NULL, as Oracle's empty string is null.
        const auto janela = ascii->isEmpty() ? std::nullopt : janelaSubstr(ascii->size(), argc, argv);
        if (janela)
            sqlite3_result_text(ctx, ascii->data() + janela->first, static_cast<int>(janela->second),
                                SQLITE_TRANSIENT);
        else
            sqlite3_result_null(ctx);
        return;
    }
    // Numbers and non-ASCII text are converted to a QString, whose positions count UTF-16 code
    // units.
    const auto s = stringArg(argv[0]);
    const auto janela = s ? janelaSubstr(s->size(), argc, argv) : std::nullopt;
    if (!janela) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, s->mid(janela->first, janela->second));
}

void fnLength(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // LENGTH of '' or of NULL is NULL, not 0. A number is measured by its text, so LENGTH(123)
    // gives 3.
    const auto s = stringArg(argv[0]);
    if (!s)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int64(ctx, s->size());
}

void fnUpper(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto s = stringArg(argv[0]);
    if (!s)
        sqlite3_result_null(ctx);
    else
        resultText(ctx, s->toUpper());
}

void fnLower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto s = stringArg(argv[0]);
    if (!s)
        sqlite3_result_null(ctx);
    else
        resultText(ctx, s->toLower());
}

void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto s = stringArg(argv[0]);
    if (!s) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto search = stringArg(argv[1]);
    // A null or empty search text leaves the text unchanged.
    if (!search) {
        resultText(ctx, *s);
        return;
    }
    // A missing or null replacement removes the matches: REPLACE('a-b-c', '-') gives 'abc'. An
    // empty result becomes NULL.
    const auto replacement = argc > 2 ? stringArg(argv[2]) : std::nullopt;
    QString out = *s;
    resultText(ctx, out.replace(*search, replacement.value_or(QString())));
}

void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto s = stringArg(argv[0]);
    const auto sub = stringArg(argv[1]);
    if (!s || !sub) {
        sqlite3_result_null(ctx);
        return;
    }
    // The start and the occurrence default to 1. A null start counts as 1, and a start of 0 leaves
    // found at -1, so the result is 0.
    qsizetype from = argc > 2 ? inteiroLimitado(numberArg(argv[2]).value_or(1), kPosicaoMaxima) : 1;
    const int occurrence =
        argc > 3 ? static_cast<int>(inteiroLimitado(numberArg(argv[3]).value_or(1), 1e9)) : 1;
    qsizetype found = -1;
    if (from > 0) {
        qsizetype at = from - 1;
        // Each forward search starts one past the previous match, so overlapping matches count:
        // INSTR('aaa', 'aa', 1, 2) gives 2. An occurrence of 0 or less skips the loop and gives 0.
        for (int k = 0; k < occurrence; ++k) {
            found = s->indexOf(*sub, at);
            if (found < 0)
                break;
            at = found + 1;
        }
    } else if (from < 0) {
        // A negative start searches backward from size + from. In INSTR('abcabc', 'b', -1), the
        // search starts at index 5 and finds 4, so the result is 5.
        qsizetype at = s->size() + from;
        for (int k = 0; k < occurrence; ++k) {
            found = s->lastIndexOf(*sub, at);
            if (found < 0)
                break;
            at = found - 1;
        }
    }
    sqlite3_result_int64(ctx, found < 0 ? 0 : found + 1);
}

// ---- numbers and dates ----

void fnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // A text in canonical date form is taken as a date before any attempt to read it as a number.
    // The unit defaults to 'DD', and an explicit null unit gives NULL.
    if (const auto date = dateArg(argv[0])) {
        if (argc > 1 && isNull(argv[1])) {
            sqlite3_result_null(ctx);
            return;
        }
        const QString unit = argc > 1 ? stringArg(argv[1]).value_or(QString()) : QStringLiteral("DD");
        if (const auto truncated = oracle::truncateDate(*date, unit))
            resultDate(ctx, *truncated);
        else
            resultError(ctx, QStringLiteral("TRUNC: unidade de data inválida \"%1\"").arg(unit));
        return;
    }
    const auto n = numberArg(argv[0]);
    if (!n) {
        resultError(ctx, QStringLiteral("TRUNC: valor inválido \"%1\"").arg(textOf(argv[0])));
        return;
    }
    // The number of places is clamped to ±1000. With no places, or a negative count, a result
    // under 9e15 is returned as an integer, within the range where doubles hold whole numbers
    // exactly. For example, TRUNC(12.7) gives the integer 12.
    const int places = argc > 1 ? static_cast<int>(inteiroLimitado(numberArg(argv[1]).value_or(0), 1000)) : 0;
    const double truncated = oracle::truncateDecimal(*n, places);
    if (places <= 0 && std::fabs(truncated) < 9e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(truncated));
    else
        sqlite3_result_double(ctx, truncated);
}

void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // A null or empty mask (empty is null) gives null, as everything else would.
    const std::optional<QString> mask = argc > 1 ? stringArg(argv[1]) : QString();
    if (isNull(argv[0]) || !mask) {
        sqlite3_result_null(ctx);
        return;
    }
    // The third argument is a date language for dates and numeric characters for numbers. A date
    // text is tried first, so canonical date texts are formatted as dates.
    const std::optional<QString> nls = argc > 2 ? stringArg(argv[2]) : std::nullopt;
    if (const auto date = dayAndTimeArg(argv[0])) {
        auto language = session(ctx)->dateLanguage;
        if (nls) {
            const auto asked = oracle::parseDateLanguage(*nls);
            if (!asked) {
                resultError(ctx, QStringLiteral("TO_CHAR: parâmetro NLS inválido \"%1\"").arg(*nls));
                return;
            }
            language = *asked;
        }
        resultText(ctx, oracle::formatDate(date->first, date->second,
                                           mask->isEmpty() ? QStringLiteral("DD/MM/YYYY") : *mask, language));
        return;
    }
    auto characters = oracle::defaultNumericCharacters();
    // An explicit third argument must parse as numeric characters, even when it is null; otherwise
    // the call fails with an error.
    if (argc > 2) {
        const auto parsed = oracle::parseNumericCharacters(nls.value_or(QString()));
        if (!parsed) {
            resultError(ctx, QStringLiteral("TO_CHAR: parâmetro NLS inválido \"%1\"").arg(textOf(argv[2])));
            return;
        }
        characters = *parsed;
    }
    if (isNumeric(argv[0])) {
        resultText(ctx, oracle::formatNumber(sqlite3_value_double(argv[0]), *mask, characters));
        return;
    }
    // A text with a mask must read as a number, or the call fails. A text with no mask is returned
    // unchanged, keeping its text type.
    if (!mask->isEmpty()) {
        if (const auto n = numberArg(argv[0])) {
            resultText(ctx, oracle::formatNumber(*n, *mask, characters));
            return;
        }
        resultError(ctx, QStringLiteral("TO_CHAR: número inválido \"%1\"").arg(textOf(argv[0])));
        return;
    }
    sqlite3_result_value(ctx, argv[0]);
}

void fnToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto text = stringArg(argv[0]);
    if (!text) {
        sqlite3_result_null(ctx);
        return;
    }
    // With a mask, the text must match it, and the session's current date is passed to the parser.
    // A mismatch is an error, not NULL.
    if (argc > 1) {
        const QString mask = stringArg(argv[1]).value_or(QString());
        if (const auto parsed = oracle::parseDate(*text, mask, session(ctx)->now().date())) {
            resultDate(ctx, *parsed);
            return;
        }
        resultError(ctx,
                    QStringLiteral("TO_DATE: \"%1\" não corresponde ao formato \"%2\"").arg(*text, mask));
        return;
    }
    // Without a mask Oracle reads the text in the session's date format (DD/MM/YYYY), so a date value
    // converted that way loses its time of day.
    if (const auto canonical = parseCanonicalDateTime(*text)) {
        resultDate(ctx, QDateTime(canonical->date(), QTime(0, 0)));
        return;
    }
    // The masks are tried in this order, and the first one that parses wins.
    for (const QString& mask : {QStringLiteral("DD/MM/YYYY HH24:MI:SS"), QStringLiteral("DD/MM/YYYY")}) {
        if (const auto parsed = oracle::parseDate(*text, mask, session(ctx)->now().date())) {
            resultDate(ctx, *parsed);
            return;
        }
    }
    resultError(ctx, QStringLiteral("TO_DATE: data inválida \"%1\"").arg(*text));
}

void fnToNumber(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto n = numberArg(argv[0]);
    if (!n) {
        resultError(ctx, QStringLiteral("TO_NUMBER: número inválido \"%1\"").arg(textOf(argv[0])));
        return;
    }
    // Whole values under 9e15 become integers: TO_NUMBER('42') gives 42 as an integer, and
    // TO_NUMBER('2,5') gives 2.5. A text that does not parse is an error, not NULL.
    if (std::trunc(*n) == *n && std::fabs(*n) < 9e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(*n));
    else
        sqlite3_result_double(ctx, *n);
}

void fnMonthsBetween(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Either argument that is not a canonical date text, a number included, gives NULL.
    const auto a = dateArg(argv[0]);
    const auto b = dateArg(argv[1]);
    if (!a || !b) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_double(ctx, oracle::monthsBetween(*a, *b));
}

void fnAddMonths(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto a = dateArg(argv[0]);
    const auto n = numberArg(argv[1]);
    if (!a || !n) {
        sqlite3_result_null(ctx);
        return;
    }
    // Ten thousand years either way: further is no date.
    resultDate(ctx, oracle::addMonths(*a, static_cast<int>(inteiroLimitado(*n, 120000))));
}

// Whole days between two dates, and a date moved by a number of days: the date arithmetic the
// embedded engine lacks.
void fnAddDays(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto a = dateArg(argv[0]);
    const auto n = numberArg(argv[1]);
    if (!a || !n) {
        sqlite3_result_null(ctx);
        return;
    }
    // Fractional days are kept, rounded to the second: 1.5 days gives 129600 seconds. The clamp of
    // ±4e6 days keeps the product well inside qint64.
    resultDate(ctx, a->addSecs(static_cast<qint64>(std::llround(std::clamp(*n, -4e6, 4e6) * 86400.0))));
}

} // namespace

// SQLite picks the overload whose argc matches the call, and -1 accepts any count. A call with a
// count that is not registered fails with SQLite's wrong-number-of-arguments error. TO_CHAR and
// TO_DATE receive the session state, because session() dereferences it. They are also marked
// non-deterministic, because their results depend on the session's date language and current date.
// The other functions get no user data and must not call session().
void registerSqliteFunctions(sqlite3* db, SessionState* state)
{
    define(db, "NVL", 2, fnNvl);
    define(db, "NVL2", 3, fnNvl2);
    define(db, "DECODE", -1, fnDecode);
    define(db, "GREATEST", -1, fnGreatest);
    define(db, "LEAST", -1, fnLeast);
    define(db, "LPAD", 2, fnLpad);
    define(db, "LPAD", 3, fnLpad);
    define(db, "RPAD", 2, fnRpad);
    define(db, "RPAD", 3, fnRpad);
    define(db, "SUBSTR", 2, fnSubstr);
    define(db, "SUBSTR", 3, fnSubstr);
    define(db, "LENGTH", 1, fnLength);
    define(db, "UPPER", 1, fnUpper);
    define(db, "LOWER", 1, fnLower);
    define(db, "REPLACE", 2, fnReplace);
    define(db, "REPLACE", 3, fnReplace);
    define(db, "INSTR", 2, fnInstr);
    define(db, "INSTR", 3, fnInstr);
    define(db, "INSTR", 4, fnInstr);
    define(db, "TRUNC", 1, fnTrunc);
    define(db, "TRUNC", 2, fnTrunc);
    define(db, "TO_CHAR", 1, fnToChar, state, false);
    define(db, "TO_CHAR", 2, fnToChar, state, false);
    define(db, "TO_CHAR", 3, fnToChar, state, false);
    define(db, "TO_DATE", 1, fnToDate, state, false);
    define(db, "TO_DATE", 2, fnToDate, state, false);
    define(db, "TO_NUMBER", 1, fnToNumber);
    define(db, "MONTHS_BETWEEN", 2, fnMonthsBetween);
    define(db, "ADD_MONTHS", 2, fnAddMonths);
    define(db, "MIRVO_ADD_DAYS", 2, fnAddDays);
    registerSqliteSessionFunctions(db, state);
}

} // namespace mirvo::db
