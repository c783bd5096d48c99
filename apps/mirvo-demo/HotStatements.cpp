/*
 * Gathers the station's most frequent statements, with parameter values taken from the live
 * database, for the explain report. hotStatements first reads the server's current date, then
 * looks up today's highest badge and lot for the company and its lowest storage address. If any of
 * these is missing it stops with an error telling the user to build the plant. It then pairs each
 * statement text with a name, a description and its parameters. Most texts come from the station's
 * SQL definitions; the weighing-link query is the one kept in this file.
 */
#include "HotStatements.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "station/core/ClassificacaoFinalSql.h"

#include <QDateTime>

namespace mirvo::demo {

namespace {

// The oldest weighing of the lot that no classified record has taken yet, at this workstation's DIF group.
const char* const kVinculoPesagem =
    R"sql(SELECT C.ID_CARCACA_PESAGEM, C.ID_CLASSIFICACAO_PESAGEM, C.NOME_TERMINAL, C.PESO1, C.PESO2,
       NVL(P.TERMINAL_DIF,0) TERMINAL_DIF, C.ID_ENDERECO_ALMOXARIFADO, C.ID_ENDERECO_ALMOXARIFADO_B
  FROM MIRVO_PEC.CARCACA_PESAGEM C
 INNER JOIN MIRVO_PCP.PARAMETRO_BALANCA P ON C.NOME_TERMINAL  = P.ESTACAO
 WHERE C.ID_LOTE_ABATE  = :ID_LOTE_ABATE
   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND NVL(C.LOCAL_PESAGEM_DIF, 'A') NOT IN ('D', 'B' )
   AND EXISTS (SELECT 1 FROM MIRVO_PCP.PARAMETRO_BALANCA P1
                WHERE P1.ESTACAO        = :NOME_COMPUTADOR
                  AND P1.CODIGO_EMPRESA = P.CODIGO_EMPRESA
                  AND P1.TERMINAL_DIF   = P.TERMINAL_DIF)
   AND NOT EXISTS (SELECT 1 FROM MIRVO_PEC.REGISTRO_ABATE R
                    WHERE R.ID_CARCACA_PESAGEM = C.ID_CARCACA_PESAGEM
                      and ( ( (:banda = 'B')  AND (NVL(R.CLASSIFICADO_BANDA_B,0) = 1) )
                            OR (:banda = 'A')    ))
 ORDER BY C.ID_CARCACA_PESAGEM)sql";

// Runs a statement with its named parameters and returns the single value, or a null QVariant when
// there is none; hotStatements uses that null to detect a missing slaughter day.
QVariant first(db::Connection& connection, const QString& sql, const QVariantMap& parameters = {})
{
    db::SqlStatement q(connection, sql);
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
        q.setParameter(it.key(), it.value());
    return q.scalar().value_or(QVariant());
}

} // namespace

