#include "database/CapacityIndexes.h"

#include "database/Connection.h"

namespace mirvo::db::schema {

QStringList capacityIndexStatements(Engine engine, CapacityIndexForm form)
{
    // Each count reads only an index, which holds only the rows a count can take (pieces and halves waiting
    // for the scale, positions still in stock), under the counts' own conditions. On SQLite the dialect
    // writes NVL as the engine's IFNULL, so any other client of the file (the sqlite3 shell, a backup
    // tool) can still classify and weigh. Version 7 made them cover every row on SQLite, when NVL there
    // was the station's own function. The names and columns are the same on both engines, so the schema
    // check compares them alike.
    const bool parcial = engine == Engine::PostgreSQL || form == CapacityIndexForm::Partial;
    const auto onde = [parcial](const char* condicao) {
        return parcial ? QStringLiteral(" WHERE ") + QLatin1String(condicao) : QString();
    };
    return {
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_REGISTRO_ABATE_NAO_PESADO ON MIRVO_PEC.REGISTRO_ABATE "
                       "(ID_ENDERECO_ALMOXARIFADO, CLASSIFICADO, ID_CARCACA_PESAGEM)") +
            onde("CLASSIFICADO = 1 AND NVL(ID_CARCACA_PESAGEM, 0) = 0"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS IX_REGISTRO_ABATE_NAO_PESADO_B ON MIRVO_PEC.REGISTRO_ABATE "
            "(ID_ENDERECO_ALMOXARIFADO_B, CLASSIFICADO, ID_CARCACA_PESAGEM)") +
            onde("CLASSIFICADO = 1 AND NVL(ID_CARCACA_PESAGEM, 0) = 0"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_CARCACA_PESAGEM_SEM_PESO1 ON MIRVO_PEC.CARCACA_PESAGEM "
                       "(ID_ENDERECO_ALMOXARIFADO, PESO1)") +
            onde("NVL(PESO1, 0) = 0"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_CARCACA_PESAGEM_SEM_PESO2 ON MIRVO_PEC.CARCACA_PESAGEM "
                       "(ID_ENDERECO_ALMOXARIFADO, PESO2)") +
            onde("NVL(PESO2, 0) = 0"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_POSICAO_ETIQUETA_ESTOQUE ON MIRVO_PCP.POSICAO_ETIQUETA "
                       "(DATA_ABATE, ID_ORIGEM, TIPO, LIBERADO_SAIDA)") +
            onde("NVL(LIBERADO_SAIDA,0) = 0"),
        // From a position to its record's address without reading the record: the planner starts from the
        // positions in stock.
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_REGISTRO_ABATE_PESAGEM_END ON MIRVO_PEC.REGISTRO_ABATE "
                       "(ID_CARCACA_PESAGEM, ID_ENDERECO_ALMOXARIFADO)"),
    };
}

namespace {

void analyzeCountedTables(Connection& connection)
{
    // Without figures SQLite's planner takes an address for a handful of records and walks its whole
    // history before it looks at the few positions in stock.
    for (const char* table :
         {"MIRVO_PEC.REGISTRO_ABATE", "MIRVO_PEC.CARCACA_PESAGEM", "MIRVO_PCP.POSICAO_ETIQUETA"})
        connection.execute(QStringLiteral("ANALYZE ") + QLatin1String(table));
}

} // namespace

void addCapacityIndexes(Connection& connection)
{
    for (const QString& statement :
         capacityIndexStatements(connection.engine(), CapacityIndexForm::CoveringOnSqlite))
        connection.execute(statement);
    analyzeCountedTables(connection);
}

void partialCapacityIndexesOnSqlite(Connection& connection)
{
    if (connection.engine() != Engine::SQLite)
        return;
    for (const char* name :
         {"IX_REGISTRO_ABATE_NAO_PESADO", "IX_REGISTRO_ABATE_NAO_PESADO_B", "IX_CARCACA_PESAGEM_SEM_PESO1",
          "IX_CARCACA_PESAGEM_SEM_PESO2", "IX_POSICAO_ETIQUETA_ESTOQUE"})
        connection.execute(QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(name));
    for (const QString& statement : capacityIndexStatements(Engine::SQLite, CapacityIndexForm::Partial))
        connection.execute(statement);
    analyzeCountedTables(connection);
}

} // namespace mirvo::db::schema
