/*
 * Drives the request methods of TFMXVandorix against the fixture's test services and a
 * RawHttpPeer. The Requisicao fixture adds two helpers: failureOf captures the Error text that a
 * send throws, and setAddress rewrites a resource's address in INTEGRACAO_RECURSO. The usual path
 * is to authenticate for a token, then call EnviaRequisicao for a TIntegracao kind. That call
 * looks up the resource address, sends the payload as a POST body or a GET query with the token
 * header, and keeps the answer in MSGRetorno. The tests cover error statuses, timeouts,
 * unreachable or non-http addresses, bare paths, and the grading API with its bearer token.
 */
#include "IntegrationPlant.h"
#include "RawHttpPeer.h"
#include "database/Errors.h"
#include "support/QtPrinters.h"

#include <QElapsedTimer>

using namespace mirvo;
using namespace mirvo::integration;
using namespace mirvo::test;
using Json = nlohmann::json;

namespace {

class Requisicao : public IntegrationPlant
{
protected:
    static QString failureOf(TFMXVandorix& vandorix, TIntegracao kind, const QString& token,
                             const QString& payload)
    {
        // Passes a lambda that makes the send to test::failureOf. The return value of
        // EnviaRequisicao is discarded.
        return test::failureOf([&] { vandorix.EnviaRequisicao(kind, token, payload); });
    }

    void setAddress(const char* resource, const QString& address)
    {
        // The address is kept in the STORED_PROCEDURE column, matched by resource name.
        run(QStringLiteral(
                "UPDATE MIRVO_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = '%1' WHERE NOME_RECURSO = '%2'")
                .arg(address, QLatin1String(resource)));
    }
};

// Holds characters outside ASCII, so the test can check that the body is sent as UTF-8 without
// escaping.
const QString kPayload = QString::fromUtf8(R"({"in_nr_lote_abate":"Conceição","in_peso":"231.50"})");

} // namespace

TEST_P(Requisicao, PostsThePayloadWithTheTokenAndKeepsTheAnswer)
{
    auto vandorix = client();
    // The first transport's connect and read timeouts are 1000 ms. The timeout cases below rely on
    // this.
    EXPECT_EQ(vandorix->primeiroTransporte().connectTimeout(), 1000);
    EXPECT_EQ(vandorix->primeiroTransporte().readTimeout(), 1000);
    const QString token = vandorix->AutenticacaoExceptionVandorixMETODO();
    EXPECT_TRUE(vandorix->EnviaRequisicao(TIntegracao::tiPesoResgate, token, kPayload));
    EXPECT_EQ(vandorix->MSGRetorno(),
              QString::fromUtf8(R"({"msg":"Registro recebido com sucesso","success":true})"));
    EXPECT_EQ(vandorix->Servico(),
              services_->traceabilityUrl() + QStringLiteral("/Vandorix/AtualizaPesoResgate"));
    EXPECT_EQ(vandorix->Integracao(), TIntegracao::tiPesoResgate);
    EXPECT_EQ(vandorix->RecursoAPI().ULTIMOIDINTEGRACAO(), 4);
    // The last recorded request is the one just sent.
    const Json r = services_->requests().back();
    EXPECT_EQ(r["method"], "POST");
    EXPECT_EQ(r["path"], "/Vandorix/AtualizaPesoResgate");
    EXPECT_EQ(QString::fromStdString(r["headers"]["x-access-token"].get<std::string>()), token);
    EXPECT_EQ(r["headers"]["Content-type"], "application/json");
    EXPECT_EQ(QString::fromStdString(r["body"].get<std::string>()), kPayload); // UTF-8 as it is
}

