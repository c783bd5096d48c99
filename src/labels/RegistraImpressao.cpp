/*
 * Records a badge's label print in MIRVO_PEC.REGISTRO_ABATE through one of two UPDATEs. Both share
 * the same badge, date and company filter and are run by executa. For a second copy the reprint
 * update is tried first, and it only touches rows already marked as printed. When it changes no
 * rows, the first-print update runs instead.
 */
#include "labels/RegistraImpressao.h"

#include "database/SqlStatement.h"

namespace mirvo::labels {

namespace {

const QString kPrimeiraImpressao = QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE  \n"
                                                  "   SET IMPRIMIU = 1 ,   \n"
                                                  "       PROCEDENCIA_IMPRESSAO   = PROCEDENCIA_FINAL ,  \n"
                                                  "       PROCEDENCIA_IMPRESSAO_B = PROCEDENCIA_FINAL_B  \n"
                                                  " WHERE SUBSTR(CRACHA,1,4) = SUBSTR(:CRACHA,1,4) \n"
                                                  "   AND DATA_ABATE     = :DATA_ABATE  \n"
                                                  "   AND CODIGO_EMPRESA = :CODIGO_EMPRESA ");

const QString kSegundaVia = QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE  \n"
                                           "   SET SEGUNDA_VIA                   = 1 ,  \n"
                                           "       USUARIO_SEGUNDA_VIA           = TRIM(USER) ,  \n"
                                           "       PROCEDENCIA_IMP_SEGUNDA_VIA   = PROCEDENCIA_FINAL ,  \n"
                                           "       PROCEDENCIA_IMP_SEGUNDA_VIA_B = PROCEDENCIA_FINAL_B ,  \n"
                                           "       DATA_IMP_SEGUNDA_VIA          = SYSDATE  \n"
                                           " WHERE SUBSTR(CRACHA,1,4) = SUBSTR(:CRACHA,1,4) \n"
                                           "   AND DATA_ABATE     = :DATA_ABATE  \n"
                                           "   AND CODIGO_EMPRESA = :CODIGO_EMPRESA \n"
                                           "   AND NVL(IMPRIMIU,0) = 1 ");

int executa(db::Connection& connection, const QString& sql, const QString& cracha, const QDate& dataAbate,
            double empresa)
{
    db::SqlStatement update(connection, sql);
    update.setParameterType(QStringLiteral("CRACHA"), db::FieldType::String);
    update.setParameter(QStringLiteral("CRACHA"), cracha);
    update.setParameterType(QStringLiteral("DATA_ABATE"), db::FieldType::DateTime);
    // The date is bound as midnight of the slaughter day, so a DATA_ABATE holding a time of day
    // would not match.
    update.setParameter(QStringLiteral("DATA_ABATE"), QDateTime(dataAbate, QTime(0, 0)));
    update.setParameterType(QStringLiteral("CODIGO_EMPRESA"), db::FieldType::Float);
    update.setParameter(QStringLiteral("CODIGO_EMPRESA"), empresa);
    update.execute();
    return update.rowsAffected();
}

} // namespace

void RegistraImpressao(db::Connection& connection, const QString& cracha, int segundaVia,
                       const QDate& dataAbate, double empresa)
{
    // Any non-zero segundaVia counts as a second copy. Zero rows updated means the badge was never
    // printed, so control falls through to the first print.
    if (segundaVia != 0 && executa(connection, kSegundaVia, cracha, dataAbate, empresa) > 0)
        return;
    executa(connection, kPrimeiraImpressao, cracha, dataAbate, empresa);
}

} // namespace mirvo::labels
