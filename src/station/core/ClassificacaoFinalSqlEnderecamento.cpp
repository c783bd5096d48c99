/*
 * Builds the statements that the address rules, the weighing link and the weighing update run.
 * Each one is text plus the types of its named parameters. Nothing here touches the database:
 * every function returns a new Declaracao, which the caller passes to prepara or
 * aplicaTiposParametros before binding values. The Trava statements carry no lock of their own, so
 * they only lock once the caller appends its dialect's row-lock suffix. PesagemLivre and
 * PesagemTomada share one rule for when a weighing counts as taken, so a weighing picked by the
 * first can be checked again by the second after it is locked.
 */
#include "station/core/ClassificacaoFinalSql.h"

// Statements of the address rules, the weighing link and the weighing update.
namespace mirvo::station::sql {

using db::FieldType;

// Yields rows only for an address whose situation is 'B' and that has at least one history entry
// of type 'B' whose reason exists. An address that is not blocked gives an empty result. The
// derived table X keeps the descending date order, so the first row read is the newest entry.
Declaracao EnderecoBloqueado()
{
    // The newest blocking entry first; the caller reads one row.
    return {
        QStringLiteral("SELECT * FROM (SELECT MB.DESCRICAO, H.OBSERVACAO MOTIVO_BLOQUEIO, H.DATA, H.TIPO\n"
                       "  FROM MIRVO_MAT.ENDERECO_ALMOXARIFADO E\n"
                       " INNER JOIN MIRVO_MAT.HISTORICO_BLOQUEIO_ENDERECO H\n"
                       "    ON H.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO AND H.TIPO = 'B'\n"
                       " INNER JOIN MIRVO_MAT.MOTIVO_BLOQUEIO_ENDERECO MB\n"
                       "    ON MB.ID_MOTIVO_BLOQUEIO_ENDERECO = H.ID_MOTIVO_BLOQUEIO_ENDERECO\n"
                       " WHERE E.SITUACAO = 'B'\n"
                       "   AND E.ID_ENDERECO_ALMOXARIFADO = :id_endereco_almoxarifado\n"
                       " ORDER BY H.DATA DESC) X"),
        {{QStringLiteral("id_endereco_almoxarifado"), FieldType::Float}}};
}

// MODO_CLASSIFICACAO_FINAL picks which of the two counts is computed; the other reads 0. Example
// in mode 0 with band classification on, 10 positions, and 3 A halves plus 2 B halves stored:
// TRUNC(5 / 2.0) = 2, so NUMERO_POSICOES_DISPONIVEL = 8. With band classification off, the B count
// is 0 and the sum is divided by 1.0. In the other modes only label positions count that are of
// type G or untyped, slaughtered in the last 30 days and not released for exit. An inactive or
// unknown address gives no row.
Declaracao CapacidadeEndereco()
{
    // Label positions count in the modes that weigh first, unweighed classified records otherwise; two
    // halves make one piece and an unpaired half counts nothing.
    return {QStringLiteral(
                R"sql(SELECT X.*,
       X.NUMERO_POSICOES - (X.QUANTIDADE_ENDERECADA + X.QTDE_ENDERECADA) NUMERO_POSICOES_DISPONIVEL
  FROM (SELECT E.ID_ENDERECO_ALMOXARIFADO, E.DESCRICAO, E.ID_CAMARA, E.CODIGO_ALMOXARIFADO, E.BUSCA,
               E.ALOCADO, E.TIPO_ENDERECO, E.NUMERO_POSICOES, E.SITUACAO, E.ATIVO,
               NVL(E.MODO_ARMAZENAGEM, 'C') MODO_ARMAZENAGEM,
               NVL(E.PERMITE_MISTURAR_PRODUTOS, 1) PERMITE_MISTURAR_PRODUTOS,
               CASE WHEN :MODO_CLASSIFICACAO_FINAL <> 0 THEN
                 (SELECT COUNT(1)
                    FROM MIRVO_PEC.REGISTRO_ABATE R
                   INNER JOIN MIRVO.V_POSICAO_ETIQUETA P ON R.ID_CARCACA_PESAGEM = P.ID
                   WHERE R.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO
                     AND NVL(P.TIPO, 'G') = 'G'
                     AND P.DATA_ABATE >= MIRVO_ADD_DAYS(TRUNC(SYSDATE), -30)
                     AND NVL(P.LIBERADO_SAIDA,0) = 0)
               ELSE 0 END QUANTIDADE_ENDERECADA,
               CASE WHEN :MODO_CLASSIFICACAO_FINAL = 0 THEN
                 TRUNC(((SELECT COUNT(1)
                           FROM MIRVO_PEC.REGISTRO_ABATE R
                          WHERE R.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO
                            AND R.CLASSIFICADO = 1
                            AND NVL(R.ID_CARCACA_PESAGEM, 0) = 0) +
                        (SELECT COUNT(1)
                           FROM MIRVO_PEC.REGISTRO_ABATE R
                          WHERE R.ID_ENDERECO_ALMOXARIFADO_B = E.ID_ENDERECO_ALMOXARIFADO
                            AND R.CLASSIFICADO = 1
                            AND NVL(R.ID_CARCACA_PESAGEM, 0) = 0
                            AND :UTILIZA_DESCLASSIFICACAO_BANDA = 1))
                       / DECODE(:UTILIZA_DESCLASSIFICACAO_BANDA, 1, 2.0, 1.0))
               ELSE 0 END QTDE_ENDERECADA
          FROM MIRVO_MAT.ENDERECO_ALMOXARIFADO E
         WHERE E.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO
           AND E.ATIVO = 1) X)sql"),
            {{QStringLiteral("ID_ENDERECO"), FieldType::Float},
             {QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), FieldType::Integer},
             {QStringLiteral("MODO_CLASSIFICACAO_FINAL"), FieldType::Integer}}};
}