TEST_P(Requisicao, AGetSendsThePayloadAsTheQuery)
{
    auto vandorix = client();
    const QString token = vandorix->AutenticacaoExceptionVandorixMETODO();
    // Switching to GET makes the payload travel as the URL query instead of a body.
    vandorix->setMetodoRequisicao("GET");
    EXPECT_TRUE(vandorix->EnviaRequisicao(
        TIntegracao::tiCodigoDeBarra, token,
        QStringLiteral("in_dt_abate=2024-03-05&in_nr_sequencial=12&in_nr_lote_abate=7&in_nr_lado=1")));
    const Json r = services_->requests().back();
    EXPECT_EQ(r["method"], "GET");
    EXPECT_EQ(r["path"], "/Vandorix/SolicitaCodigoBarras");
    EXPECT_EQ(r["query"], "in_dt_abate=2024-03-05&in_nr_sequencial=12&in_nr_lote_abate=7&in_nr_lado=1");
    EXPECT_TRUE(vandorix->MSGRetorno().contains(QStringLiteral(R"("cod_barra":"7897121")")))
        << vandorix->MSGRetorno().toStdString();
    // only what HTTP cannot carry is encoded
    EXPECT_TRUE(vandorix->EnviaRequisicao(
        TIntegracao::tiCodigoDeBarra, token,
        QString::fromUtf8("in_dt_abate=2024-03-05&in_nr_lote_abate=Lote 7 Conceição%20")));
    // Spaces become '+' and characters outside ASCII are percent-encoded as lowercase UTF-8 bytes.
    // The "%20" already in the text is left as it is.
    EXPECT_EQ(services_->requests().back()["query"],
              "in_dt_abate=2024-03-05&in_nr_lote_abate=Lote+7+Concei%c3%a7%c3%a3o%20");
}

TEST_P(Requisicao, TheExtraHeadersGoInTheirOrder)
{
    // RawHttpPeer keeps the raw request bytes, so header order can be checked.
    RawHttpPeer peer;
    auto vandorix = client();
    vandorix->setMetodoRequisicao("POST");
    EXPECT_TRUE(vandorix->ExecutaRequisicao(QStringLiteral("tk-1"),
                                            QStringLiteral("http://127.0.0.1:%1/x").arg(peer.port()),
                                            QStringLiteral("{}")));
    const QByteArray request = peer.request();
    // Each header is searched with its surrounding CRLFs, so only a whole header line matches. The
    // required order is Cache-Control, then Content-type, then x-access-token.
    const qsizetype cache = request.indexOf("\r\nCache-Control: no-cache\r\n");
    const qsizetype type = request.indexOf("\r\nContent-type: application/json\r\n");
    const qsizetype token = request.indexOf("\r\nx-access-token: tk-1\r\n");
    EXPECT_TRUE(request.startsWith("POST /x HTTP/1.1\r\n")) << request.toStdString();
    EXPECT_GT(cache, 0);
    EXPECT_GT(type, cache);
    EXPECT_GT(token, type);
    EXPECT_TRUE(request.endsWith("\r\n\r\n{}"));
}

// The failure text depends on the answer. It takes "error" for 401, "message" for 400 and "code"
// for 422. A body that is not JSON, or JSON of another shape, is returned raw. An empty body gives
// "". A slow answer gives the read-timeout text within 1500 ms.
TEST_P(Requisicao, ErrorAnswersAndTransportFailuresGiveTheirTexts)
{
    const struct
    {
        const char* name;
        Json behaviour;
        const char* failure;
    } cases[] = {
        {"401 error",
         {{"mode", "status"}, {"status", 401}, {"body", R"({"message":"m","error":"Token expirado"})"}},
         "Token expirado"},
        {"400 message",
         {{"mode", "status"}, {"status", 400}, {"body", R"({"message":"Lote inválido","code":3})"}},
         "Lote inválido"},
        {"422 code", {{"mode", "status"}, {"status", 422}, {"body", R"({"code":"E42"})"}}, "E42"},
        {"500 HTML",
         {{"mode", "status"}, {"status", 500}, {"body", "<h1>Erro</h1>"}, {"content_type", "text/html"}},
         "<h1>Erro</h1>"},
        {"500 JSON of another shape",
         {{"mode", "status"}, {"status", 500}, {"body", R"(["x"])"}},
         R"(["x"])"},
        {"503 empty", {{"mode", "status"}, {"status", 503}}, ""},
        {"slow", {{"mode", "slow"}}, "Read timed out."},
    };
    auto vandorix = client();
    const QString token = vandorix->AutenticacaoExceptionVandorixMETODO();
    // A successful send first, so a failed send can be shown to leave the earlier answer in
    // MSGRetorno untouched.
    vandorix->EnviaRequisicao(TIntegracao::tiAtualizaPeso, token, kPayload);
    const QString previous = vandorix->MSGRetorno();
    for (const auto& c_ : cases) {
        services_->setResource("AtualizaPeso", c_.behaviour);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(failureOf(*vandorix, TIntegracao::tiAtualizaPeso, token, kPayload),
                  QString::fromUtf8(c_.failure))
            << c_.name;
        EXPECT_LT(clock.elapsed(), 1500) << c_.name;
        EXPECT_EQ(vandorix->MSGRetorno(), previous) << c_.name;
    }
}

