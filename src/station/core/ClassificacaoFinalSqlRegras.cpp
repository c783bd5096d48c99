/*
 * Builds the parameterised statements behind the final classification's posting rules, the anomaly
 * history and the chamber destination checks. Each function returns a Declaracao that pairs the
 * SQL text with the name and field type of each bind placeholder. Statements are only built here,
 * not run. The functions share no state, so they can be called in any order. A placeholder used
 * twice in one statement has a single entry in its parameter list.
 */
#include "station/core/ClassificacaoFinalSql.h"

// Statements of the posting rules, the anomaly history and the chamber destination check.
namespace mirvo::station::sql {

using db::FieldType;

// Reads the manual badge entry flag of the employee whose USERNAME matches. An unknown user gives
// no row, so the caller sees an empty result rather than a zero flag.
Declaracao Q_Funcionario()
{
    return {QStringLiteral("SELECT /*PRG #7415*/ PERMITE_DIGIT_MANUAL_CRACHA\n"
                           "  FROM MIRVO_RH.FUNCIONARIO\n"
                           " WHERE USERNAME = :USUARIO"),
            {{QStringLiteral("USUARIO"), FieldType::String}}};
}

// All five keys must match for a nomenclature id to come back, and any combination without a row
// gives an empty result. The ids are bound as Float, so whole-number ids travel as floating
// values.
Declaracao Q_BuscaNomenclaturaAbate()
{
    return {QStringLiteral("select id_nomenclatura_abate\n"
                           "  from MIRVO_PEC.NOMENCLATURA_ABATE\n"
                           " where codigo_empresa = :codigo_empresa\n"
                           "   and id_especie_gado = :id_especie_gado\n"
                           "   and id_idade = :id_idade\n"
                           "   and id_qualidade_carcaca = :id_qualidade_carcaca\n"
                           "   and id_classificacao_pesagem = :id_classificacao_pesagem"),
            {{QStringLiteral("codigo_empresa"), FieldType::Float},
             {QStringLiteral("id_especie_gado"), FieldType::Float},
             {QStringLiteral("id_idade"), FieldType::Float},
             {QStringLiteral("id_qualidade_carcaca"), FieldType::Float},
             {QStringLiteral("id_classificacao_pesagem"), FieldType::Float}}};
}

Declaracao Q_BuscaDIA()
{
    // Returns every DIA column plus the age in months from the birth date to now. MONTHS_BETWEEN
    // is fractional: born on 15 January and read on 15 July gives 6, while read on 30 July it
    // gives about 6.48.
    return {QStringLiteral("SELECT D.*,\n"
                           "       MONTHS_BETWEEN(SYSDATE,D.DATA_NASCIMENTO) IDADE_MESES\n"
                           "  FROM MIRVO_PEC.DIA D\n"
                           " WHERE ID_DIA = :ID_DIA"),
            {{QStringLiteral("ID_DIA"), FieldType::Float}}};
}

Declaracao Q_MotivoDesclassifica()
{
    // Returns a row only when the destination has an entry for the motive and the motive exists in
    // MOTIVO_DESCLASSIFICACAO as active. Through NVL, a null ATIVO counts as active. The
    // desclassifica flag comes from that entry and the sigla from the destination.
    return {QStringLiteral("SELECT dm.desclassifica, dm.motivo_desclassificacao , d.sigla\n"
                           "  FROM MIRVO_PEC.DESTINO_ABATE_MOTIVO dm,\n"
                           "       MIRVO_PEC.DESTINO_ABATE d,\n"
                           "       MIRVO_PEC.MOTIVO_DESCLASSIFICACAO m\n"
                           " WHERE dm.motivo_desclassificacao = :motivo_desclassificacao\n"
                           "   AND d.id_destino_abate = :id_destino_abate\n"
                           "   AND d.id_destino_abate = dm.id_destino_abate\n"
                           "   AND m.sigla = dm.motivo_desclassificacao\n"
                           "   AND NVL(M.ATIVO,1) = 1"),
            {{QStringLiteral("motivo_desclassificacao"), FieldType::String},
             {QStringLiteral("id_destino_abate"), FieldType::Float}}};
}

Declaracao Q_HistoricoAnomalia()
{
    // Returns every anomaly history row of the record, leaving out rows whose motive equals the
    // fixed code in the literal.
    return {QStringLiteral("SELECT *\n"
                           "  FROM MIRVO_PEC.HISTORICO_ANOMALIA\n"
                           " WHERE ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE\n"
                           "   AND MOTIVO_DESCLASSIFICACAO <> 'I#D.I.A.'"),
            {{QStringLiteral("ID_REGISTRO_ABATE"), FieldType::Float}}};
}

Declaracao Q_AuxiliarUpd()
{
    // The key comes from the sequence, so callers never bind it. A null control point or band is
    // stored as the NVL defaults, with the band defaulting to 'AB'.
    return {QStringLiteral(
                "INSERT INTO MIRVO_PEC.HISTORICO_ANOMALIA\n"
                "  (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, RESULTADO_CLASSIFICACAO,\n"
                "   MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE, BANDA)\n"
                "VALUES\n"
                "  (MIRVO_PEC.SQ_HISTORICO_ANOMALIA.NEXTVAL, :ID_REGISTRO_ABATE, :RESULTADO_CLASSIFICACAO,\n"
                "   :MOTIVO_DESCLASSIFICACAO, NVL(:PONTO_CONTROLE, 'CAL' ), NVL(:BANDA, 'AB'))"),
            {{QStringLiteral("ID_REGISTRO_ABATE"), FieldType::Float},
             {QStringLiteral("RESULTADO_CLASSIFICACAO"), FieldType::String},
             {QStringLiteral("MOTIVO_DESCLASSIFICACAO"), FieldType::String},
             {QStringLiteral("PONTO_CONTROLE"), FieldType::String},
             {QStringLiteral("BANDA"), FieldType::String}}};
}

// The genders of the species that allow the age range, and the species' genders without an age list
// (those allow every range). 0 in a parameter stands for any value. The casts give PostgreSQL the
// parameters' type inside DECODE.
Declaracao Q_ValidaIdadeGenero()
{
    // UNION removes duplicates across both halves. Example: species 0 and age 5 list every gender
    // with age 5 in its list, plus every gender with no age list. Species 3 and age 0 list all
    // genders of species 3, whatever their ages.
    return {
        QStringLiteral(
            "SELECT DISTINCT G.ID_GENERO\n"
            "  FROM MIRVO_PEC.GENERO G,\n"
            "       MIRVO_PEC.GENERO_IDADE GI,\n"
            "       MIRVO_PEC.IDADE I,\n"
            "       MIRVO_PEC.ESPECIE_GADO E\n"
            " WHERE GI.ID_GENERO = G.ID_GENERO\n"
            "   AND I.ID_IDADE = GI.ID_IDADE\n"
            "   AND E.ID_GENERO = G.ID_GENERO\n"
            "   AND E.ID_ESPECIE_GADO = DECODE (CAST(:ID_ESPECIE_GADO AS INTEGER) , 0 , E.ID_ESPECIE_GADO ,  "
            "CAST(:ID_ESPECIE_GADO AS INTEGER)  )\n"
            "   AND GI.ID_IDADE = DECODE (CAST(:ID_IDADE AS INTEGER), 0 , GI.ID_IDADE ,  CAST(:ID_IDADE AS "
            "INTEGER)  )\n"
            "UNION\n"
            "SELECT G.ID_GENERO\n"
            "  FROM MIRVO_PEC.GENERO G,\n"
            "       MIRVO_PEC.ESPECIE_GADO E\n"
            " WHERE E.ID_GENERO = G.ID_GENERO\n"
            "   AND E.ID_ESPECIE_GADO = DECODE (CAST(:ID_ESPECIE_GADO AS INTEGER) , 0 , E.ID_ESPECIE_GADO ,  "
            "CAST(:ID_ESPECIE_GADO AS INTEGER)  )\n"
            "   AND NOT EXISTS (SELECT 1 FROM MIRVO_PEC.GENERO_IDADE GI2 WHERE GI2.ID_GENERO = G.ID_GENERO)"),
        {{QStringLiteral("ID_ESPECIE_GADO"), FieldType::Float},
         {QStringLiteral("ID_IDADE"), FieldType::Float}}};
}

// A row when the chamber of the address is not released: its latest opening of another slaughter date
// is still locked.
Declaracao Q_ValidaCamaraLiberada()
{
    // The subquery takes the chamber's latest opening on any date other than :DATA_ABATE. Example:
    // there is a locked opening on day 1 and an opening on day 2, the date asked. Day 1 is then
    // the latest other opening, and its lock returns the chamber description. A chamber with no
    // other opening gives a null max, so no row comes back.
    return {QStringLiteral(" SELECT ca.descricao\n"
                           "   FROM MIRVO_MAT.CAMARA ca,\n"
                           "        MIRVO_MAT.ENDERECO_ALMOXARIFADO E,\n"
                           "        MIRVO_PEC.HISTORICO_ABERTURA_CAMARA C\n"
                           "  WHERE E.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO_ALMOXARIFADO \n"
                           "    and ca.id_camara  = E.ID_CAMARA\n"
                           "    and c.id_camara   = ca.id_camara\n"
                           "    and c.liberada    = 0\n"
                           "    and c.data_abate  = (select max(c2.data_abate)\n"
                           "                           from MIRVO_PEC.HISTORICO_ABERTURA_CAMARA c2\n"
                           "                          where c2.id_camara = ca.id_camara\n"
                           "                            and c2.data_abate <> :DATA_ABATE )"),
            {{QStringLiteral("id_endereco_almoxarifado"), FieldType::Float},
             {QStringLiteral("data_abate"), FieldType::DateTime}}};
}

// The active producing destination of the smallest priority among the destinations of the other records
// of the date stored at the address (side A through the first address, side B through the second), with
// the number of sides of that date and address whose destination is set, the record's own included.
Declaracao Q_BuscaMenorPrioridadeCamara()
{
    // Through the CASE, MIN skips the record's own sides, while COUNT counts every side with a
    // non-null destination, the record's own included. Example: this record has priority 3 and
    // another record at the address has priority 1, giving menor_prioridade 1 and qtde 2. When no
    // other record has a destination, the minimum is null, the equality fails and no row returns.
    // Two active producing destinations with the same priority return two rows, ordered by id.
    return {
        QStringLiteral(
            "SELECT d.prioridade, d.sigla, d.descricao, q.qtde_registro_camara\n"
            "  FROM MIRVO_PEC.DESTINO_ABATE d,\n"
            "       (SELECT MIN(CASE WHEN l.id_registro_abate <> :id_registro_abate THEN dl.prioridade END)"
            " menor_prioridade,\n"
            "               COUNT(l.id_destino_abate) qtde_registro_camara\n"
            "          FROM (SELECT r.id_registro_abate, r.procedencia_classfinal id_destino_abate\n"
            "                  FROM MIRVO_PEC.REGISTRO_ABATE r\n"
            "                  JOIN MIRVO_MAT.ENDERECO_ALMOXARIFADO e\n"
            "                    ON e.id_endereco_almoxarifado = r.id_endereco_almoxarifado\n"
            "                  JOIN MIRVO_MAT.CAMARA ca ON ca.id_camara = e.id_camara\n"
            "                 WHERE r.data_abate = :DATA_ABATE\n"
            "                   AND r.id_endereco_almoxarifado = :id_endereco_almoxarifado\n"
            "                UNION ALL\n"
            "                SELECT r.id_registro_abate, r.procedencia_classfinal_b id_destino_abate\n"
            "                  FROM MIRVO_PEC.REGISTRO_ABATE r\n"
            "                  JOIN MIRVO_MAT.ENDERECO_ALMOXARIFADO e\n"
            "                    ON e.id_endereco_almoxarifado = r.id_endereco_almoxarifado_b\n"
            "                  JOIN MIRVO_MAT.CAMARA ca ON ca.id_camara = e.id_camara\n"
            "                 WHERE r.data_abate = :DATA_ABATE\n"
            "                   AND r.id_endereco_almoxarifado_b = :id_endereco_almoxarifado) l\n"
            "          LEFT JOIN MIRVO_PEC.DESTINO_ABATE dl ON dl.id_destino_abate = l.id_destino_abate) q\n"
            " where d.ativo = 1\n"
            "   and d.tipo_destino = 'P'\n"
            "   and d.prioridade = q.menor_prioridade\n"
            " order by d.id_destino_abate"),
        {{QStringLiteral("DATA_ABATE"), FieldType::DateTime},
         {QStringLiteral("id_endereco_almoxarifado"), FieldType::Float},
         {QStringLiteral("id_registro_abate"), FieldType::Float}}};
}

Declaracao Q_ProcedenciaRebaixada()
{
    // The package function picks the destination id from the address's chamber, the date and the
    // band. An unknown address or a null result matches no destination and returns no row.
    return {QStringLiteral("SELECT  d.descricao , d.prioridade, d.sigla\n"
                           "  FROM MIRVO_PEC.DESTINO_ABATE d\n"
                           " WHERE d.id_destino_abate =\n"
                           "       (SELECT mirvo_pec.pkg_historico_anomalia.procedencia_rebaixada_camara( "
                           "e.id_camara, :data_abate, :banda)\n"
                           "          FROM MIRVO_MAT.ENDERECO_ALMOXARIFADO e\n"
                           "         WHERE id_endereco_almoxarifado = :id_endereco_almoxarifado)"),
            {{QStringLiteral("data_abate"), FieldType::DateTime},
             {QStringLiteral("banda"), FieldType::String},
             {QStringLiteral("id_endereco_almoxarifado"), FieldType::Float}}};
}

Declaracao Q_DestinoOrigem()
{
    // Returns the priority, sigla and description of one destination, and no row for an unknown
    // id.
    return {QStringLiteral("SELECT d.prioridade, d.sigla, d.descricao\n"
                           "  FROM MIRVO_PEC.DESTINO_ABATE d\n"
                           " where d.id_destino_abate = :id_destino_abate"),
            {{QStringLiteral("id_destino_abate"), FieldType::Float}}};
}

} // namespace mirvo::station::sql
