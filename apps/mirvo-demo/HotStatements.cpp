#include "HotStatements.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"

#include <QDateTime>

namespace mirvo::demo {

namespace {

// The record to classify: badge prefix, slaughter date, band still open, company.
const char* const kRegistro =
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
   AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA)sql";

// Addresses with free room for the slaughter date, in the chambers' fill order.
const char* const kEndereco =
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
 ORDER BY T2.SEQUENCIA_ARMAZENAGEM)sql";

// The chamber panel of an address: capacity, addressed (halves count 0.5 in band-wise plants), left.
const char* const kCamara = R"sql(SELECT /*PRG# 7415*/ X.CAMARA, X.CAPACIDADE,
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
         WHERE E.ID_ENDERECO_ALMOXARIFADO = :id_endereco_almoxarifado) X)sql";

// Bands classified today and not yet weighed, newest first.
const char* const kCarcacasClassificadas = R"sql(SELECT TMP.* FROM (
SELECT R.SEQUENCIA_ABATE, R.ID_REGISTRO_ABATE, TO_CHAR(R.DATA_CLASSIFICACAO, 'HH24:MI:SS') HORA_CLASSIFICACAO,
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
 ORDER BY TMP.DATA_CLASSIFICACAO DESC, TMP.SEQUENCIA_ABATE DESC)sql";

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
    const QDate today = first(connection, QStringLiteral("SELECT SYSDATE FROM DUAL")).toDateTime().date();
    const QVariantMap ofToday{{QStringLiteral("DATA_ABATE"), today},
                              {QStringLiteral("CODIGO_EMPRESA"), company}};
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
    const QVariant address =
        first(connection,
              QStringLiteral("SELECT MIN(E.ID_ENDERECO_ALMOXARIFADO) FROM "
                             "MIRVO_MAT.ENDERECO_ALMOXARIFADO E INNER JOIN "
                             "MIRVO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = "
                             "E.CODIGO_ALMOXARIFADO WHERE A.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
              {{QStringLiteral("CODIGO_EMPRESA"), company}});
    if (badge.isNull() || lot.isNull() || address.isNull())
        throw Error(QStringLiteral("O banco não tem abate de hoje da empresa %1: crie a planta com "
                                   "\"mirvo-demo build\".")
                        .arg(company));
    const QString badgePrefix = badge.toString().left(4);

    return {
        {QStringLiteral("Q_Registro"),
         QStringLiteral("registro a classificar por prefixo do crachá, data, banda e empresa"),
         QString::fromUtf8(kRegistro),
         {{QStringLiteral("DATA_ABATE"), today},
          {QStringLiteral("BANDA"), QStringLiteral("A")},
          {QStringLiteral("CRACHA"), badgePrefix},
          {QStringLiteral("CODIGO_EMPRESA"), static_cast<double>(company)}}},
        {QStringLiteral("Q_Endereco"),
         QStringLiteral("endereços com vaga na data de abate"),
         QString::fromUtf8(kEndereco),
         {{QStringLiteral("DATA_ABATE"), today},
          {QStringLiteral("CODIGO_EMPRESA"), static_cast<double>(company)}}},
        {QStringLiteral("Q_Camara"),
         QStringLiteral("resumo da câmara de um endereço"),
         QString::fromUtf8(kCamara),
         {{QStringLiteral("DATA_ABATE"), today},
          {QStringLiteral("UTILIZA_DESCLASSIFICACAO_BANDA"), 1},
          {QStringLiteral("ID_ENDERECO_ALMOXARIFADO"), address.toDouble()}}},
        {QStringLiteral("Q_CarcacasClassificadas"),
         QStringLiteral("bandas classificadas e ainda não pesadas"),
         QString::fromUtf8(kCarcacasClassificadas),
         {{QStringLiteral("DATA_ABATE"), today},
          {QStringLiteral("CODIGO_EMPRESA"), static_cast<double>(company)},
          {QStringLiteral("CLASSIFICADO_DIF"), 0}}},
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
