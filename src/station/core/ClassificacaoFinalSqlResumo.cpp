/*
 * Builds the statements of the classification window's day summaries and carcass lists, the
 * production line lookup and the defaults read at start-up. The fixed statements return a
 * Declaracao of SQL text and parameter types. UltimoCrachaClassificado and
 * PadroesUltimaClassificacao assemble their text from lines. When porEmpresa is set they add the
 * company filter and its CODIGO_EMPRESA parameter together, which keeps the text and the parameter
 * list in step. Several statements sort newest first and leave reading the first row to the
 * caller.
 */
#include "station/core/ClassificacaoFinalSql.h"

#include <QStringList>

// The day's summaries, the lists of classified carcasses, the production line and the start-up defaults.
// Descending dates keep the suite server's order on every engine: empty dates first (NULLS FIRST).
namespace mirvo::station::sql {

using db::FieldType;

// Counts weighed carcasses per lot and species on the day. The inner join to CARCACA_PESAGEM
// leaves out records with no weighing row. trunc drops any time part of the bound date so that it
// matches the stored day.
Declaracao Q_Classificados()
{
    return {
        QStringLiteral(
            R"sql(SELECT /*PRG# 7415*/ p.id_lote_abate, e.descricao "especie", count(p.id_carcaca_pesagem) "qtde"
  FROM MIRVO_PEC.REGISTRO_ABATE r
 INNER JOIN MIRVO_PEC.CARCACA_PESAGEM p ON p.id_carcaca_pesagem = r.id_carcaca_pesagem
 INNER JOIN MIRVO_PEC.ESPECIE_GADO e ON e.id_especie_gado = r.id_especie
 WHERE r.codigo_empresa = :pCodigoEmpresa
   AND r.data_abate = trunc(TO_DATE(:pDataAbate))
 GROUP BY e.descricao, p.id_lote_abate
 ORDER BY p.id_lote_abate, e.descricao)sql"),
        {{QStringLiteral("pCodigoEmpresa"), FieldType::Float},
         {QStringLiteral("pDataAbate"), FieldType::DateTime}}};
}

// Counts the day's records with no weighing row, per lot and species. The left join keeps records
// whose species is missing, grouped under a null description.
Declaracao Q_AClassificar()
{
    return {
        QStringLiteral(
            R"sql(SELECT /*PRG# 7415*/ r.id_lote_abate, e.descricao "especie", count(r.id_registro_abate) "qtde"
  FROM MIRVO_PEC.REGISTRO_ABATE r
  LEFT JOIN MIRVO_PEC.ESPECIE_GADO e ON e.id_especie_gado = r.id_especie
 WHERE r.codigo_empresa = :pCodigoEmpresa
   AND r.data_abate = trunc(TO_DATE(:pDataAbate))
   AND not exists(SELECT c.id_carcaca_pesagem FROM mirvo_pec.carcaca_pesagem c WHERE r.id_carcaca_pesagem = c.id_carcaca_pesagem)
 GROUP BY e.descricao, r.id_lote_abate
 ORDER BY r.id_lote_abate, e.descricao)sql"),
        {{QStringLiteral("pCodigoEmpresa"), FieldType::Float},
         {QStringLiteral("pDataAbate"), FieldType::DateTime}}};
}

// A record counts when either band carries a classification date. A null classificado_dif is read
// as 0, so binding 0 also matches records whose flag is null.
Declaracao Q_UltimaClassificacao()
{
    // The window shows the first row. A record with only band B classified has no DATA_CLASSIFICACAO and
    // comes first, as on the suite's server.
    return {QStringLiteral(R"sql(select r.sequencia_abate
  from MIRVO_PEC.REGISTRO_ABATE r
 inner join MIRVO_PEC.LOTE_ABATE l on l.id_lote_abate = r.id_lote_abate
 inner join MIRVO_PEC.ORDEM_COMPRA_GADO o on o.id_ordem_compra_gado = l.id_ordem_compra_gado
 where o.codigo_empresa = :codigo_empresa
   and r.data_abate = :data_abate
   and ((r.data_classificacao is not null) or (r.data_class_banda_b is not null))
   and nvl(r.classificado_dif,0) = :classificado_dif
 order by r.data_classificacao  desc NULLS FIRST, r.sequencia_abate desc)sql"),
            {{QStringLiteral("codigo_empresa"), FieldType::Float},
             {QStringLiteral("data_abate"), FieldType::DateTime},
             {QStringLiteral("classificado_dif"), FieldType::Integer}}};
}

// Each branch requires one value of UTILIZA_DESCLASSIFICACAO_BANDA: a plant set to 0 gets branch
// 1, and a plant set to 1 gets branches 2 and 3. Branch 1 treats a record with no weighing row as
// unweighed and falls back to the lot's destination. Branches 2 and 3 treat a side as unweighed
// when its weight is null or 0. Branch 3 uses side B's own flags and date. Example: on a halves
// plant, a classified record with PESO1 set and PESO2 0 shows only as 'B'.
Declaracao Q_CarcacasClassificadas()
{
    // Bands classified and not weighed yet, newest first: whole carcasses of a plant that does not
    // classify halves, halves A and B of one that does.
    return {QStringLiteral(R"sql(SELECT TMP.* FROM (
SELECT /*PRG# 7415*/ R.SEQUENCIA_ABATE, R.ID_REGISTRO_ABATE, TO_CHAR(R.DATA_CLASSIFICACAO, 'HH24:MI:SS') HORA_CLASSIFICACAO,
       'AB' BANDA, R.DATA_CLASSIFICACAO, D.SIGLA
  FROM MIRVO_PEC.REGISTRO_ABATE R
 INNER JOIN MIRVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
 INNER JOIN MIRVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
 INNER JOIN MIRVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA
  LEFT JOIN MIRVO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = nvl(R.PROCEDENCIA_FINAL,l.id_destino_abate)
 WHERE R.DATA_ABATE = :DATA_ABATE
   AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND NVL(R.CLASSIFICADO_DIF, 0) = :CLASSIFICADO_DIF
   AND P.UTILIZA_DESCLASSIFICACAO_BANDA = 0
   AND R.ID_CARCACA_PESAGEM IS NULL
   AND R.CLASSIFICADO = 1
UNION ALL
SELECT R.SEQUENCIA_ABATE, R.ID_REGISTRO_ABATE, TO_CHAR(R.DATA_CLASSIFICACAO, 'HH24:MI:SS') HORA_CLASSIFICACAO,
       'A' BANDA, R.DATA_CLASSIFICACAO, D.SIGLA
  FROM MIRVO_PEC.REGISTRO_ABATE R
 INNER JOIN MIRVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
 INNER JOIN MIRVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
 INNER JOIN MIRVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA
  LEFT JOIN MIRVO_PEC.CARCACA_PESAGEM CP ON CP.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM
  LEFT JOIN MIRVO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = R.PROCEDENCIA_FINAL
 WHERE R.DATA_ABATE = :DATA_ABATE
   AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND NVL(R.CLASSIFICADO_DIF, 0) = :CLASSIFICADO_DIF
   AND P.UTILIZA_DESCLASSIFICACAO_BANDA = 1
   AND NVL(R.CLASSIFICADO, 0) = 1
   AND NVL(CP.PESO1,0) = 0
UNION ALL
SELECT R.SEQUENCIA_ABATE, R.ID_REGISTRO_ABATE, TO_CHAR(R.DATA_CLASS_BANDA_B, 'HH24:MI:SS') HORA_CLASSIFICACAO,
       'B' BANDA, R.DATA_CLASS_BANDA_B DATA_CLASSIFICACAO, D.SIGLA
  FROM MIRVO_PEC.REGISTRO_ABATE R
 INNER JOIN MIRVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
 INNER JOIN MIRVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
 INNER JOIN MIRVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA
  LEFT JOIN MIRVO_PEC.CARCACA_PESAGEM CP ON CP.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM
  LEFT JOIN MIRVO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = R.PROCEDENCIA_FINAL_B
 WHERE R.DATA_ABATE = :DATA_ABATE
   AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND NVL(R.CLASSIFICADO_DIF_BANDA_B, 0) = :CLASSIFICADO_DIF
   AND P.UTILIZA_DESCLASSIFICACAO_BANDA = 1
   AND NVL(R.CLASSIFICADO_BANDA_B, 0) = 1
   AND NVL(CP.PESO2,0) = 0
) TMP
 ORDER BY TMP.DATA_CLASSIFICACAO DESC NULLS FIRST, TMP.SEQUENCIA_ABATE DESC)sql"),
            {{QStringLiteral("DATA_ABATE"), FieldType::DateTime},
             {QStringLiteral("CODIGO_EMPRESA"), FieldType::Float},
             {QStringLiteral("CLASSIFICADO_DIF"), FieldType::Integer}}};
}

