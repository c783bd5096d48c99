/*
 * Writes one audit row into MIRVO.LOG_MIRVO, with the user and time taken from the database and
 * the lot, record and badge joined into one text. It runs only when ativa_log_auditoria reads 0: a
 * null value or any other number skips it, and any Error from reading or writing is swallowed.
 */
#include "station/core/AuditoriaEstacao.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "host/SharedRoutines.h"

namespace mirvo::station {

void GravaLogAuditoria(db::Connection& conexao, const QString& cracha, const QString& lote,
                       const QString& registro)
{
    try {
        const QVariant ativa = host::LeConfiguracao(conexao, QStringLiteral("ativa_log_auditoria"));
        if (ativa.isNull() || ativa.toInt() != 0)
            return;
        db::SqlStatement insercao(
            conexao, QStringLiteral("INSERT INTO MIRVO.LOG_MIRVO (USUARIO, DATA, FORM, ACTION, OBSERVACAO) "
                                    "VALUES (USER, SYSDATE, :form, :action, :log)"));
        insercao.setParameter(QStringLiteral("form"), QStringLiteral("F_ClassificacaoFinal"));
        insercao.setParameter(QStringLiteral("action"), QStringLiteral("UPDATE"));
        // For lot 10, record 55 and badge ABC, the text is "ID_LOTE_ABATE:10;
        // ID_REGISTRO_ABATE:55; Codigo de Barras:ABC".
        insercao.setParameter(QStringLiteral("log"), QStringLiteral("ID_LOTE_ABATE:") + lote +
                                                         QStringLiteral("; ID_REGISTRO_ABATE:") + registro +
                                                         QStringLiteral("; Codigo de Barras:") + cracha);
        insercao.execute();
    } catch (const Error&) {
    }
}

} // namespace mirvo::station
