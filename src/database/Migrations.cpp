/*
 * Keeps the module's schema at a numbered version. An ordered list of migration functions holds
 * one step per version, and a version table records each step applied, with its time. migrate
 * reads the installed version, where a missing version table counts as 0, and refuses a database
 * newer than this code. Otherwise it runs every pending step inside one TransactionGuard through
 * applyMigration, which creates the version table before step 1 and inserts a row after each step.
 * After the commit, SQLite connections get their per-session triggers. Most steps branch on the
 * engine: PostgreSQL gets real schemas and sequences, SQLite a counter table and a one-row DUAL
 * table instead.
 */
#include "database/Migrations.h"

#include "database/CapacityIndexes.h"
#include "database/Connection.h"
#include "database/Errors.h"
#include "database/PostgresCompatibility.h"
#include "database/SqlStatement.h"
#include "database/SuiteSchema.h"
#include "database/SuiteSchemaParts.h"
#include "database/TransactionGuard.h"

#include <functional>
#include <vector>

namespace mirvo::db::schema {

namespace {

// versionTableExists looks this table up as MIRVO__VERSAO_ESQUEMA_CLASSIF_FINAL on SQLite and as
// schema mirvo on PostgreSQL, so renaming it means changing that lookup too.
const QString kVersionTable = QStringLiteral("MIRVO.VERSAO_ESQUEMA_CLASSIF_FINAL");

// Runs the statements in order and stops at the first failure. The error is rethrown with the
// first 80 characters of the failing SQL, whitespace collapsed, so the message shows which
// statement broke. Statements already run stay in the caller's transaction.
void executeAll(Connection& c, const QStringList& statements)
{
    for (const QString& sql : statements) {
        try {
            c.execute(sql);
        } catch (const DatabaseError& e) {
            throw DatabaseError(QStringLiteral("Erro ao criar o esquema (%1): %2")
                                    .arg(sql.left(80).simplified(), e.message()));
        }
    }
}

// Version 1. On PostgreSQL the compatibility functions and the lowercased schemas come first. On
// SQLite, MIRVO_SEQUENCIAS holds counters in place of sequences, and the INSERT guarded by NOT
// EXISTS keeps DUAL at exactly one row.
void applyBaseSchema(Connection& c)
{
    if (c.engine() == Engine::PostgreSQL) {
        executeAll(c, postgresCompatibilityStatements());
        QStringList schemas;
        for (const QString& schema : Dialect::suiteSchemas())
            schemas << QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(schema.toLower());
        executeAll(c, schemas);
    } else {
        executeAll(
            c, {QStringLiteral("CREATE TABLE IF NOT EXISTS MIRVO_SEQUENCIAS (NOME VARCHAR(100) PRIMARY KEY, "
                               "VALOR INTEGER NOT NULL)"),
                QStringLiteral("CREATE TABLE IF NOT EXISTS DUAL (DUMMY VARCHAR(1))"),
                QStringLiteral("INSERT INTO DUAL (DUMMY) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM DUAL)")});
    }
    executeAll(c, suiteTableStatements());
    QStringList sequences;
    // Each name is "SCHEMA.NAME", for example "MIRVO_MAT.SQ_X", split into ["MIRVO_MAT", "SQ_X"]
    // and mapped by the dialect. PostgreSQL creates a sequence, while SQLite inserts a counter row
    // starting at 0.
    for (const QString& name : suiteSequenceNames()) {
        const QStringList parts = name.split(QLatin1Char('.'));
        const QString object = c.dialect().objectName(parts.value(0), parts.value(1));
        if (c.engine() == Engine::PostgreSQL)
            sequences << QStringLiteral("CREATE SEQUENCE IF NOT EXISTS %1").arg(object);
        else
            sequences
                << QStringLiteral("INSERT INTO MIRVO_SEQUENCIAS (NOME, VALOR) VALUES ('%1', 0)").arg(object);
    }
    executeAll(c, sequences);
    // Indexes run after the tables and sequences they depend on, and engine-specific statements
    // run last.
    executeAll(c, suiteIndexStatements());
    executeAll(c, suiteEngineStatements(c.engine()));
}

// Database users of engines without logins (SQLite): the login dialog checks the salted hash.
void addDatabaseUsers(Connection& c)
{
    // Plain CREATE TABLE without IF NOT EXISTS: a second run would fail, so this relies on the
    // version table never replaying version 2.
    executeAll(c, {QStringLiteral("CREATE TABLE MIRVO.USUARIO_BANCO ("
                                  "USUARIO VARCHAR(30) NOT NULL PRIMARY KEY, "
                                  "SENHA_HASH VARCHAR(255) NOT NULL, "
                                  "ATIVO INTEGER DEFAULT 1)")});
}

// The stored triggers of the slaughter record work from any client of the database; user columns hold
// the engine's longest login (PostgreSQL: 63 characters).
bool hasColumn(Connection& c, const QString& schema, const QString& table, const QString& column)
{
    SqlStatement q(
        c, c.engine() == Engine::PostgreSQL
               ? QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = "
                                ":S AND table_name = :T AND column_name = :C")
               : QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(:T) WHERE UPPER(name) = :C"));
    if (c.engine() == Engine::PostgreSQL) {
        q.setParameter(QStringLiteral("S"), schema.toLower());
        q.setParameter(QStringLiteral("T"), table.toLower());
        q.setParameter(QStringLiteral("C"), column.toLower());
    } else {
        q.setParameter(QStringLiteral("T"), c.dialect().objectName(schema, table));
        q.setParameter(QStringLiteral("C"), column.toUpper());
    }
    // A missing or null count reads as 0, so the answer is false.
    return q.scalar().value_or(0).toInt() > 0;
}

// The classification stamp's triggers in this version's text.
void reinstallStampTriggers(Connection& c)
{
    // SQLite drops the three named triggers before recreating the whole registroAbateTriggers
    // list. PostgreSQL runs only the first statement of its list.
    if (c.engine() == Engine::SQLite) {
        executeAll(c, {QStringLiteral("DROP TRIGGER IF EXISTS TG_REGISTRO_ABATE_CLASSIF_INS"),
                       QStringLiteral("DROP TRIGGER IF EXISTS TG_REGISTRO_ABATE_CLASSIF_A"),
                       QStringLiteral("DROP TRIGGER IF EXISTS TG_REGISTRO_ABATE_CLASSIF_B")});
        executeAll(c, parts::registroAbateTriggers(Engine::SQLite));
    } else if (c.engine() == Engine::PostgreSQL) {
        executeAll(c, {parts::registroAbateTriggers(Engine::PostgreSQL).constFirst()});
    }
}

// Version 3. The stamp triggers are reinstalled on every engine. Only PostgreSQL then widens each
// listed user column to VARCHAR(63).
void portableTriggersAndUserColumns(Connection& c)
{
    reinstallStampTriggers(c);
    if (c.engine() != Engine::PostgreSQL)
        return;
    // Pairs of schema-qualified table and column. Adding a pair here changes a released migration,
    // so new columns belong in a new step.
    const struct
    {
        const char* table;
        const char* column;
    } userColumns[] = {
        {"MIRVO_MAT.HISTORICO_BLOQUEIO_ENDERECO", "USUARIO"},
        {"MIRVO_MAT.INTEGRACAO_LOG", "USUARIO"},
        {"MIRVO_RH.FUNCIONARIO", "USERNAME"},
        {"MIRVO.LOG_MIRVO", "USUARIO"},
        {"MIRVO_PCP.ARQUIVOS_GRF_IMPRESSAO", "USUARIO_IMPRESSAO"},
        {"MIRVO_PCP.POSICAO_ETIQUETA", "USUARIO_LIBERACAO_SAIDA"},
        {"MIRVO_PEC.CARCACA_PESAGEM", "USUARIO_PESAGEM"},
        {"MIRVO_PEC.REGISTRO_ABATE", "USUARIO_CLASSIFICACAO"},
        {"MIRVO_PEC.REGISTRO_ABATE", "USUARIO_CLASS_BANDA_B"},
        {"MIRVO_PEC.REGISTRO_ABATE", "USUARIO_SEGUNDA_VIA"},
        {"MIRVO_PEC.HISTORICO_ABERTURA_CAMARA", "USUARIO_LIBERACAO"},
        {"MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR", "USUARIO_CLASSIFICACAO"},
        {"MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR", "USUARIO_CLASS_BANDA_B"},
    };
    QStringList statements;
    for (const auto& u : userColumns)
        statements << QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE VARCHAR(63)")
                          .arg(QLatin1String(u.table), QLatin1String(u.column));
    executeAll(c, statements);
}

// The compatibility functions again (every statement replaces its function), for databases created
// before their Oracle masks, empty texts and text limits were settled.
void refreshPostgresCompatibility(Connection& c)
{
    // Does nothing on SQLite; that is why step 8 can call it on any engine.
    if (c.engine() == Engine::PostgreSQL)
        executeAll(c, postgresCompatibilityStatements());
}

// Traceability reports of committed saves that the service has not accepted yet, per workstation, sent
// again oldest first until it does.
void addPendingReports(Connection& c)
{
    // Version 5. The index on (ESTACAO, ID_INTEGRACAO_PENDENTE) lets one station's pending rows be
    // read in id order. The id sequence is created per engine in the same way as in
    // applyBaseSchema.
    executeAll(c,
               {QStringLiteral("CREATE TABLE MIRVO_MAT.INTEGRACAO_PENDENTE ("
                               "ID_INTEGRACAO_PENDENTE INTEGER NOT NULL PRIMARY KEY, "
                               "ESTACAO VARCHAR(100) NOT NULL, "
                               "CODIGO_EMPRESA INTEGER NOT NULL, "
                               "ID_INTEGRACAO_API INTEGER NOT NULL, "
                               "TIPO_INTEGRACAO INTEGER NOT NULL, "
                               "IDENTIFICADOR VARCHAR(500), "
                               "JSON_ENVIO TEXT NOT NULL, "
                               "ID_REGISTRO_ABATE INTEGER, "
                               "DATA_INCLUSAO TIMESTAMP(0), "
                               "TENTATIVAS INTEGER DEFAULT 0 NOT NULL, "
                               "ULTIMA_FALHA VARCHAR(2000), "
                               "EM_ENVIO VARCHAR(64), "
                               "EM_ENVIO_ATE BIGINT)"),
                QStringLiteral("CREATE INDEX IX_INTEGRACAO_PENDENTE_ESTACAO ON MIRVO_MAT.INTEGRACAO_PENDENTE "
                               "(ESTACAO, ID_INTEGRACAO_PENDENTE)")});
    const QString sequence =
        c.dialect().objectName(QStringLiteral("MIRVO_MAT"), QStringLiteral("SQ_INTEGRACAO_PENDENTE"));
    if (c.engine() == Engine::PostgreSQL)
        executeAll(c, {QStringLiteral("CREATE SEQUENCE IF NOT EXISTS %1").arg(sequence)});
    else
        executeAll(
            c, {QStringLiteral("INSERT INTO MIRVO_SEQUENCIAS (NOME, VALOR) VALUES ('%1', 0)").arg(sequence)});
}

// A side's final destination follows its classification and its anomalies, whoever writes them; the state
// kept for a reversal holds the destinations the side had before.
void finalDestinationOfClassifiedSides(Connection& c)
{
    // Version 6. Each column is added only if hasColumn does not already find it. The UPDATE then
    // copies the record's current value into every kept state, so sides classified earlier get a
    // value for the new column.
    QStringList statements;
    for (const char* column :
         {"PROCEDENCIA_FINAL", "PROCEDENCIA_FINAL_B", "PROCEDENCIA_CLASSFINAL", "PROCEDENCIA_CLASSFINAL_B"}) {
        if (hasColumn(c, QStringLiteral("MIRVO_PEC"), QStringLiteral("REGISTRO_ABATE_ESTADO_ANTERIOR"),
                      QLatin1String(column)))
            continue;
        statements << QStringLiteral(
                          "ALTER TABLE MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR ADD COLUMN %1 INTEGER")
                          .arg(QLatin1String(column));
        // Sides classified before: the record still holds what they had, since nothing wrote it since.
        statements << QStringLiteral(
                          "UPDATE MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR AS E SET %1 = (SELECT R.%1 "
                          "FROM MIRVO_PEC.REGISTRO_ABATE R WHERE R.ID_REGISTRO_ABATE = "
                          "E.ID_REGISTRO_ABATE)")
                          .arg(QLatin1String(column));
    }
    executeAll(c, statements);
    // Runs after the new columns exist, then the destination triggers and finally their backfill,
    // in that order.
    reinstallStampTriggers(c);
    executeAll(c, parts::destinoFinalTriggers(c.engine()));
    executeAll(c, parts::destinoFinalBackfill());
}

// SQLite's capacity indexes partial as PostgreSQL's; plain date masks by the server's own to_char.
void partialIndexesAndPlainMasks(Connection& c)
{
    // Version 8. The compatibility refresh is a no-op on SQLite, so SQLite only gets the partial
    // indexes.
    partialCapacityIndexesOnSqlite(c);
    refreshPostgresCompatibility(c);
}

// Each migration moves the schema from version - 1 to version. Never edit a released migration: add one.
const std::vector<std::function<void(Connection&)>>& migrations()
{
    // Entry i is version i + 1, and latestVersion is the list's size. With these 8 steps,
    // applyMigration(c, 3) runs steps[2], and appending a ninth step makes 9 the latest version.
    static const std::vector<std::function<void(Connection&)>> steps{
        applyBaseSchema,                   // 1
        addDatabaseUsers,                  // 2
        portableTriggersAndUserColumns,    // 3
        refreshPostgresCompatibility,      // 4
        addPendingReports,                 // 5
        finalDestinationOfClassifiedSides, // 6
        addCapacityIndexes,                // 7
        partialIndexesAndPlainMasks,       // 8
    };
    return steps;
}

bool versionTableExists(Connection& c)
{
    // Counts matching tables in the engine's catalogue. On PostgreSQL the name is compared
    // lowercase in schema mirvo.
    SqlStatement q(c);
    if (c.engine() == Engine::SQLite)
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = :NOME"));
    else
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'mirvo' "
                                "AND table_name = lower(:NOME)"));
    const QString name = c.engine() == Engine::SQLite ? QStringLiteral("MIRVO__VERSAO_ESQUEMA_CLASSIF_FINAL")
                                                      : QStringLiteral("VERSAO_ESQUEMA_CLASSIF_FINAL");
    q.setParameter(QStringLiteral("NOME"), name);
    return q.scalar().value_or(0).toInt() > 0;
}

} // namespace

