#include "database/CapacityIndexes.h"

#include "database/Connection.h"

namespace mirvo::db::schema {

QStringList capacityIndexStatements(Engine engine)
{
    // Partial indexes serve only a query that repeats their condition term for term, so the conditions
    // are the counts' own NVL terms; the dialect turns both into the same expression on each engine.
    QStringList statements{
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS IX_REGISTRO_ABATE_NAO_PESADO ON MIRVO_PEC.REGISTRO_ABATE "
            "(ID_ENDERECO_ALMOXARIFADO) WHERE CLASSIFICADO = 1 AND NVL(ID_CARCACA_PESAGEM, 0) = 0"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS IX_REGISTRO_ABATE_NAO_PESADO_B ON MIRVO_PEC.REGISTRO_ABATE "
            "(ID_ENDERECO_ALMOXARIFADO_B) WHERE CLASSIFICADO = 1 AND NVL(ID_CARCACA_PESAGEM, 0) = 0"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_CARCACA_PESAGEM_SEM_PESO1 ON MIRVO_PEC.CARCACA_PESAGEM "
                       "(ID_ENDERECO_ALMOXARIFADO) WHERE NVL(PESO1, 0) = 0"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_CARCACA_PESAGEM_SEM_PESO2 ON MIRVO_PEC.CARCACA_PESAGEM "
                       "(ID_ENDERECO_ALMOXARIFADO) WHERE NVL(PESO2, 0) = 0"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_POSICAO_ETIQUETA_ESTOQUE ON MIRVO_PCP.POSICAO_ETIQUETA "
                       "(DATA_ABATE, ID_ORIGEM, TIPO, LIBERADO_SAIDA) WHERE NVL(LIBERADO_SAIDA,0) = 0"),
    };
    // From a position to its record's address without reading the record: the embedded engine's planner
    // starts from the positions in stock.
    if (engine == Engine::SQLite)
        statements << QStringLiteral(
            "CREATE INDEX IF NOT EXISTS IX_REGISTRO_ABATE_PESAGEM_END ON "
            "MIRVO_PEC.REGISTRO_ABATE (ID_CARCACA_PESAGEM, ID_ENDERECO_ALMOXARIFADO)");
    return statements;
}

void addCapacityIndexes(Connection& connection)
{
    for (const QString& statement : capacityIndexStatements(connection.engine()))
        connection.execute(statement);
    // Without figures the planner takes an address for a handful of records and walks its whole history
    // before it looks at the few positions in stock.
    for (const char* table :
         {"MIRVO_PEC.REGISTRO_ABATE", "MIRVO_PEC.CARCACA_PESAGEM", "MIRVO_PCP.POSICAO_ETIQUETA"})
        connection.execute(QStringLiteral("ANALYZE ") + QLatin1String(table));
}

} // namespace mirvo::db::schema
