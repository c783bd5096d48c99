#include "database/SqliteFunctions.h"

#include "database/Dialect.h"
#include "database/OracleFormat.h"
#include "database/ProcedenciaRebaixada.h"
#include "database/SessionState.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace mirvo::db {

namespace {

using oracle::canonicalDateTime;
using oracle::parseCanonicalDateTime;

bool isNull(sqlite3_value* v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

bool isNumeric(sqlite3_value* v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

QString textOf(sqlite3_value* v)
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(bytes, sqlite3_value_bytes(v));
}

// A number as Oracle turns it into text without a mask.
QString numberText(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER)
        return QString::number(sqlite3_value_int64(v));
    return oracle::formatNumber(sqlite3_value_double(v), QString(), oracle::defaultNumericCharacters());
}

// Oracle's implicit conversion to text; an empty text is null.
std::optional<QString> stringArg(sqlite3_value* v)
{
    if (isNull(v))
        return std::nullopt;
    QString s = isNumeric(v) ? numberText(v) : textOf(v);
    if (s.isEmpty())
        return std::nullopt;
    return s;
}

std::optional<double> numberArg(sqlite3_value* v)
{
    if (isNull(v))
        return std::nullopt;
    if (isNumeric(v))
        return sqlite3_value_double(v);
    QString s = textOf(v).trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

std::optional<QDateTime> dateArg(sqlite3_value* v)
{
    if (isNull(v) || isNumeric(v))
        return std::nullopt;
    return parseCanonicalDateTime(textOf(v));
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = s.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void resultDate(sqlite3_context* ctx, const QDateTime& d)
{
    resultText(ctx, canonicalDateTime(d));
}

void resultError(sqlite3_context* ctx, const QString& message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), static_cast<int>(utf8.size()));
}

SessionState* session(sqlite3_context* ctx)
{
    return static_cast<SessionState*>(sqlite3_user_data(ctx));
}

// ---- general functions ----

void fnNvl(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_value(ctx, isNull(argv[0]) ? argv[1] : argv[0]);
}

void fnNvl2(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_value(ctx, isNull(argv[0]) ? argv[2] : argv[1]);
}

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
    if (i < argc)
        sqlite3_result_value(ctx, argv[i]);
    else
        sqlite3_result_null(ctx);
}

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
    const qsizetype width = static_cast<qsizetype>(std::clamp(std::trunc(*n), -1.0, 4000.0));
    if (width < 1) {
        sqlite3_result_null(ctx);
        return;
    }
    if (s->size() >= width) {
        resultText(ctx, s->left(width));
        return;
    }
    QString padding;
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

void fnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto s = stringArg(argv[0]);
    const auto start = numberArg(argv[1]);
    if (!s || !start) {
        sqlite3_result_null(ctx);
        return;
    }
    qsizetype from = static_cast<qsizetype>(std::trunc(*start));
    if (from == 0)
        from = 1;
    if (from < 0)
        from = s->size() + from + 1;
    if (from < 1 || from > s->size()) {
        sqlite3_result_null(ctx);
        return;
    }
    qsizetype length = s->size() - from + 1;
    if (argc > 2) {
        const auto len = numberArg(argv[2]);
        if (!len || *len < 1) {
            sqlite3_result_null(ctx);
            return;
        }
        length = std::min<qsizetype>(length, static_cast<qsizetype>(std::trunc(*len)));
    }
    resultText(ctx, s->mid(from - 1, length));
}

void fnLength(sqlite3_context* ctx, int, sqlite3_value** argv)
{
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
    if (!search) {
        resultText(ctx, *s);
        return;
    }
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
    qsizetype from = argc > 2 ? static_cast<qsizetype>(numberArg(argv[2]).value_or(1)) : 1;
    const int occurrence = argc > 3 ? static_cast<int>(numberArg(argv[3]).value_or(1)) : 1;
    qsizetype found = -1;
    if (from > 0) {
        qsizetype at = from - 1;
        for (int k = 0; k < occurrence; ++k) {
            found = s->indexOf(*sub, at);
            if (found < 0)
                break;
            at = found + 1;
        }
    } else if (from < 0) {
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
    const int places = argc > 1 ? static_cast<int>(numberArg(argv[1]).value_or(0)) : 0;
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
    const std::optional<QString> nls = argc > 2 ? stringArg(argv[2]) : std::nullopt;
    if (const auto date = dateArg(argv[0])) {
        auto language = session(ctx)->dateLanguage;
        if (nls) {
            const auto asked = oracle::parseDateLanguage(*nls);
            if (!asked) {
                resultError(ctx, QStringLiteral("TO_CHAR: parâmetro NLS inválido \"%1\"").arg(*nls));
                return;
            }
            language = *asked;
        }
        resultText(
            ctx, oracle::formatDate(*date, mask->isEmpty() ? QStringLiteral("DD/MM/YYYY") : *mask, language));
        return;
    }
    auto characters = oracle::defaultNumericCharacters();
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
    if (std::trunc(*n) == *n && std::fabs(*n) < 9e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(*n));
    else
        sqlite3_result_double(ctx, *n);
}

void fnMonthsBetween(sqlite3_context* ctx, int, sqlite3_value** argv)
{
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
    resultDate(ctx, oracle::addMonths(*a, static_cast<int>(std::trunc(*n))));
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
    resultDate(ctx, a->addSecs(static_cast<qint64>(std::llround(*n * 86400.0))));
}

// ---- session ----

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultDate(ctx, session(ctx)->now());
}