// The LEFT JOIN keeps a species that has no product; its SEQUENCIAL_PRODUTO then reads 0. An
// unknown species gives no row. The description is built as "id - description".
Declaracao ProdutoEspecie()
{
    return {
        QStringLiteral("SELECT NVL(PR.SEQUENCIAL_PRODUTO,0)SEQUENCIAL_PRODUTO,\n"
                       "       EG.ID_ESPECIE_GADO||' - '||EG.DESCRICAO DESCRICAO_ESPECIE_GADO\n"
                       "  FROM MIRVO_PEC.ESPECIE_GADO EG\n"
                       "  LEFT JOIN MIRVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = EG.SEQUENCIAL_PRODUTO\n"
                       " WHERE EG.ID_ESPECIE_GADO = :ID_ESPECIE_GADO"),
        {{QStringLiteral("ID_ESPECIE_GADO"), FieldType::Float}}};
}

// Each branch groups by product and counts only at active addresses with PERMITE_MISTURAR_PRODUTOS
// = 0, so an address that allows mixing returns nothing. The outer filter drops groups whose
// product equals that of the species being read (0 when the species has none), so every row left
// is a product that would be mixed in. The last two branches apply only with band classification
// on: they pair band A's flag with PESO1 and band B's flag with PESO2 of the linked weighing.
Declaracao MisturaProdutos()
{
    // Pieces of other products stored at an address that takes one product only: unweighed classified
    // records by their species, weighed halves still unweighed on the other side by the weighing's species.
    return {QStringLiteral(
                R"sql(SELECT TMP.*
  FROM (SELECT B.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO, B.QUANTIDADE_ENDERECADA,
               NVL((SELECT EL.SEQUENCIAL_PRODUTO FROM MIRVO_PEC.ESPECIE_GADO EL
                     WHERE EL.ID_ESPECIE_GADO = :ID_ESPECIE_GADO), 0) SEQUENCIAL_PRODUTO_LEITURA
          FROM (SELECT EG.SEQUENCIAL_PRODUTO, COUNT(1) QUANTIDADE_ENDERECADA
                  FROM MIRVO_PEC.REGISTRO_ABATE R
                 INNER JOIN MIRVO_MAT.ENDERECO_ALMOXARIFADO E
                    ON E.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO
                 INNER JOIN MIRVO_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = R.ID_ESPECIE
                 WHERE E.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO_ALMOXARIFADO
                   AND E.ATIVO = 1 AND E.PERMITE_MISTURAR_PRODUTOS = 0
                   AND R.CLASSIFICADO = 1 AND NVL(R.ID_CARCACA_PESAGEM, 0) = 0
                   AND :UTILIZA_DESCLASSIFICACAO_BANDA = 0
                 GROUP BY EG.SEQUENCIAL_PRODUTO
                UNION ALL
                SELECT EG.SEQUENCIAL_PRODUTO, COUNT(1) QUANTIDADE_ENDERECADA
                  FROM MIRVO_PEC.REGISTRO_ABATE R
                 INNER JOIN MIRVO_MAT.ENDERECO_ALMOXARIFADO E
                    ON E.ID_ENDERECO_ALMOXARIFADO = R.ID_ENDERECO_ALMOXARIFADO
                 INNER JOIN MIRVO_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = R.ID_ESPECIE
                 WHERE E.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO_ALMOXARIFADO
                   AND E.ATIVO = 1 AND E.PERMITE_MISTURAR_PRODUTOS = 0
                   AND R.CLASSIFICADO = 1 AND NVL(R.ID_CARCACA_PESAGEM, 0) = 0
                 GROUP BY EG.SEQUENCIAL_PRODUTO
                UNION ALL
                SELECT EG.SEQUENCIAL_PRODUTO, COUNT(1) QUANTIDADE_ENDERECADA
                  FROM MIRVO_PEC.REGISTRO_ABATE R
                 INNER JOIN MIRVO_PEC.CARCACA_PESAGEM C ON C.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM
                 INNER JOIN MIRVO_MAT.ENDERECO_ALMOXARIFADO E
                    ON E.ID_ENDERECO_ALMOXARIFADO = C.ID_ENDERECO_ALMOXARIFADO
                 INNER JOIN MIRVO_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO
                 WHERE E.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO_ALMOXARIFADO
                   AND E.ATIVO = 1 AND E.PERMITE_MISTURAR_PRODUTOS = 0
                   AND R.CLASSIFICADO = 1 AND NVL(C.PESO1, 0) = 0
                   AND :UTILIZA_DESCLASSIFICACAO_BANDA = 1
                 GROUP BY EG.SEQUENCIAL_PRODUTO
                UNION ALL
                SELECT EG.SEQUENCIAL_PRODUTO, COUNT(1) QUANTIDADE_ENDERECADA
                  FROM MIRVO_PEC.REGISTRO_ABATE R
                 INNER JOIN MIRVO_PEC.CARCACA_PESAGEM C ON C.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM
                 INNER JOIN MIRVO_MAT.ENDERECO_ALMOXARIFADO E
                    ON E.ID_ENDERECO_ALMOXARIFADO = C.ID_ENDERECO_ALMOXARIFADO
                 INNER JOIN MIRVO_PEC.ESPECIE_GADO EG ON EG.ID_ESPECIE_GADO = C.ID_ESPECIE_GADO
                 WHERE E.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO_ALMOXARIFADO
                   AND E.ATIVO = 1 AND E.PERMITE_MISTURAR_PRODUTOS = 0
                   AND R.CLASSIFICADO_BANDA_B = 1 AND NVL(C.PESO2, 0) = 0
                   AND :UTILIZA_DESCLASSIFICACAO_BANDA = 1
                 GROUP BY EG.SEQUENCIAL_PRODUTO) B
          LEFT JOIN MIRVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = B.SEQUENCIAL_PRODUTO) TMP
 WHERE TMP.SEQUENCIAL_PRODUTO <> TMP.SEQUENCIAL_PRODUTO_LEITURA)sql"),
            {{QStringLiteral("ID_ESPECIE_GADO"), FieldType::Float},
             {QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), FieldType::Float},
             {QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), FieldType::Integer}}};
}