// Here weighed means that a weighing row exists, not that a weight is nonzero. The inner join to
// DESTINO_ABATE drops bands without a final destination. The first branch labels the band 'A' on
// plants that classify halves and 'AB' on the others, matching the bands that
// Q_CarcacasClassificadas lists.
Declaracao Q_UltimaCaracaPesada()
{
    // The newest classified band that is weighed already. The caller reads the first row only (the
    // statement keeps no engine-specific row limit).
    return {QStringLiteral(R"sql(SELECT T.* FROM (
SELECT /*PRG# 7415*/ R.SEQUENCIA_ABATE, R.ID_REGISTRO_ABATE, TO_CHAR(R.DATA_CLASSIFICACAO, 'HH24:MI:SS') HORA_CLASSIFICACAO,
       DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA, 1, 'A', 'AB') BANDA, R.DATA_CLASSIFICACAO, D.SIGLA
  FROM MIRVO_PEC.REGISTRO_ABATE R
 INNER JOIN MIRVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
 INNER JOIN MIRVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
 INNER JOIN MIRVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA
 INNER JOIN MIRVO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = R.PROCEDENCIA_FINAL
 WHERE R.DATA_ABATE = :DATA_ABATE
   AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND NVL(R.CLASSIFICADO_DIF, 0) = :CLASSIFICADO_DIF
   AND R.ID_CARCACA_PESAGEM IS not NULL
   AND R.CLASSIFICADO = 1
UNION ALL
SELECT R.SEQUENCIA_ABATE, R.ID_REGISTRO_ABATE, TO_CHAR(R.DATA_CLASS_BANDA_B, 'HH24:MI:SS') HORA_CLASSIFICACAO,
       'B' BANDA, R.DATA_CLASS_BANDA_B DATA_CLASSIFICACAO, D.SIGLA
  FROM MIRVO_PEC.REGISTRO_ABATE R
 INNER JOIN MIRVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE
 INNER JOIN MIRVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO
 INNER JOIN MIRVO_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = O.CODIGO_EMPRESA
 INNER JOIN MIRVO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = R.PROCEDENCIA_FINAL_B
 WHERE R.DATA_ABATE = :DATA_ABATE
   AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND NVL(R.CLASSIFICADO_DIF, 0) = :CLASSIFICADO_DIF
   AND P.UTILIZA_DESCLASSIFICACAO_BANDA = 1
   AND R.ID_CARCACA_PESAGEM IS not NULL
   AND NVL(R.CLASSIFICADO_BANDA_B, 0) = 1
)t
 ORDER BY t.DATA_CLASSIFICACAO DESC NULLS FIRST, t.SEQUENCIA_ABATE DESC)sql"),
            {{QStringLiteral("DATA_ABATE"), FieldType::DateTime},
             {QStringLiteral("CODIGO_EMPRESA"), FieldType::Float},
             {QStringLiteral("CLASSIFICADO_DIF"), FieldType::Integer}}};
}

