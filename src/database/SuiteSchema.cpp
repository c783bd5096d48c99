/*
 * Assembles the suite's schema statements from the per-schema table groups and the per-engine
 * triggers, views and functions, and names the sequences the module uses.
 */
#include "database/SuiteSchema.h"

#include "database/SuiteSchemaParts.h"

namespace mirvo::db::schema {

QStringList suiteTableStatements()
{
    // Groups are appended so that referenced tables come first: MIRVO_FIS.EMPRESA precedes
    // MIRVO_MAT.ALMOXARIFADO, which references it.
    QStringList statements = parts::otherTables();
    statements << parts::matTables();
    statements << parts::pcpTables();
    statements << parts::venTables();
    statements << parts::pecTables();
    return statements;
}

QStringList suiteSequenceNames()
{
    return {
        QStringLiteral("MIRVO.SQ_LOG_MIRVO"),
        QStringLiteral("MIRVO_MAT.SQ_INTEGRACAO_LOG"),
        QStringLiteral("MIRVO_PCP.SQ_ARQUIVOS_GRF_IMPRESSAO"),
        QStringLiteral("MIRVO_PEC.SQ_REGISTRO_ABATE_OCORRENCIA"),
        QStringLiteral("MIRVO_PEC.SQ_HISTORICO_ANOMALIA"),
    };
}

QStringList suiteEngineStatements(Engine engine)
{
    // On Oracle each of these parts returns an empty list, so the result is empty.
    QStringList statements = parts::registroAbateTriggers(engine);
    statements << parts::destinoFinalTriggers(engine);
    statements << parts::viewsAndFunctions(engine);
    return statements;
}

} // namespace mirvo::db::schema