// Selects only the key. Its use is the row lock the caller appends, which holds this address row
// until the transaction ends, so other sessions locking the same address wait for it.
Declaracao TravaEndereco()
{
    return {QStringLiteral("SELECT E.ID_ENDERECO_ALMOXARIFADO FROM MIRVO_MAT.ENDERECO_ALMOXARIFADO E\n"
                           " WHERE E.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO_ALMOXARIFADO"),
            {{QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), FieldType::Float}}};
}

// NVL turns unset flags into 0, so the caller can compare both flags with 1 without null checks.
// An unknown record gives no row.
Declaracao TravaRegistro()
{
    return {QStringLiteral("SELECT NVL(R.CLASSIFICADO, 0) CLASSIFICADO, NVL(R.CLASSIFICADO_BANDA_B, 0) "
                           "CLASSIFICADO_BANDA_B\n"
                           "  FROM MIRVO_PEC.REGISTRO_ABATE R\n"
                           " WHERE R.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE"),
            {{QStringLiteral("ID_REGISTRO_ABATE"), FieldType::Float}}};
}

// Locks the chamber that owns the given address, found through the address row. For an unknown
// address the subquery yields null and no chamber row is returned.
Declaracao TravaCamara()
{
    return {QStringLiteral(
                "SELECT CA.ID_CAMARA FROM MIRVO_MAT.CAMARA CA\n"
                " WHERE CA.ID_CAMARA = (SELECT E.ID_CAMARA FROM MIRVO_MAT.ENDERECO_ALMOXARIFADO E\n"
                "                        WHERE E.ID_ENDERECO_ALMOXARIFADO = :ID_ENDERECO_ALMOXARIFADO)"),
            {{QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), FieldType::Float}}};
}