// The lower bound is ten days before :data_abate with no upper bound, so later records count too.
// The statement returns one row per line of the company that has such a record.
Declaracao Q_LinhaProducao()
{
    // Any record of the last ten days decides; the caller reads the first row. The records are read by
    // their date and the line of each is looked up by key until the first one of the line: the CASE keeps
    // the existence test from becoming a join of ten days of records with every lot and purchase order.
    return {QStringLiteral(R"sql(select lp.utiliza_plano_armazenagem
  from MIRVO_PCP.LINHA_PRODUCAO lp
 where lp.codigo_empresa = :codigo_empresa
   and case when exists (select 1
                           from MIRVO_PEC.REGISTRO_ABATE r
                          where r.data_abate >= MIRVO_ADD_DAYS(:data_abate, -10)
                            and lp.id_linha_producao = (select oc.id_linha_producao
                                                          from MIRVO_PEC.LOTE_ABATE l
                                                         inner join MIRVO_PEC.ORDEM_COMPRA_GADO oc
                                                            on oc.id_ordem_compra_gado = l.id_ordem_compra_gado
                                                         where l.id_lote_abate = r.id_lote_abate))
            then 1 else 0 end = 1)sql"),
            {{QStringLiteral("codigo_empresa"), FieldType::Float},
             {QStringLiteral("data_abate"), FieldType::DateTime}}};
}