void fnUser(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultText(ctx, session(ctx)->user.toUpper());
}

void fnGetEmpresa(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_int64(ctx, session(ctx)->company);
}

void sequenceStep(sqlite3_context* ctx, sqlite3_value* name, bool advance)
{
    sqlite3* db = sqlite3_context_db_handle(ctx);
    const QByteArray sequence = textOf(name).toUpper().toUtf8();
    if (advance) {
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(db, "UPDATE MIRVO_SEQUENCIAS SET VALOR = VALOR + 1 WHERE NOME = ?1", -1, &update,
                           nullptr);
        sqlite3_bind_text(update, 1, sequence.constData(), static_cast<int>(sequence.size()),
                          SQLITE_TRANSIENT);
        const int rc = sqlite3_step(update);
        sqlite3_finalize(update);
        if (rc != SQLITE_DONE) {
            resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
            return;
        }
    }
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT VALOR FROM MIRVO_SEQUENCIAS WHERE NOME = ?1", -1, &select, nullptr);
    sqlite3_bind_text(select, 1, sequence.constData(), static_cast<int>(sequence.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(select) == SQLITE_ROW)
        sqlite3_result_int64(ctx, sqlite3_column_int64(select, 0));
    else
        resultError(ctx, QStringLiteral("Sequência inexistente: %1").arg(QString::fromUtf8(sequence)));
    sqlite3_finalize(select);
}

void fnNextval(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sequenceStep(ctx, argv[0], true);
}

void fnCurrval(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sequenceStep(ctx, argv[0], false);
}

// ---- server functions of the suite ----

// MIRVO_PEC.pkg_historico_anomalia.procedencia_rebaixada_camara(id_camara, data_abate, banda): runs its
// query on the calling statement's own connection, so it sees the transaction's rows.
void fnProcedenciaRebaixadaCamara(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    static const PreparedText text = Dialect(Engine::SQLite).prepare(procedenciaRebaixadaCamaraSql());
    static const QByteArray sql = text.sql.toUtf8();
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
        return;
    }
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
    const QStringList arguments{QStringLiteral("ID_CAMARA"), QStringLiteral("DATA_ABATE"),
                                QStringLiteral("BANDA")};
    for (int i = 0; i < text.occurrences.size(); ++i)
        sqlite3_bind_value(raw, i + 1, argv[arguments.indexOf(text.occurrences[i])]);
    const int rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW)
        sqlite3_result_value(ctx, sqlite3_column_value(raw, 0));
    else if (rc == SQLITE_DONE)
        sqlite3_result_null(ctx);
    else
        resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
}

using Function = void (*)(sqlite3_context*, int, sqlite3_value**);

void define(sqlite3* db, const char* name, int argc, Function f, void* data = nullptr,
            bool deterministic = true)
{
    const int flags = SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0);
    sqlite3_create_function_v2(db, name, argc, flags, data, f, nullptr, nullptr, nullptr);
}

} // namespace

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
    define(db, "MIRVO_SYSDATE", 0, fnSysdate, state, false);
    define(db, "MIRVO_USER", 0, fnUser, state, false);
    define(db, "MIRVO__PKG_MIRVO__GET_EMPRESA", 0, fnGetEmpresa, state, false);
    define(db, "NEXTVAL", 1, fnNextval, nullptr, false);
    define(db, "CURRVAL", 1, fnCurrval, nullptr, false);
    define(db, "MIRVO_PEC__PKG_HISTORICO_ANOMALIA__PROCEDENCIA_REBAIXADA_CAMARA", 3,
           fnProcedenciaRebaixadaCamara, nullptr, false);
}

} // namespace mirvo::db