// A weighing qualifies when it belongs to the lot and came from a scale terminal of the company
// whose TERMINAL_DIF equals the one set for this computer. It must also not have been weighed at
// DIF location 'D' or 'B'; a null location counts as 'A'.
Declaracao PesagemLivre(bool porBanda)
{
    QString texto = QStringLiteral(
        "SELECT C.ID_CARCACA_PESAGEM, C.ID_CLASSIFICACAO_PESAGEM, C.NOME_TERMINAL, C.PESO1, C.PESO2,\n"
        "       NVL(P.TERMINAL_DIF,0) TERMINAL_DIF, C.ID_ENDERECO_ALMOXARIFADO, "
        "C.ID_ENDERECO_ALMOXARIFADO_B\n"
        "  FROM MIRVO_PEC.CARCACA_PESAGEM C, MIRVO_PCP.PARAMETRO_BALANCA P\n"
        " WHERE C.ID_LOTE_ABATE  = :ID_LOTE_ABATE\n"
        "   AND C.NOME_TERMINAL  = P.ESTACAO\n"
        "   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "   AND NVL(C.LOCAL_PESAGEM_DIF, 'A') NOT IN ('D', 'B' )\n"
        "   AND EXISTS (SELECT 1 FROM MIRVO_PCP.PARAMETRO_BALANCA P1\n"
        "                WHERE P1.ESTACAO        = :NOME_COMPUTADOR\n"
        "                  AND P1.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
        "                  AND P1.TERMINAL_DIF   = P.TERMINAL_DIF)\n"
        "   AND NOT EXISTS (SELECT 1 FROM MIRVO_PEC.REGISTRO_ABATE R\n"
        "                    WHERE R.ID_CARCACA_PESAGEM = C.ID_CARCACA_PESAGEM");
    // Each name appears once even where the text uses it twice, because the types are applied by
    // name.
    QList<QPair<QString, FieldType>> tipos{{QStringLiteral("ID_LOTE_ABATE"), FieldType::Float},
                                           {QStringLiteral("CODIGO_EMPRESA"), FieldType::Float},
                                           {QStringLiteral("NOME_COMPUTADOR"), FieldType::String}};
    // The band clause goes inside the NOT EXISTS subquery, which is still open. With banda 'A' any
    // record linked to the weighing takes it; with 'B' only a record whose band B is classified
    // does.
    if (porBanda) {
        texto += QStringLiteral(
            "\n                      and ( ( (:banda = 'B')  AND (NVL(R.CLASSIFICADO_BANDA_B,0) = 1) )"
            "\n                          OR (:banda = 'A')    )");
        tipos.append({QStringLiteral("banda"), FieldType::String});
    }
    // Closes the NOT EXISTS subquery opened in the base text. The ascending key puts the oldest
    // free weighing first, so reading the first row picks the earliest one.
    texto += QStringLiteral(")\n ORDER BY C.ID_CARCACA_PESAGEM");
    return {texto, tipos};
}

