#include "database/SuiteSchema.h"

namespace mirvo::db::schema {

QStringList suiteTableStatements()
{
    return {
        QStringLiteral(
            "CREATE TABLE MIRVO.CONFIG_MIRVO (ID_CONFIG INTEGER NOT NULL PRIMARY KEY, "
            "TIPO_SEQUENCIA_ABATE VARCHAR(1), ATIVA_LOG_AUDITORIA INTEGER, CODIGO_PAIS_EMPRESA VARCHAR(10))"),
        QStringLiteral("CREATE TABLE MIRVO.CLAUSULA_IN (CHAVE INTEGER NOT NULL, NUMERO NUMERIC(20,6), "
                       "DATA TIMESTAMP(0), CARACTER VARCHAR(4000))"),
    };
}

QStringList suiteIndexStatements()
{
    return {QStringLiteral("CREATE INDEX IX_CLAUSULA_IN_CHAVE ON MIRVO.CLAUSULA_IN (CHAVE)")};
}

QStringList suiteSequenceNames()
{
    return {QStringLiteral("MIRVO_PEC.SQ_HISTORICO_ANOMALIA")};
}

QStringList suiteEngineStatements(Engine)
{
    return {};
}

} // namespace mirvo::db::schema