// Equals the number of migration steps.
int latestVersion()
{
    return static_cast<int>(migrations().size());
}

// An empty version table also reads as 0 through value_or, so migrate would start again from
// version 1.
int installedVersion(Connection& connection)
{
    if (!versionTableExists(connection))
        return 0;
    SqlStatement q(connection, QStringLiteral("SELECT MAX(VERSAO) FROM ") + kVersionTable);
    return q.scalar().value_or(0).toInt();
}

// Precondition: 1 <= version <= latestVersion(), because the index into migrations() is not
// checked. Version 1 creates the version table first (and, on PostgreSQL, the mirvo schema) so
// that the INSERT after the step has somewhere to write.
void applyMigration(Connection& connection, int version)
{
    if (version == 1) {
        if (connection.engine() == Engine::PostgreSQL)
            connection.execute(QStringLiteral("CREATE SCHEMA IF NOT EXISTS mirvo"));
        connection.execute(
            QStringLiteral("CREATE TABLE ") + kVersionTable +
            QStringLiteral(" (VERSAO INTEGER NOT NULL PRIMARY KEY, DATA_APLICACAO TIMESTAMP(0))"));
    }
    migrations()[static_cast<size_t>(version - 1)](connection);
    SqlStatement record(connection,
                        QStringLiteral("INSERT INTO ") + kVersionTable +
                            QStringLiteral(" (VERSAO, DATA_APLICACAO) VALUES (:VERSAO, SYSDATE)"));
    record.setParameter(QStringLiteral("VERSAO"), version);
    record.execute();
}