Declaracao PesagemTomada(bool porBanda)
{
    // The same taker rule as the link, read again once the weighing is locked.
    QString texto = QStringLiteral("SELECT COUNT(1) FROM MIRVO_PEC.REGISTRO_ABATE R\n"
                                   " WHERE R.ID_CARCACA_PESAGEM = :ID_CARCACA_PESAGEM");
    // A count above 0 means some record already holds the weighing under the band rule.
    QList<QPair<QString, FieldType>> tipos{{QStringLiteral("ID_CARCACA_PESAGEM"), FieldType::Float}};
    // Same band clause as PesagemLivre, appended straight to the WHERE because here there is no
    // subquery to close.
    if (porBanda) {
        texto += QStringLiteral("\n   and ( ( (:banda = 'B')  AND (NVL(R.CLASSIFICADO_BANDA_B,0) = 1) )"
                                "\n      OR (:banda = 'A')    )");
        tipos.append({QStringLiteral("banda"), FieldType::String});
    }
    return {texto, tipos};
}

// Adds the two weights of one weighing. The column name peso_total matches the parameter name that
// ClassePeso takes.
Declaracao PesoTotal()
{
    return {QStringLiteral(" Select c.peso1+c.peso2 peso_total\n"
                           "   from mirvo_pec.carcaca_pesagem c\n"
                           "  where id_carcaca_pesagem = :id_carcaca_pesagem"),
            {{QStringLiteral("id_carcaca_pesagem"), FieldType::Float}}};
}

// BETWEEN includes both limits, so with ranges 200–250 and 250.01–300 a total of 250 falls into
// the first. Only active classes of the given species and company are searched; a total outside
// every range gives no row.
Declaracao ClassePeso()
{
    return {QStringLiteral(" Select c.id_classificacao_pesagem\n"
                           "   from mirvo_pec.classificacao_pesagem c\n"
                           "  where :peso_total between c.peso_inicial and c.peso_final\n"
                           "    and c.ativo = 1\n"
                           "    and c.id_especie_gado = :id_especie_gado\n"
                           "    and c.codigo_empresa = :codigo_empresa"),
            {{QStringLiteral("peso_total"), FieldType::Float},
             {QStringLiteral("id_especie_gado"), FieldType::Float},
             {QStringLiteral("codigo_empresa"), FieldType::Float}}};
}

