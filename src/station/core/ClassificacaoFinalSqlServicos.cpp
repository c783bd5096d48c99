/*
 * Builds the statements for the traceability integration's payloads and for the label layouts. The
 * two payload statements turn one record into one row per carcass side by cross joining a two-row
 * table of side numbers. The label statements read a layout's packages and fields in their stored
 * order. Each function returns a Declaracao of SQL text and bind types without touching the
 * database.
 */
#include "station/core/ClassificacaoFinalSql.h"

// Statements of the traceability payloads and of the labels.
namespace mirvo::station::sql {

using db::FieldType;

Declaracao Q_TestaMetodo()
{
    // Looks up the integration id registered under the fixed name. It takes no parameters and
    // returns no row when that integration is not registered.
    return {QStringLiteral("select id_integracao_api from mirvo_mat.integracao_api where nome = 'VANDORIX'"),
            {}};
}

// One row per side of the classified records of the lot, narrowed to the record and side asked for. An
// occurrence of the whole carcass counts as a bruise of side 1 only. Records not yet weighed are sent
// with an empty weight; the supplier and the property are optional.
Declaracao Q_EnviaClassificacaoAbate()
{
    // The inner query builds both sides of every classified record of the lot, and the outer WHERE
    // keeps only the record and side asked for. Side 1 takes procedencia_classfinal, and side 2
    // takes its side B destination, or side 1's when that is null. Setting :dif to 1 sends weight
    // -1 and in_dif 'S'. The last sequence is start plus quantity minus one, so 101 and 20 give
    // 120. The barcode pads the id to 13 digits, so 42 gives 'R0000000000042'. The occurrence list
    // and the record list are narrowed by separate lot placeholders.
    return {
        QStringLiteral(
            "SELECT t.*\n"
            "FROM (\n"
            "SELECT r.id_qualidade id_acabamento,\n"
            "       r.id_tipificacao_carcaca id_conformacao,\n"
            "       CASE WHEN o.id_registro_abate IS NULL THEN 0 ELSE 1 END id_contusao,\n"
            "       r.data_abate,\n"
            "       r.id_tipificacao id_destino_abate,\n"
            "       case when CAST(:banda AS INTEGER) = 1 then r.procedencia_classfinal\n"
            "            else nvl(r.procedencia_classfinal_b,procedencia_classfinal)\n"
            "       end id_destino_mercado,\n"
            "       case when e.sexo = 'F' then 'F'\n"
            "            when e.descricao like '%INT%' then 'MI'\n"
            "            else 'MC' end st_genero_animal,\n"
            "       nvl(pr.cnpj, f.cpf_cnpj) st_forn_cpf_cnpj,\n"
            "       lote.sequencia id_escala_abate,\n"
            "       r.codigo_empresa id_empresa_abate,\n"
            "       nvl(pr.inscricao_produtor, f.rg_inscricao) st_forn_ie,\n"
            "       0 id_status_integracao,\n"
            "       b.nr_banda,\n"
            "       r.id_idade id_maturidade,\n"
            "       oc.id_ordem_compra_gado||'-'||lote.sequencia nr_lote_abate,\n"
            "       r.id_raca,\n"
            "       r.sequencia_abate nr_sequencial,\n"
            "       lote.sequencia_inicial + lote.quantidade - 1 nr_sequencial_final,\n"
            "       r.numero_brinco st_sisbov,\n"
            "       r.tag_rfid st_chip,\n"
            "       r.id_registro_abate,\n"
            "       r.id_lote_abate,\n"
            "       case when :dif = 1 then 'S' else 'N' end in_dif,\n"
            "       case when :dif = 1 then -1\n"
            "            when b.nr_banda = 1 then cp.peso1\n"
            "            else cp.peso2 end peso,\n"
            "       'R'||lpad(r.id_registro_abate,13,0) cod_barra_ind\n"
            "  FROM MIRVO_PEC.REGISTRO_ABATE r\n"
            "  JOIN MIRVO_PEC.LOTE_ABATE lote ON lote.id_lote_abate = r.id_lote_abate\n"
            "  JOIN MIRVO_PEC.ORDEM_COMPRA_GADO oc ON oc.id_ordem_compra_gado = lote.id_ordem_compra_gado\n"
            "  LEFT JOIN MIRVO_MAT.FORNECEDOR f ON f.id_fornecedor = oc.id_fornecedor\n"
            "  LEFT JOIN MIRVO_PEC.PROPRIEDADE_RURAL pr\n"
            "    ON pr.id_propriedade_rural = oc.id_propriedade_rural\n"
            "  LEFT JOIN MIRVO_PEC.ESPECIE_GADO e ON e.id_especie_gado = r.id_especie\n"
            "  LEFT JOIN MIRVO_PEC.CARCACA_PESAGEM cp ON cp.id_carcaca_pesagem = r.id_carcaca_pesagem\n"
            " CROSS JOIN (select 1 nr_banda from dual union all select 2 nr_banda from dual) b\n"
            "  LEFT JOIN (SELECT DISTINCT ro.id_registro_abate,\n"
            "                    (case when ro.banda in ('A','AB') then 1\n"
            "                          when ro.banda in ('B','AB') then 2 end) nr_banda\n"
            "               FROM MIRVO_PEC.REGISTRO_ABATE_OCORRENCIA ro\n"
            "               JOIN MIRVO_PEC.REGISTRO_ABATE r2 ON r2.id_registro_abate = ro.id_registro_abate\n"
            "              WHERE r2.id_lote_abate = :id_lote_abate_2) o\n"
            "    ON o.id_registro_abate = r.id_registro_abate AND o.nr_banda = b.nr_banda\n"
            " WHERE r.classificado = 1\n"
            "   AND r.id_lote_abate = :id_lote_abate_1) t\n"
            " WHERE t.id_registro_abate = :id_registro_abate\n"
            "   AND t.nr_banda = CAST(:banda AS INTEGER)\n"
            " order by t.nr_banda"),
        {{QStringLiteral("banda"), FieldType::Integer},
         {QStringLiteral("dif"), FieldType::Integer},
         {QStringLiteral("id_lote_abate_1"), FieldType::Integer},
         {QStringLiteral("id_lote_abate_2"), FieldType::Integer},
         {QStringLiteral("id_registro_abate"), FieldType::Integer}}};
}

// The weight of each side of a classified, weighed record.
Declaracao Q_EnviaPesoResgate()
{
    // The inner join to CARCACA_PESAGEM returns nothing for an unweighed record. Otherwise it
    // returns two rows, side 1 with PESO1 and side 2 with PESO2, either of which may be null.
    return {
        QStringLiteral(
            "SELECT r.sequencia_abate sequencia,\n"
            "       lote.numero_lote,\n"
            "       b.carcaca,\n"
            "       r.data_abate,\n"
            "       case when b.carcaca = 1 then cp.peso1 else cp.peso2 end peso,\n"
            "       r.id_registro_abate,\n"
            "       oc.id_ordem_compra_gado||'-'||lote.sequencia ID_LOTE_VANDORIX\n"
            "  FROM MIRVO_PEC.REGISTRO_ABATE r\n"
            "  JOIN MIRVO_PEC.LOTE_ABATE lote ON lote.id_lote_abate = r.id_lote_abate\n"
            "  JOIN MIRVO_PEC.ORDEM_COMPRA_GADO oc ON oc.id_ordem_compra_gado = lote.id_ordem_compra_gado\n"
            "  JOIN MIRVO_PEC.CARCACA_PESAGEM cp ON cp.id_carcaca_pesagem = r.id_carcaca_pesagem\n"
            " CROSS JOIN (select 1 carcaca from dual union all select 2 carcaca from dual) b\n"
            " WHERE r.id_registro_abate = :id_registro_abate\n"
            "   AND r.id_lote_abate = :id_lote_abate\n"
            "   AND r.classificado = 1\n"
            " order by b.carcaca"),
        {{QStringLiteral("id_lote_abate"), FieldType::Float},
         {QStringLiteral("id_registro_abate"), FieldType::Float}}};
}

Declaracao Q_Grf()
{
    // Returns the layout's package ids in ascending order. Ids with no PACOTE_GRF row drop out
    // through the join.
    return {QStringLiteral("SELECT EXG.ID_PACOTE_GRF\n"
                           "  FROM MIRVO_VEN.LAYOUT_EXP_GRF EXG,\n"
                           "       MIRVO_PCP.PACOTE_GRF P\n"
                           " WHERE EXG.ID_LAYOUT_EXP = :ID_LAYOUT_EXP\n"
                           "   AND P.ID_PACOTE_GRF = EXG.ID_PACOTE_GRF\n"
                           " ORDER BY EXG.ID_PACOTE_GRF"),
            {{QStringLiteral("ID_LAYOUT_EXP"), FieldType::Float}}};
}

// The label engine's field statement, with the station's marker.
Declaracao Q_Campos()
{
    // Fields are ordered by their record's order, then by their own. The literals are joined with
    // no separator, and one identifier is split across two of them, so edits must keep those
    // pieces adjoining.
    return {QStringLiteral(
                "  SELECT /*PRG# 7415*/ R.ORDEM ORDEM_REGISTRO                   , L.ID_LAYOUT_EXP_CAMPO     "
                "            "
                "     , L.ID_LAYOUT_EXP_REGISTRO                   , L.ORDEM                               "
                "     , L.TIPO                                     , L.FORMATO                             "
                "     , L.TAMANHO                                  , L.CONTEUDO                            "
                "     , L.NOME                                  FROM MIRVO_VEN.LAYOUT_EXP_CAMPO L,         "
                "       MIRVO_VEN.LAYOUT_EXP_REGISTRO R        WHERE L.ID_LAYOUT_EXP_REGISTRO = R.ID_LAYOUT"
                "_EXP_REGISTRO    AND R.ID_LAYOUT_EXP          = :ID_LAYOUT_EXP            ORDER BY R.ORDEM"
                ", L.ORDEM "),
            {{QStringLiteral("ID_LAYOUT_EXP"), FieldType::Float}}};
}

} // namespace mirvo::station::sql
