#include "database/CapacityIndexes.h"

#include "database/Connection.h"

namespace mirvo::db::schema {

QStringList capacityIndexStatements(Engine engine)
{
    if (engine != Engine::SQLite)
        return {};
    // Partial indexes match only a query term written the same way, so their conditions repeat the
    // counts' own NVL terms letter for letter.
    return {
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS IX_REGISTRO_ABATE_NAO_PESADO ON MIRVO_PEC.REGISTRO_ABATE "
            "(ID_ENDERECO_ALMOXARIFADO) WHERE CLASSIFICADO = 1 AND NVL(ID_CARCACA_PESAGEM, 0) = 0"),
        QStringLiteral(
            "CREATE INDEX IF NOT EXISTS IX_REGISTRO_ABATE_NAO_PESADO_B ON MIRVO_PEC.REGISTRO_ABATE "
            "(ID_ENDERECO_ALMOXARIFADO_B) WHERE CLASSIFICADO = 1 AND NVL(ID_CARCACA_PESAGEM, 0) = 0"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_POSICAO_ETIQUETA_ESTOQUE ON MIRVO_PCP.POSICAO_ETIQUETA "
                       "(DATA_ABATE, ID_ORIGEM, TIPO, LIBERADO_SAIDA) WHERE NVL(LIBERADO_SAIDA,0) = 0"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS IX_REGISTRO_ABATE_PESAGEM_END ON MIRVO_PEC.REGISTRO_ABATE "
                       "(ID_CARCACA_PESAGEM, ID_ENDERECO_ALMOXARIFADO)"),
    };
}

void addCapacityIndexes(Connection& connection)
{
    const QStringList statements = capacityIndexStatements(connection.engine());
    if (statements.isEmpty())
        return;
    for (const QString& statement : statements)
        connection.execute(statement);
    // Without figures the planner takes an address for a handful of records and walks its whole history
    // before it looks at the few positions in stock.
    connection.execute(QStringLiteral("ANALYZE MIRVO_PEC.REGISTRO_ABATE"));
    connection.execute(QStringLiteral("ANALYZE MIRVO_PCP.POSICAO_ETIQUETA"));
}

} // namespace mirvo::db::schema