TEST_P(Requisicao, AnUnreachableServiceAndTheScheduleGetTheirTexts)
{
    auto vandorix = client();
    const QString dead = QStringLiteral("http://127.0.0.1:%1/Vandorix/").arg(closedPort());
    setAddress("AtualizaPeso", dead + QStringLiteral("AtualizaPeso"));
    setAddress("EscalaAbate", dead + QStringLiteral("EscalaAbate"));
    EXPECT_EQ(failureOf(*vandorix, TIntegracao::tiAtualizaPeso, QStringLiteral("t"), kPayload),
              QString::fromUtf8("Socket Error - Servidor não Localizado"));
    // For tiEscalaAbate the failure gets a fixed prefix, joined to the transport text by a
    // carriage return.
    EXPECT_EQ(
        failureOf(*vandorix, TIntegracao::tiEscalaAbate, QStringLiteral("t"), QStringLiteral("[]")),
        QString::fromUtf8("Não foi possível fechar a Escala de Abate porque houve falha na comunicação! "
                          "Por favor, contacte o Setor de TI!\rSocket Error - Servidor não Localizado"));
    // a schedule answered with an error status gets the prefix too
    setAddress("EscalaAbate", services_->traceabilityUrl() + QStringLiteral("/Vandorix/EscalaAbate"));
    // The service rejects the token "sem-token", and that rejection text also gets the schedule
    // prefix.
    EXPECT_EQ(
        failureOf(*vandorix, TIntegracao::tiEscalaAbate, QStringLiteral("sem-token"), QStringLiteral("[]")),
        QString::fromUtf8("Não foi possível fechar a Escala de Abate porque houve falha na comunicação! "
                          "Por favor, contacte o Setor de TI!\rToken inválido ou expirado"));
    // an address that is not http(s) is never opened
    setAddress("AtualizaPeso", QStringLiteral("file:///etc/passwd"));
    // This only requires that some failure is reported. MSGRetorno stays empty because no answer
    // was kept.
    EXPECT_NE(failureOf(*vandorix, TIntegracao::tiAtualizaPeso, QStringLiteral("t"), kPayload),
              QStringLiteral("(no error)"));
    EXPECT_EQ(vandorix->MSGRetorno(), QString());
}

TEST_P(Requisicao, ABarePathGoesToTheHostOfTheRequestBefore)
{
    setAddress("CancelaPeso", QStringLiteral("/Vandorix/CancelaPeso"));
    auto fresh = client();
    fresh->setMetodoRequisicao("POST");
    // A fresh client has no earlier request, so an address given only as a path has no host and
    // fails with this text.
    EXPECT_EQ(failureOf(*fresh, TIntegracao::tiCancelaPeso, QStringLiteral("t"), kPayload),
              QString::fromUtf8("Endereço sem servidor: /Vandorix/CancelaPeso"));

    auto vandorix = client();
    const QString token = vandorix->AutenticacaoExceptionVandorixMETODO();
    // After authentication, the same bare path is sent to the host of the earlier request.
    EXPECT_TRUE(vandorix->EnviaRequisicao(TIntegracao::tiCancelaPeso, token, kPayload));
    EXPECT_EQ(services_->requests().back()["path"], "/Vandorix/CancelaPeso");
}