// Band 'A' or 'AB' replaces the A typification and address. Band 'B' keeps them and sets the B
// columns from the given values instead. For any other band the B columns take the A columns'
// values as they stood before the update, since every SET expression reads the old row. Passing 0
// for ID_CLASSIFICACAO or CODIGO_ALMOXARIFADO keeps the stored value. Species, carcass
// typification, quality and age are overwritten for every band.
Declaracao AtualizaPesagem()
{
    // One UPDATE: the anonymous block around it added nothing.
    return {
        QStringLiteral("UPDATE mirvo_pec.carcaca_pesagem\n"
                       "   SET ID_ESPECIE_GADO = :ID_ESPECIE_GADO,\n"
                       "       ID_TIPIFICACAO_GADO = DECODE( :BANDA , 'A', :ID_TIPIFICACAO_GADO , "
                       "'AB',:ID_TIPIFICACAO_GADO, ID_TIPIFICACAO_GADO  ),\n"
                       "       ID_TIPIFICACAO_CARCACA = :ID_TIPIFICACAO_CARCACA,\n"
                       "       ID_QUALIDADE_CARCACA = :ID_QUALIDADE_CARCACA,\n"
                       "       ID_ENDERECO_ALMOXARIFADO = DECODE( :BANDA , 'A', :ID_ENDERECO_ALMOXARIFADO , "
                       "'AB',:ID_ENDERECO_ALMOXARIFADO, ID_ENDERECO_ALMOXARIFADO  ),\n"
                       "       ID_CLASSIFICACAO_PESAGEM = "
                       "DECODE(:ID_CLASSIFICACAO,0,ID_CLASSIFICACAO_PESAGEM,:ID_CLASSIFICACAO),\n"
                       "       CODIGO_ALMOXARIFADO = DECODE(:CODIGO_ALMOXARIFADO ,0 ,CODIGO_ALMOXARIFADO "
                       ",:CODIGO_ALMOXARIFADO ),\n"
                       "       ID_IDADE = :ID_IDADE,\n"
                       "       ID_ENDERECO_ALMOXARIFADO_B = DECODE( :BANDA , 'B', "
                       ":ID_ENDERECO_ALMOXARIFADO_B , ID_ENDERECO_ALMOXARIFADO  ),\n"
                       "       ID_TIPIFICACAO_GADO_B = DECODE( :BANDA , 'B', :ID_TIPIFICACAO_GADO_B , "
                       "ID_TIPIFICACAO_GADO  )\n"
                       " WHERE id_carcaca_pesagem = :id_carcaca_pesagem"),
        {{QStringLiteral("ID_ESPECIE_GADO"), FieldType::Float},
         {QStringLiteral("BANDA"), FieldType::String},
         {QStringLiteral("ID_TIPIFICACAO_GADO"), FieldType::Float},
         {QStringLiteral("ID_TIPIFICACAO_CARCACA"), FieldType::Float},
         {QStringLiteral("ID_QUALIDADE_CARCACA"), FieldType::Float},
         {QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), FieldType::Float},
         {QStringLiteral("ID_CLASSIFICACAO"), FieldType::Float},
         {QStringLiteral("CODIGO_ALMOXARIFADO"), FieldType::Float},
         {QStringLiteral("ID_IDADE"), FieldType::Float},
         {QStringLiteral("ID_ENDERECO_ALMOXARIFADO_B"), FieldType::Float},
         {QStringLiteral("ID_TIPIFICACAO_GADO_B"), FieldType::Float},
         {QStringLiteral("id_carcaca_pesagem"), FieldType::Float}}};
}

// ID_RACA is bound as Integer, while the other keys in these statements go as Float. An unknown
// breed gives no row.
Declaracao ControlaClassificacaoRaca()
{
    return {QStringLiteral(" SELECT R.CONTROLA_CLASSIFICACAO_RACA \n"
                           "   FROM MIRVO_PEC.RACA R \n"
                           " WHERE R.ID_RACA = :ID_RACA "),
            {{QStringLiteral("ID_RACA"), FieldType::Integer}}};
}

// Removes every anomaly history row of the record that has that reason text. When no such row
// exists, the DELETE simply affects nothing.
Declaracao ExcluiHistoricoMotivo()
{
    return {QStringLiteral("DELETE FROM MIRVO_PEC.HISTORICO_ANOMALIA\n"
                           "WHERE ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE\n"
                           "AND MOTIVO_DESCLASSIFICACAO = :MOTIVO"),
            {{QStringLiteral("ID_REGISTRO_ABATE"), FieldType::Float},
             {QStringLiteral("MOTIVO"), FieldType::String}}};
}

} // namespace mirvo::station::sql
