#include "database/CapacityIndexes.h"

#include "database/Connection.h"

namespace mirvo::db::schema {

QStringList capacityIndexStatements(Engine engine)
{
    // Each count reads only an index. On PostgreSQL the indexes hold only the rows a count can take (pieces
    // and halves waiting for the scale, positions still in stock), under the counts' own conditions, which
    // the server evaluates with its stored functions for every client. On SQLite they cover every row: a
    // condition with the station's NVL would need the station's functions for every write, and any other
    // client of the file (the sqlite3 shell, a backup tool) could no longer classify or weigh. The names and
    // columns are the same on both, so the schema check compares them alike.
    const bool parcial = engine == Engine::PostgreSQL;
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