// Returns the badge of the highest sequence classified on the day, with its '/sequence' text
// removed: badge 'X/57' on sequence 57 becomes 'X'. With porEmpresa, the company filter goes into
// both the outer query and the subquery, with a single CODIGO_EMPRESA entry in the parameters.
Declaracao UltimoCrachaClassificado(bool porEmpresa)
{
    QStringList linhas{
        QStringLiteral("SELECT /*PRG# 7415*/ REPLACE(R.CRACHA,'/'||R.SEQUENCIA_ABATE,'') ULTIMO_CRACHA"),
        QStringLiteral("  FROM MIRVO_PEC.REGISTRO_ABATE R"),
        QStringLiteral(" WHERE R.DATA_ABATE = :DATA_ABATE"),
        QStringLiteral("   and nvl(r.classificado_dif,0) = :classificado_dif "),
    };
    if (porEmpresa)
        linhas << QStringLiteral("   AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA ");
    linhas << QStringLiteral("   AND R.SEQUENCIA_ABATE = (SELECT MAX(R1.SEQUENCIA_ABATE)")
           << QStringLiteral("                              FROM MIRVO_PEC.REGISTRO_ABATE R1")
           << QStringLiteral("                             WHERE R1.DATA_ABATE = :DATA_ABATE");
    if (porEmpresa)
        linhas << QStringLiteral("                               AND R1.CODIGO_EMPRESA = :CODIGO_EMPRESA ");
    // Only records with both a classification date and a user take part, so a record classified
    // without a user is never the last badge.
    linhas << QStringLiteral("                               AND R1.DATA_CLASSIFICACAO IS NOT NULL")
           << QStringLiteral("                               AND R1.USUARIO_CLASSIFICACAO IS NOT NULL)");

    // Joining with newlines keeps the clauses apart, so the pieces need no leading spaces.
    Declaracao d{linhas.join(QLatin1Char('\n')),
                 {{QStringLiteral("DATA_ABATE"), FieldType::DateTime},
                  {QStringLiteral("classificado_dif"), FieldType::Integer}}};
    // The parameter is added under the same flag as its placeholder text, so the two never
    // disagree.
    if (porEmpresa)
        d.tiposParametros.append({QStringLiteral("CODIGO_EMPRESA"), FieldType::Float});
    return d;
}

Declaracao PadroesUltimaClassificacao(bool porEmpresa)
{
    // The reference day is today when a record of today is classified already, otherwise yesterday (the
    // first carcasses after midnight take yesterday's last choices). The count is cast so that DECODE
    // compares two integers on every engine.
    const QString empresaDoDia =
        porEmpresa ? QStringLiteral(" and codigo_empresa = :codigo_empresa") : QString();
    // The same expression goes into both the outer query and the subquery. With porEmpresa, the
    // day count is also narrowed to the company, and %1 is empty otherwise. Example: when no
    // record of today has classificado = 1, the count is 0 and DECODE yields yesterday.
    const QString diaReferencia =
        QStringLiteral(
            "decode(CAST((select count(1) from MIRVO_PEC.REGISTRO_ABATE where data_abate = "
            "to_date(sysdate)%1 and classificado = 1) AS INTEGER),0,(MIRVO_ADD_DAYS(to_date(sysdate), "
            "-1)),to_date(sysdate))")
            .arg(empresaDoDia);

    // Reads the species, typing, quality, age and lot of the last classified record of the
    // reference day, which become the start-up defaults.
    QStringList linhas{
        QStringLiteral("SELECT /*PRG# 7415*/ r.id_especie, r.id_tipificacao_carcaca, r.id_tipificacao, "
                       "r.id_qualidade, r.id_idade, r.id_lote_abate"),
        QStringLiteral("  FROM MIRVO_PEC.REGISTRO_ABATE R"),
        QStringLiteral(" WHERE R.DATA_ABATE = ") + diaReferencia,
    };
    if (porEmpresa)
        linhas << QStringLiteral("   AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA ");
    linhas << QStringLiteral("   AND R.SEQUENCIA_ABATE = (SELECT MAX(R1.SEQUENCIA_ABATE)")
           << QStringLiteral("                              FROM MIRVO_PEC.REGISTRO_ABATE R1")
           << QStringLiteral("                             WHERE R1.DATA_ABATE = ") + diaReferencia;
    if (porEmpresa)
        linhas << QStringLiteral("                               AND R1.CODIGO_EMPRESA = :CODIGO_EMPRESA ");
    linhas << QStringLiteral("                               AND R1.CLASSIFICADO = 1)");

    // No date is bound, so without porEmpresa the parameter list is empty.
    Declaracao d{linhas.join(QLatin1Char('\n')), {}};
    if (porEmpresa)
        d.tiposParametros.append({QStringLiteral("CODIGO_EMPRESA"), FieldType::Float});
    return d;
}

} // namespace mirvo::station::sql
