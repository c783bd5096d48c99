/*
 * Builds the statements behind the record being classified, the lookup lists the operator picks
 * from, the chamber fill panel, and the company and workstation parameters. Each function returns
 * a Declaracao with its text and the types of its named parameters, which the caller applies
 * before binding. Lists without parameters carry an empty type list. The address list and the
 * chamber panel both count the records stored on the bound slaughter date.
 */
#include "station/core/ClassificacaoFinalSql.h"

// The record to classify, the lookup lists, the chamber panel and the parameters of the station.
namespace mirvo::station::sql {

using db::FieldType;

// BANDA selects which flag must still be 0: 'A' tests CLASSIFICADO, 'B' tests
// CLASSIFICADO_BANDA_B, and 'AB' needs both; any other value finds nothing. With CRACHA '123',
// SUBSTR takes the first 3 characters, so a stored '123/4' matches. ID_DESTINO_ABATE is the
// record's final procedence when set, else the lot's destination. Each chronology column instead
// takes the lot destination's value first, and the final procedence's value only where that is
// null.
Declaracao Q_Registro()
{
    // Only a band not yet classified is found; the stored badge is "badge/sequence", so the given badge
    // is compared with its first characters.
    return {QStringLiteral(
                R"sql(SELECT /*PRG# 7415*/ R.ID_REGISTRO_ABATE, R.ID_LOTE_ABATE, L.NUMERO_LOTE, L.SEQUENCIA,
       R.SEQUENCIA_ABATE, R.DATA_ABATE, R.CRACHA, R.ID_ESPECIE, R.ID_TIPIFICACAO, R.ID_QUALIDADE,
       R.CLASSIFICADO, R.ID_TIPIFICACAO_CARCACA, R.SEQUENCIA_CLASSIFICACAO, R.ID_ENDERECO_ALMOXARIFADO,
       R.ID_CARCACA_PESAGEM, R.ID_IDADE, R.ID_NOMENCLATURA_ABATE, E.DESCRICAO DESCRICAO_ESPECIE, R.ID_RACA,
       R.USUARIO_CLASSIFICACAO, R.NUMERO_BRINCO, R.MOTIVO_DESCLASSIFICACAO, R.ID_DIA, R.CLASSIFICADO_DIF,
       R.CLASSIFICADO_DIF_BANDA_B, R.ULTIMO_PONTO_ATUALIZADO,
       NVL(R.PROCEDENCIA_FINAL , L.ID_DESTINO_ABATE ) ID_DESTINO_ABATE,
       nvl(d.EXIGENCIA_CRONOLOGIA ,DR.EXIGENCIA_CRONOLOGIA ) EXIGENCIA_CRONOLOGIA,
       nvl(d.MES_MININO_CRONOLOGIA ,DR.MES_MININO_CRONOLOGIA ) MES_MININO_CRONOLOGIA,
       nvl(d.MES_MAXIMO_CRONOLOGIA ,DR.MES_MAXIMO_CRONOLOGIA ) MES_MAXIMO_CRONOLOGIA,
       nvl(d.MOTIVO_DESCLASS_CRONOLOGIA ,DR.MOTIVO_DESCLASS_CRONOLOGIA ) MOTIVO_DESCLASS_CRONOLOGIA,
       r.USUARIO_CLASS_BANDA_B, r.DATA_CLASS_BANDA_B, R.CLASSIFICADO_BANDA_B, r.ULTIMA_BANDA_CLASSIFICADA,
       R.ID_TIPIFICACAO_B, R.ID_QUALIDADE_B, R.ID_CLASSIFICACAO_AUTO, R.ID_CLASSIFICACAO_AUTO_B,
       R.PROCEDENCIA_CLASSFINAL, R.PROCEDENCIA_CLASSFINAL_B, R.ID_ENDERECO_ALMOXARIFADO_B, R.SEXO
  FROM MIRVO_PEC.REGISTRO_ABATE R
 INNER JOIN MIRVO_PEC.LOTE_ABATE L ON R.ID_LOTE_ABATE  = L.ID_LOTE_ABATE
  LEFT JOIN MIRVO_PEC.ESPECIE_GADO E ON R.ID_ESPECIE     = E.ID_ESPECIE_GADO
  LEFT JOIN MIRVO_PEC.DESTINO_ABATE DR ON R.PROCEDENCIA_FINAL = DR.ID_DESTINO_ABATE
  LEFT JOIN MIRVO_PEC.DESTINO_ABATE D ON L.ID_DESTINO_ABATE  = D.ID_DESTINO_ABATE
 WHERE R.DATA_ABATE     = :DATA_ABATE
   AND ( ( (NVL(R.CLASSIFICADO,0) = 0 )  AND ( :BANDA = 'A' ) ) OR
( ( NVL(R.CLASSIFICADO_BANDA_B,0) = 0 ) AND ( :BANDA  = 'B' ) ) OR
( ( NVL(R.CLASSIFICADO_BANDA_B,0) = 0 ) AND (NVL(R.CLASSIFICADO,0) = 0 )  AND ( :BANDA  = 'AB' ) ) )
   AND SUBSTR(R.CRACHA,1,LENGTH(:CRACHA)) = :CRACHA
   AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA)sql"),
            {{QStringLiteral("DATA_ABATE"), FieldType::DateTime},
             {QStringLiteral("BANDA"), FieldType::String},
             {QStringLiteral("CRACHA"), FieldType::String},
             {QStringLiteral("CODIGO_EMPRESA"), FieldType::Float}}};
}

// Only one half of the UNION applies to a company, since abate_genero_nao_negociado must be 1 in
// the first half and 0 in the second; a null flag lists nothing. With CONFIRMAR_GENERO_CLAS_FINAL
// 0 the sex test is skipped. The type entry SEXO covers :sexo, because names are matched without
// case.
Declaracao Q_Especie()
{
    // Every active species when the company slaughters genders it did not buy, otherwise the species of
    // the lot's purchase order; with gender confirmation only those of the carcass's sex.
    return {QStringLiteral(R"sql(SELECT * FROM (
SELECT /*PRG# 7415*/ e.*
  FROM MIRVO_PEC.ESPECIE_GADO e, MIRVO_PEC.ORDEM_COMPRA_GADO oc, MIRVO_PEC.LOTE_ABATE l,
       MIRVO_PEC.PARAMETROS p, MIRVO_PEC.GENERO g
 WHERE p.codigo_empresa = oc.codigo_empresa
   AND p.abate_genero_nao_negociado = 1
   AND oc.id_ordem_compra_gado = l.id_ordem_compra_gado
   AND l.id_lote_abate = :id_lote_abate
   AND G.ID_GENERO    = E.ID_GENERO
   and ((:CONFIRMAR_GENERO_CLAS_FINAL = 0) or ((:CONFIRMAR_GENERO_CLAS_FINAL = 1) and (e.sexo = :sexo)))
   AND e.ativo = 1
UNION ALL
SELECT e.*
  FROM MIRVO_PEC.ESPECIE_GADO e, MIRVO_PEC.ORDEM_COMPRA_GADO oc, MIRVO_PEC.LOTE_ABATE l,
       MIRVO_PEC.PARAMETROS p, MIRVO_PEC.GENERO g, MIRVO_PEC.ITEM_ORDEM_COMPRA_GADO i
 WHERE p.codigo_empresa = oc.codigo_empresa
   AND i.id_especie_gado = e.id_especie_gado
   AND oc.id_ordem_compra_gado = i.id_ordem_compra_gado
   AND p.abate_genero_nao_negociado = 0
   AND oc.id_ordem_compra_gado = l.id_ordem_compra_gado
   AND l.id_lote_abate = :id_lote_abate
   AND G.ID_GENERO    = E.ID_GENERO
   and ((:CONFIRMAR_GENERO_CLAS_FINAL = 0) or ((:CONFIRMAR_GENERO_CLAS_FINAL = 1) and (e.sexo = :sexo)))
   AND e.ativo = 1
) ESPECIES
 ORDER BY descricao)sql"),
            {{QStringLiteral("id_lote_abate"), FieldType::Float},
             {QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL"), FieldType::Float},
             {QStringLiteral("SEXO"), FieldType::String}}};
}

// Active typifications only; the list takes no parameters.
Declaracao Q_Tipificacao()
{
    return {QStringLiteral("SELECT /*PRG# 7415*/ ID_TIPIFICACAO_GADO, DESCRICAO, DESCONTO, SIGLA\n"
                           "  FROM MIRVO_PEC.TIPIFICACAO_GADO\n"
                           " WHERE ATIVO = 1"),
            {}};
}

// Active carcass typifications only; no parameters.
Declaracao Q_TipiicacaoCarcaca()
{
    return {QStringLiteral("SELECT /*PRG# 7415*/ ID_TIPIFICACAO_CARCACA, DESCRICAO\n"
                           "  FROM MIRVO_PEC.TIPIFICACAO_CARCACA\n"
                           " WHERE ATIVO = 1"),
            {}};
}

Declaracao Q_Qualidade()
{
    // Inactive qualities are listed too: a record may still carry one.
    return {QStringLiteral("SELECT /*PRG# 7415*/ ID_QUALIDADE_CARCACA, DESCRICAO, ID_CLASSIFICACAO\n"
                           "  FROM MIRVO_PEC.QUALIDADE_CARCACA"),
            {}};
}

// Example: if the species' gender has ranges 1 and 3 in GENERO_IDADE, only those two are listed.
// If it has none, the NOT EXISTS branch is true for every row and all ranges are listed. The
// single type entry ID_ESPECIE covers both uses of :id_especie.
Declaracao Q_Idade()
{
    // The age ranges of the species' gender; a gender without any range listed accepts every range.
    return {QStringLiteral(R"sql(SELECT /*PRG# 7415*/ I.ID_IDADE, I.DESCRICAO, I.MESES_INICIO, I.MESES_FIM
  FROM MIRVO_PEC.IDADE i
 WHERE EXISTS (SELECT 1
                 FROM MIRVO_PEC.GENERO_IDADE gi, MIRVO_PEC.GENERO g, MIRVO_PEC.ESPECIE_GADO e
                WHERE gi.id_genero = g.id_genero
                  AND gi.id_idade = i.id_idade
                  AND e.id_genero = g.id_genero
                  AND e.id_especie_gado = :id_especie)
    OR NOT EXISTS (SELECT 1
                     FROM MIRVO_PEC.GENERO_IDADE gi, MIRVO_PEC.GENERO g, MIRVO_PEC.ESPECIE_GADO e
                    WHERE gi.id_genero = g.id_genero
                      AND e.id_genero = g.id_genero
                      AND e.id_especie_gado = :id_especie))sql"),
            {{QStringLiteral("ID_ESPECIE"), FieldType::Float}}};
}

// Example: a chamber of capacity 100 with 40 records of the date at one address gives that address
// CAPACIDADE 100 and ENDERECADO 40, so it stays in the list; at 100 records it drops out. The
// history check keeps a chamber that has no opening on any other date, or one whose latest opening
// on another date has liberada = 1.
Declaracao Q_Endereco()
{
    // Addresses of active chambers with room left on the slaughter date: each address offers its chamber's
    // capacity and every record stored there takes one place. A chamber whose latest opening of another
    // slaughter date was not released takes nothing. Addresses of one chamber share its fill order, so the
    // address key settles which comes first.
    return {QStringLiteral(
                R"sql(SELECT /*PRG# 7415*/ T2.ID_CAMARA, T2.ID_ENDERECO_ALMOXARIFADO, T2.DESCRICAO,
       T2.CODIGO_ALMOXARIFADO, T2.SEQUENCIA_ARMAZENAGEM, T2.CAPACIDADE, T2.ENDERECADO
  FROM (SELECT T.ID_CAMARA, T.ID_ENDERECO_ALMOXARIFADO, T.DESCRICAO, T.CODIGO_ALMOXARIFADO,
               T.SEQUENCIA_ARMAZENAGEM, SUM(T.CAPACIDADE) CAPACIDADE, SUM(T.ENDERECADO) ENDERECADO
          FROM (SELECT CAMARA.ID_CAMARA, E.ID_ENDERECO_ALMOXARIFADO, E.DESCRICAO, E.CODIGO_ALMOXARIFADO,
                       CAMARA.SEQUENCIA_ARMAZENAGEM, CAMARA.CAPACIDADE, 0 ENDERECADO
                  FROM MIRVO_MAT.ENDERECO_ALMOXARIFADO E
                 INNER JOIN MIRVO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO
                 INNER JOIN MIRVO_MAT.CAMARA CAMARA ON CAMARA.ID_CAMARA = E.ID_CAMARA
                 WHERE A.CODIGO_EMPRESA = :CODIGO_EMPRESA
                   AND e.ativo = 1
                   AND camara.ativo = 1
                UNION ALL
                SELECT CAMARA.ID_CAMARA, E.ID_ENDERECO_ALMOXARIFADO, E.DESCRICAO, E.CODIGO_ALMOXARIFADO,
                       CAMARA.SEQUENCIA_ARMAZENAGEM, 0 CAPACIDADE, 1 ENDERECADO
                  FROM MIRVO_PEC.REGISTRO_ABATE RA
                 INNER JOIN MIRVO_MAT.ENDERECO_ALMOXARIFADO E
                    ON RA.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO
                 INNER JOIN MIRVO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO
                 INNER JOIN MIRVO_MAT.CAMARA CAMARA ON CAMARA.ID_CAMARA = E.ID_CAMARA
                 WHERE ra.data_abate = :data_abate
                   AND A.CODIGO_EMPRESA = :CODIGO_EMPRESA
                   AND e.ativo = 1
                   AND camara.ativo = 1) T
         GROUP BY T.ID_CAMARA, T.ID_ENDERECO_ALMOXARIFADO, T.DESCRICAO, T.CODIGO_ALMOXARIFADO,
                  T.SEQUENCIA_ARMAZENAGEM
        having sum(t.capacidade) > sum(t.enderecado)) T2
 WHERE NOT EXISTS (SELECT 1 FROM MIRVO_PEC.HISTORICO_ABERTURA_CAMARA C0
                    WHERE C0.ID_CAMARA = T2.ID_CAMARA AND C0.DATA_ABATE <> :DATA_ABATE)
    OR EXISTS (SELECT 1 FROM MIRVO_PEC.HISTORICO_ABERTURA_CAMARA C
                WHERE C.ID_CAMARA = T2.ID_CAMARA
                  AND c.liberada = 1
                  AND C.DATA_ABATE = (SELECT MAX(C2.DATA_ABATE) FROM MIRVO_PEC.HISTORICO_ABERTURA_CAMARA C2
                                       WHERE C2.ID_CAMARA = T2.ID_CAMARA AND C2.DATA_ABATE <> :DATA_ABATE))
 ORDER BY T2.SEQUENCIA_ARMAZENAGEM, T2.ID_ENDERECO_ALMOXARIFADO)sql"),
            {{QStringLiteral("CODIGO_EMPRESA"), FieldType::Float},
             {QStringLiteral("DATA_ABATE"), FieldType::DateTime}}};
}

// Example with band classification on: capacity 100 with 3 A halves and 2 B halves on the date
// gives ENDERECADO 2.5 and RESTANTE 97.5. With it off, QTDE_B is 0 and the divisor is 1.0. The
// result is one row for the chamber of the given address, or none for an unknown address.
Declaracao Q_Camara()
{
    // A plant that classifies halves stores each half on its own, so two halves make one carcass: the
    // division is decimal on every engine, as it is on the suite's server (three halves are 1.5).
    return {QStringLiteral(R"sql(SELECT /*PRG# 7415*/ X.CAMARA, X.CAPACIDADE,
       (X.QTDE_A + X.QTDE_B) / decode(:utiliza_desclassificacao_banda , 1, 2.0, 1.0 ) ENDERECADO,
       X.CAPACIDADE - (X.QTDE_A + X.QTDE_B) / decode(:utiliza_desclassificacao_banda , 1, 2.0, 1.0 ) RESTANTE
  FROM (SELECT ca.numero_camara || ' - ' || ca.descricao CAMARA, CA.CAPACIDADE,
               (SELECT COUNT(1)
                  FROM MIRVO_PEC.REGISTRO_ABATE R
                 INNER JOIN MIRVO_MAT.ENDERECO_ALMOXARIFADO EA
                    ON EA.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO
                 WHERE EA.ID_CAMARA = CA.ID_CAMARA
                   AND R.DATA_ABATE = :data_abate) QTDE_A,
               (SELECT COUNT(1)
                  FROM MIRVO_PEC.REGISTRO_ABATE R
                 INNER JOIN MIRVO_MAT.ENDERECO_ALMOXARIFADO EB
                    ON EB.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO_B
                 WHERE EB.ID_CAMARA = CA.ID_CAMARA
                   AND R.DATA_ABATE = :data_abate
                   AND :utiliza_desclassificacao_banda = 1) QTDE_B
          FROM MIRVO_MAT.ENDERECO_ALMOXARIFADO E
         INNER JOIN MIRVO_MAT.CAMARA CA ON CA.ID_CAMARA = E.ID_CAMARA
         WHERE E.ID_ENDERECO_ALMOXARIFADO = :id_endereco_almoxarifado) X)sql"),
            {{QStringLiteral("data_abate"), FieldType::DateTime},
             {QStringLiteral("utiliza_desclassificacao_banda"), FieldType::Integer},
             {QStringLiteral("id_endereco_almoxarifado"), FieldType::Float}}};
}

// NVL gives QUANTIDADE_ETIQUETAS 1 and TOLERANCIA_MES 0 when they are unset. The LEFT JOINs keep
// the row when no automatic classification API or default quality is set, leaving those
// descriptions null. EMPRESA is bound as String, while the other company codes here go as Float.
Declaracao Q_Parametros()
{
    // Without a classification label layout the company has no row.
    return {
        QStringLiteral(
            R"sql(SELECT /*PRG# 7415*/ P.LAYOUT_ETIQUETA_CLASSIFICACAO, NVL(P.QUANTIDADE_ETIQUETAS,1) QUANTIDADE_ETIQUETAS,
       P.UTILIZA_END_CLASS_FINAL, P.INFORMA_GENERO_PRIMEIRO_PONTO, P.MODO_CLASSIFICACAO_FINAL,
       L.ATIVO LAYOUT_ATIVO, P.SOLICITA_SENHA_CLASS_FINAL, P.MANTER_FOCO_CLASS_FINAL,
       P.INFORMAR_IDADE_CLASSIF_FINAL, P.MODO_DESCLASSIFICACAO_RASTREAB, nvl(p.TOLERANCIA_MES,0) TOLERANCIA_MES,
       P.UTILIZA_TOLERANCIA_DESCL_IDADE, P.LOCAL_IMP_ETQ_RASTREABILIDADE, P.UTILIZA_ETIQUETAS_SIMULTANEAS,
       P.IMPRIMIR_P1_TRASEIRO, P.IMPRIMIR_P1_DIANTEIRO, P.IMPRIMIR_P1_PONTA_AGULHA, P.IMPRIMIR_P2_TRASEIRO,
       P.IMPRIMIR_P2_DIANTEIRO, P.IMPRIMIR_P2_PONTA_AGULHA, P.UTILIZA_APONTAMENTO_OCORRENCIA,
       P.ponto_desclass_cronologia, P.utiliza_desclassificacao_banda, P.VALIDA_DESTINO_CAMARA,
       P.VALIDA_CLASSIF_FINAL_BANDA, P.CONFIRMAR_GENERO_CLAS_FINAL, P.UTILIZA_CLASS_AUTO_CARCACA,
       P.ID_API_CLASS_AUTO_CARCACA, I.NOME DESC_API_CLASS_AUTO_CARCACA, P.METODO_IDENTIFICA_ANIMAL_ABATE,
       P.ID_QUALIDADE_CARCACA_IA, QM3.DESCRICAO DESCR_QUAL_PADRAO_CARCACA
  FROM MIRVO_PEC.PARAMETROS P
 INNER JOIN MIRVO_VEN.LAYOUT_EXP L ON P.LAYOUT_ETIQUETA_CLASSIFICACAO = L.ID_LAYOUT_EXP
  LEFT JOIN MIRVO_MAT.INTEGRACAO_API I ON P.ID_API_CLASS_AUTO_CARCACA = I.ID_INTEGRACAO_API
  LEFT JOIN MIRVO_PEC.QUALIDADE_CARCACA QM3 ON P.ID_QUALIDADE_CARCACA_IA = QM3.ID_QUALIDADE_CARCACA
 WHERE P.CODIGO_EMPRESA = :EMPRESA)sql"),
        {{QStringLiteral("EMPRESA"), FieldType::String}}};
}

// Reads the printer count, the two printer ports and the row key for this company and station
// name. A station with no registration gives no row.
Declaracao qryParametroBalanca()
{
    return {QStringLiteral("SELECT /*PRG# 7183*/ P.QTDE_IMPRESSORAS_ESTACAO, P.PORTA_IMPRESSORA_1, "
                           "P.PORTA_IMPRESSORA_2, P.ID_PARAMETRO_BALANCA\n"
                           "  FROM MIRVO_PCP.PARAMETRO_BALANCA P\n"
                           " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                           "   AND P.ESTACAO = :ESTACAO"),
            {{QStringLiteral("CODIGO_EMPRESA"), FieldType::Float},
             {QStringLiteral("ESTACAO"), FieldType::String}}};
}

// Every quality occurrence with its code, with no filter or parameter.
Declaracao Q_Ocorrencia()
{
    return {QStringLiteral("SELECT id_ocorrencia_qualidade, codigo FROM MIRVO_PEC.OCORRENCIA_QUALIDADE"), {}};
}

} // namespace mirvo::station::sql