std::vector<HotStatement> hotStatements(db::Connection& connection, qint64 company,
                                        const QString& workstation)
{
    // Today is the database server's date, so the parameters follow the server's day whatever the
    // client clock says.
    const QDate today = first(connection, QStringLiteral("SELECT SYSDATE FROM DUAL")).toDateTime().date();
    // The lookups bind the company as an integer, while most statements below receive it as a
    // double.
    const QVariantMap ofToday{{QStringLiteral("DATA_ABATE"), today},
                              {QStringLiteral("CODIGO_EMPRESA"), company}};
    // Today's highest badge and lot stand for a real record to look statements up with.
    const QVariant badge = first(connection,
                                 QStringLiteral("SELECT MAX(R.CRACHA) FROM MIRVO_PEC.REGISTRO_ABATE R "
                                                "WHERE R.DATA_ABATE = :DATA_ABATE AND R.CODIGO_EMPRESA = "
                                                ":CODIGO_EMPRESA"),
                                 ofToday);
    const QVariant lot = first(connection,
                               QStringLiteral("SELECT MAX(R.ID_LOTE_ABATE) FROM MIRVO_PEC.REGISTRO_ABATE R "
                                              "WHERE R.DATA_ABATE = :DATA_ABATE AND R.CODIGO_EMPRESA = "
                                              ":CODIGO_EMPRESA"),
                               ofToday);
    // The lowest address across the company's warehouses is the one the address statements are
    // explained for.
    const QVariant address =
        first(connection,
              QStringLiteral("SELECT MIN(E.ID_ENDERECO_ALMOXARIFADO) FROM "
                             "MIRVO_MAT.ENDERECO_ALMOXARIFADO E INNER JOIN "
                             "MIRVO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = "
                             "E.CODIGO_ALMOXARIFADO WHERE A.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
              {{QStringLiteral("CODIGO_EMPRESA"), company}});
    // MAX and MIN return a single null row when nothing matches, so a null here means no record
    // today or no address for the company.
    if (badge.isNull() || lot.isNull() || address.isNull())
        throw Error(QStringLiteral("O banco não tem abate de hoje da empresa %1: crie a planta com "
                                   "\"mirvo-demo build\".")
                        .arg(company));
    // Only the first four characters are bound, e.g. badge "12345678" gives "1234", because
    // Q_Registro finds records by badge prefix.
    const QString badgePrefix = badge.toString().left(4);

    // CLASSIFICADO_DIF 0 is shared by the three daily lists that use this map.
    const QVariantMap ofTheDay{{QStringLiteral("DATA_ABATE"), today},
                               {QStringLiteral("CODIGO_EMPRESA"), static_cast<double>(company)},
                               {QStringLiteral("CLASSIFICADO_DIF"), 0}};
    // The two summaries name their parameters with a P prefix, unlike the other statements.
    const QVariantMap summary{{QStringLiteral("PCODIGOEMPRESA"), static_cast<double>(company)},
                              {QStringLiteral("PDATAABATE"), today}};
    namespace sql = station::sql;
    // CapacidadeEndereco appears twice, with MODO_CLASSIFICACAO_FINAL 1 and 0, so the plan for
    // each mode is shown. The weighing link asks for band A with the lot found above. With band A
    // its NOT EXISTS drops any weighing already taken by a record; with band B it drops only those
    // whose record has band B classified. Weighings marked D or B are always skipped.
    return {
        {QStringLiteral("Q_Registro"),
         QStringLiteral("registro a classificar por prefixo do crachá, data, banda e empresa"),
         sql::Q_Registro().texto,
         {{QStringLiteral("DATA_ABATE"), today},
          {QStringLiteral("BANDA"), QStringLiteral("A")},
          {QStringLiteral("CRACHA"), badgePrefix},
          {QStringLiteral("CODIGO_EMPRESA"), static_cast<double>(company)}}},
        {QStringLiteral("Q_Endereco"),
         QStringLiteral("endereços com vaga na data de abate"),
         sql::Q_Endereco().texto,
         {{QStringLiteral("DATA_ABATE"), today},
          {QStringLiteral("CODIGO_EMPRESA"), static_cast<double>(company)}}},
        {QStringLiteral("Q_Camara"),
         QStringLiteral("resumo da câmara de um endereço"),
         sql::Q_Camara().texto,
         {{QStringLiteral("DATA_ABATE"), today},
          {QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), 1},
          {QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), address.toDouble()}}},
        {QStringLiteral("Capacidade do endereço (etiquetas)"),
         QStringLiteral("peças com posição de etiqueta dos últimos 30 dias no endereço"),
         sql::CapacidadeEndereco().texto,
         {{QStringLiteral("ID_ENDERECO"), address.toDouble()},
          {QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), 1},
          {QStringLiteral("MODO_CLASSIFICACAO_FINAL"), 1}}},
        {QStringLiteral("Capacidade do endereço (sem pesagem)"),
         QStringLiteral("bandas classificadas e não pesadas no endereço"),
         sql::CapacidadeEndereco().texto,
         {{QStringLiteral("ID_ENDERECO"), address.toDouble()},
          {QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), 1},
          {QStringLiteral("MODO_CLASSIFICACAO_FINAL"), 0}}},
        {QStringLiteral("Mistura de produtos"),
         QStringLiteral("peças de outro produto num endereço de um produto só"),
         sql::MisturaProdutos().texto,
         {{QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), address.toDouble()},
          {QStringLiteral("ID_ESPECIE_GADO"), 1},
          {QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), 1}}},
        {QStringLiteral("Q_CarcacasClassificadas"),
         QStringLiteral("bandas classificadas e ainda não pesadas"), sql::Q_CarcacasClassificadas().texto,
         ofTheDay},
        {QStringLiteral("Q_UltimaCaracaPesada"), QStringLiteral("última banda classificada e já pesada"),
         sql::Q_UltimaCaracaPesada().texto, ofTheDay},
        {QStringLiteral("Q_UltimaClassificacao"), QStringLiteral("última sequência classificada do dia"),
         sql::Q_UltimaClassificacao().texto, ofTheDay},
        {QStringLiteral("Q_Classificados"), QStringLiteral("resumo dos classificados por lote e gênero"),
         sql::Q_Classificados().texto, summary},
        {QStringLiteral("Q_AClassificar"),
         QStringLiteral("resumo dos registros a classificar por lote e gênero"), sql::Q_AClassificar().texto,
         summary},
        {QStringLiteral("Q_LinhaProducao"),
         QStringLiteral("plano de armazenagem da linha de produção dos últimos dez dias"),
         sql::Q_LinhaProducao().texto,
         {{QStringLiteral("DATA_ABATE"), today},
          {QStringLiteral("CODIGO_EMPRESA"), static_cast<double>(company)}}},
        {QStringLiteral("Vínculo da pesagem"),
         QStringLiteral("pesagem livre mais antiga do lote"),
         QString::fromUtf8(kVinculoPesagem),
         {{QStringLiteral("ID_LOTE_ABATE"), lot.toLongLong()},
          {QStringLiteral("CODIGO_EMPRESA"), company},
          {QStringLiteral("NOME_COMPUTADOR"), workstation},
          {QStringLiteral("BANDA"), QStringLiteral("A")}}},
    };
}

} // namespace mirvo::demo