TEST_P(Requisicao, TheGradingQueryGoesWithTheBearerToken)
{
    services_->setScript({{"grading",
                           {{{"sequenceNr", "123"},
                             {"sideNr", 2},
                             {"slaughterDt", "2024-03-05"},
                             {"gradingId", 3},
                             {"gradingName", "Acabamento mediano"}}}}});
    // kGradingApi selects the grading service, which uses its own authentication method.
    auto vandorix = client(kGradingApi);
    const QString token = vandorix->AutenticacaoExceptionVandorixMETODO_IA();
    const QString query = QStringLiteral("sequenceNr=123&sideNr=2&slaughterDt=2024-03-05");
    EXPECT_TRUE(vandorix->EnviaRequisicao(TIntegracao::tiConsultaSequencialIA, token, query));
    const Json answer = Json::parse(vandorix->MSGRetorno().toStdString());
    EXPECT_EQ(answer["data"]["gradingId"], 3);
    // On success, this API answers with "code" false.
    EXPECT_EQ(answer["code"], false);
    const Json r = services_->requests().back();
    EXPECT_EQ(r["method"], "GET");
    EXPECT_EQ(r["path"], "/api/classificacao/sequencial");
    EXPECT_EQ(r["query"], query.toStdString());
    // The token goes as "Bearer " plus the token in Authorization, not in x-access-token.
    EXPECT_EQ(QString::fromStdString(r["headers"]["Authorization"].get<std::string>()),
              QStringLiteral("Bearer ") + token);

    // Failures of this API read "O Serviço (path) falhou. Código: N Mensagem: text".
    const QString service = QStringLiteral("O Serviço (/api/classificacao/sequencial) falhou. Código: ");
    EXPECT_EQ(failureOf(*vandorix, TIntegracao::tiConsultaSequencialIA, QStringLiteral("vencido"), query),
              service + QStringLiteral("401 Mensagem: Token inválido"));
    // With no body, the message falls back to "Erro desconhecido".
    services_->setResource("sequencial", {{"mode", "status"}, {"status", 500}});
    EXPECT_EQ(failureOf(*vandorix, TIntegracao::tiConsultaSequencialIA, token, query),
              service + QStringLiteral("500 Mensagem: Erro desconhecido"));
    services_->setResource("sequencial", {{"mode", "status"}, {"status", 502}, {"body", "<html/>"}});
    // Unlike the other resources, a body that is not JSON gives a failure starting with "JSON
    // inválido".
    EXPECT_TRUE(failureOf(*vandorix, TIntegracao::tiConsultaSequencialIA, token, query)
                    .startsWith(QStringLiteral("JSON inválido")));
}

TEST_P(Requisicao, AnswersOfAnyShapeEndCleanly)
{
    auto vandorix = client();
    const QString token = vandorix->AutenticacaoExceptionVandorixMETODO();
    // Garbage and empty answers are accepted without an Error. Only a cut-off transfer throws.
    for (const char* mode : {"garbage", "empty", "truncated"}) {
        services_->setResource("EnviaClassificacaoAbate", {{"mode", mode}});
        QString failure;
        try {
            vandorix->EnviaRequisicao(TIntegracao::tiClassificacaoAbate, token, kPayload);
        } catch (const Error& e) {
            failure = e.message();
        }
        // what the peer sent is kept as text; a broken transfer is a failure of its own
        if (QByteArray(mode) == "truncated")
            EXPECT_FALSE(failure.isEmpty());
        else
            EXPECT_TRUE(failure.isEmpty()) << mode << ": " << failure.toStdString();
    }
    services_->setResource("EnviaClassificacaoAbate", {{"mode", "empty"}});
    vandorix->EnviaRequisicao(TIntegracao::tiClassificacaoAbate, token, kPayload);
    // An empty answer leaves MSGRetorno empty.
    EXPECT_EQ(vandorix->MSGRetorno(), QString());
}

MIRVO_INSTANTIATE_FOR_ENGINES(Requisicao);
