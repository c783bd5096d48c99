/*
 * Builds the chamber's downgraded-destination query as one SQL text, assembled with QString::arg
 * from a band filter and an anomaly clause.
 */
#include "database/ProcedenciaRebaixada.h"

namespace mirvo::db {

QString procedenciaRebaixadaCamaraSql()
{
    // Anomaly rows of a side: those of its band, those of the whole carcass, and every row when the
    // whole carcass is asked for.
    const QString bandaDaAnomalia =
        QStringLiteral("(H.BANDA = :BANDA OR H.BANDA = 'AB' OR H.BANDA IS NULL OR :BANDA = 'AB')");
    // Ends inside the WHERE, so each use below appends its own condition on DM to the same FROM
    // and WHERE tail.
    const QString anomalias =
        QStringLiteral("FROM MIRVO_PEC.HISTORICO_ANOMALIA H, MIRVO_PEC.DESTINO_ABATE_MOTIVO DM "
                       "WHERE H.ID_REGISTRO_ABATE = R.ID_REGISTRO_ABATE "
                       "AND H.PONTO_CONTROLE = 'FIN' AND H.RESULTADO_CLASSIFICACAO = 'NE' AND %1 "
                       "AND DM.MOTIVO_DESCLASSIFICACAO = H.MOTIVO_DESCLASSIFICACAO "
                       "AND DM.DESCLASSIFICA = 1")
            .arg(bandaDaAnomalia);
    // QString::arg fills both %1 with the anomaly clause. For each side, the inner select gives
    // the smallest PRIORIDADE among destinations that none of its anomalies disqualifies, or null
    // when all are disqualified; MAX skips those nulls. When no side qualifies, the comparison
    // with null matches no destination and the result is null. Band 'B' finds its sides through
    // the B address column.
    return QStringLiteral(
               "SELECT MIN(D.ID_DESTINO_ABATE) FROM MIRVO_PEC.DESTINO_ABATE D "
               "WHERE D.ATIVO = 1 AND D.TIPO_DESTINO = 'P' "
               "AND D.PRIORIDADE = ("
               "SELECT MAX(S.PRIORIDADE) FROM ("
               "SELECT (SELECT MIN(D2.PRIORIDADE) FROM MIRVO_PEC.DESTINO_ABATE D2 "
               "WHERE D2.ATIVO = 1 AND D2.TIPO_DESTINO = 'P' "
               "AND NOT EXISTS (SELECT 1 %1 AND DM.ID_DESTINO_ABATE = D2.ID_DESTINO_ABATE)) PRIORIDADE "
               "FROM MIRVO_PEC.REGISTRO_ABATE R, MIRVO_MAT.ENDERECO_ALMOXARIFADO E "
               "WHERE E.ID_CAMARA = :ID_CAMARA "
               "AND R.DATA_ABATE = :DATA_ABATE "
               "AND ((:BANDA <> 'B' AND R.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO) "
               "OR (:BANDA = 'B' AND R.ID_ENDERECO_ALMOXARIFADO_B = E.ID_ENDERECO_ALMOXARIFADO)) "
               "AND EXISTS (SELECT 1 %1 AND EXISTS (SELECT 1 FROM MIRVO_PEC.DESTINO_ABATE D3 "
               "WHERE D3.ID_DESTINO_ABATE = DM.ID_DESTINO_ABATE AND D3.ATIVO = 1 AND D3.TIPO_DESTINO = 'P'))"
               ") S)")
        .arg(anomalias);
}

} // namespace mirvo::db
