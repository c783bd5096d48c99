/*
 * Defines the SQLite functions that give statements the session's clock, user and company, step
 * named sequences kept as rows of MIRVO_SEQUENCIAS, and answer one suite server routine. The
 * session functions read the SessionState registered as their user data. The sequence and routine
 * functions take no user data and work on the connection of the calling statement, so they see its
 * uncommitted rows. registerSqliteSessionFunctions binds each one under its SQL name with its
 * argument count.
 */
#include "database/SqliteFunctionValues.h"

#include "database/Dialect.h"
#include "database/ProcedenciaRebaixada.h"
#include "database/SessionState.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

namespace mirvo::db {

namespace {

using namespace sqlite_values;

// ---- session ----

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    resultDate(ctx, session(ctx)->now());
}

void fnUser(sqlite3_context* ctx, int, sqlite3_value**)
{
    // The login name is returned upper-cased, whatever case the session holds it in.
    resultText(ctx, session(ctx)->user.toUpper());
}

void fnGetEmpresa(sqlite3_context* ctx, int, sqlite3_value**)
{
    sqlite3_result_int64(ctx, session(ctx)->company);
}

// Both NEXTVAL and CURRVAL come here. The name is upper-cased first, so 'lote' and 'LOTE' reach
// the same row. When advancing, the UPDATE runs before the SELECT, so a row holding 41 returns 42,
// and a later CURRVAL also returns 42.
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
        // An unknown name changes no row, yet the UPDATE still ends with SQLITE_DONE. The missing
        // row is therefore reported by the SELECT below, not here.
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

// Reads the stored value without stepping it.
void fnCurrval(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sequenceStep(ctx, argv[0], false);
}

// ---- server functions of the suite ----

// MIRVO_PEC.pkg_historico_anomalia.procedencia_rebaixada_camara(id_camara, data_abate, banda): runs its
// query on the calling statement's own connection, so it sees the transaction's rows.
void fnProcedenciaRebaixadaCamara(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Built once per process. occurrences lists the placeholders' parameter names in the order
    // they appear, so a name used twice is bound twice.
    static const PreparedText text = Dialect(Engine::SQLite).prepare(procedenciaRebaixadaCamaraSql());
    static const QByteArray sql = text.sql.toUtf8();
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
        // raw may be null or a half-built statement here; sqlite3_finalize accepts both.
        sqlite3_finalize(raw);
        resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
        return;
    }
    // From here on the statement is finalized on every return path.
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw, &sqlite3_finalize);
    const QStringList arguments{QStringLiteral("ID_CAMARA"), QStringLiteral("DATA_ABATE"),
                                QStringLiteral("BANDA")};
    // Each placeholder takes the argument whose name it carries. For a query naming BANDA,
    // ID_CAMARA and then BANDA, the arguments bound are argv[2], argv[0], argv[2].
    for (int i = 0; i < text.occurrences.size(); ++i)
        sqlite3_bind_value(raw, i + 1, argv[arguments.indexOf(text.occurrences[i])]);
    // Only the first row's first column is used. A query that returns no rows yields SQL NULL.
    const int rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW)
        sqlite3_result_value(ctx, sqlite3_column_value(raw, 0));
    else if (rc == SQLITE_DONE)
        sqlite3_result_null(ctx);
    else
        resultError(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
}

} // namespace

// Only the session functions get the state. The others find their connection through their call
// context.
void registerSqliteSessionFunctions(sqlite3* db, SessionState* state)
{
    define(db, "MIRVO_SYSDATE", 0, fnSysdate, state, false);
    define(db, "MIRVO_USER", 0, fnUser, state, false);
    define(db, "MIRVO__PKG_MIRVO__GET_EMPRESA", 0, fnGetEmpresa, state, false);
    define(db, "NEXTVAL", 1, fnNextval, nullptr, false);
    define(db, "CURRVAL", 1, fnCurrval, nullptr, false);
    define(db, "MIRVO_PEC__PKG_HISTORICO_ANOMALIA__PROCEDENCIA_REBAIXADA_CAMARA", 3,
           fnProcedenciaRebaixadaCamara, nullptr, false);
}

} // namespace mirvo::db
