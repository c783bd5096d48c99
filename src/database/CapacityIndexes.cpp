#include "database/CapacityIndexes.h"

#include "database/Connection.h"

namespace mirvo::db::schema {

QStringList capacityIndexStatements(Engine)
{
    // Each count reads only the index: an address's records with their flag and weighing, the weighings of
    // an address with their weights, the positions of a day. No condition of the counts' own (NVL) goes
    // into an index: the embedded engine would then need the station's functions for every write, and any
    // other client of the file (the sqlite3 shell, a backup tool) could no longer classify or weigh.
    return {
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_REGISTRO_ABATE_END_PESAGEM ON MIRVO_PEC.REGISTRO_ABATE "
                       "(ID_ENDERECO_ALMOXARIFADO, CLASSIFICADO, ID_CARCACA_PESAGEM)"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS IX_REGISTRO_ABATE_END_B_PESAGEM ON MIRVO_PEC.REGISTRO_ABATE "
            "(ID_ENDERECO_ALMOXARIFADO_B, CLASSIFICADO, ID_CARCACA_PESAGEM)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_CARCACA_PESAGEM_END_PESOS ON MIRVO_PEC.CARCACA_PESAGEM "
                       "(ID_ENDERECO_ALMOXARIFADO, PESO1, PESO2)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_POSICAO_ETIQUETA_ESTOQUE ON MIRVO_PCP.POSICAO_ETIQUETA "
                       "(DATA_ABATE, ID_ORIGEM, TIPO, LIBERADO_SAIDA)"),
        // From a position to its record's address without reading the record: the planner starts from the
        // positions in stock.
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_REGISTRO_ABATE_PESAGEM_END ON MIRVO_PEC.REGISTRO_ABATE "
                       "(ID_CARCACA_PESAGEM, ID_ENDERECO_ALMOXARIFADO)"),
    };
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