// Example: installed 5, latest 8 applies 6, 7 and 8 in one transaction. If step 7 throws, commit
// is never reached, and no step of this run should remain recorded.
void migrate(Connection& connection)
{
    const int installed = installedVersion(connection);
    const int latest = latestVersion();
    if (installed > latest)
        throw DatabaseError(
            QStringLiteral("O banco de dados está na versão %1 do esquema da Classificação Final, "
                           "mais nova que a versão %2 desta estação. Atualize o módulo.")
                .arg(installed)
                .arg(latest));
    if (installed == latest)
        return;
    TransactionGuard transaction(connection);
    for (int version = installed + 1; version <= latest; ++version)
        applyMigration(connection, version);
    transaction.commit();
    // Runs after the commit, outside the transaction, and only once the tables exist.
    installSessionTriggers(connection);
}

// Checks sqlite_master for MIRVO_PEC__REGISTRO_ABATE, so a connection opened before the first
// migration installs nothing.
void installSessionTriggers(Connection& connection)
{
    if (connection.engine() != Engine::SQLite)
        return;
    SqlStatement table(connection,
                       QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                                      "name = 'MIRVO_PEC__REGISTRO_ABATE'"));
    if (table.scalar().value_or(0).toInt() == 0)
        return;
    executeAll(connection, parts::sqliteSessionTriggers());
}

} // namespace mirvo::db::schema
