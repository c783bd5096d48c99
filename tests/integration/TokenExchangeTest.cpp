/*
 * Integration tests, run once per database engine, of the client's token exchanges against the
 * scripted services of IntegrationPlant. They cover the POST of the stored credentials, the text
 * each failing answer becomes, the read timeout and refused connection, a missing URL, the logged
 * exchange that retries and writes log rows, and the grading API token. Each test scripts
 * services_ per resource with a behaviour JSON (mode, status, body, content type or delay). It
 * then reads back the requests services_ recorded or the failure text failureOf caught.
 */
#include "IntegrationPlant.h"
#include "database/Errors.h"
#include "support/QtPrinters.h"

#include <QElapsedTimer>

using namespace mirvo;
using namespace mirvo::integration;
using namespace mirvo::test;
using Json = nlohmann::json;

namespace {

class TokenExchange : public IntegrationPlant
{
protected:
    void pointTraceabilityAt(int port)
    {
        // Rewrites the URL of integration row 1. Pointed at closedPort(), the next exchange meets
        // a refused connection instead of the scripted service.
        run(QStringLiteral("UPDATE MIRVO_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1:%1' "
                           "WHERE ID_INTEGRACAO_API = 1")
                .arg(port));
    }
};

// name labels a case in failure output, behaviour is what the service is scripted to answer, and
// failure is the exact text expected.
struct Answer
{
    const char* name;
    Json behaviour;
    const char* failure; // UTF-8
};

} // namespace

TEST_P(TokenExchange, TheTokenComesFromThePostOfTheCredentials)
{
    auto vandorix = client();
    const QString token = vandorix->AutenticacaoExceptionVandorixMETODO();
    EXPECT_TRUE(token.startsWith(QStringLiteral("tk"))) << token.toStdString();
    const auto requests = services_->requests();
    // A single exchange must send exactly one request, with no retry or preflight.
    ASSERT_EQ(requests.size(), 1u);
    const Json& r = requests[0];
    EXPECT_EQ(r["method"], "POST");
    EXPECT_EQ(r["path"], "/Vandorix/Autenticacao");
    EXPECT_EQ(r["headers"]["Cache-Control"], "no-cache");
    EXPECT_EQ(r["headers"]["Content-Type"], "application/json");
    // the body in the writer's own form: "#" escaped, "@" and "." kept
    EXPECT_EQ(QString::fromStdString(r["body"].get<std::string>()),
              QStringLiteral(R"({"cnpj":"%1","email":"classificacao@frigorifico-demo.com.br",)"
                             R"("password":"Segr3d0-Vandorix\u002315"})")
                  .arg(cnpj()));
    EXPECT_EQ(vandorix->MetodoRequisicao(), QByteArray("POST"));
    // a second exchange asks for a new token
    EXPECT_NE(vandorix->AutenticacaoExceptionVandorixMETODO(), token);
}

TEST_P(TokenExchange, FailuresOfTheFirstTransportGiveTheOperatorsTexts)
{
    // The table fixes how failures read. An "error" member wins over "message", and "Message" is
    // also read. Other failures become "Autenticação falhou: " plus the raw body, which is empty
    // for a bodiless 403. An empty 200 gives "(no error)". A 200 without a token names the missing
    // member.
    const Answer answers[] = {
        {"401 with error",
         {{"mode", "status"}, {"status", 401}, {"body", R"({"error":"Usuário bloqueado","message":"x"})"}},
         "Usuário bloqueado"},
        {"401 with message",
         {{"mode", "status"}, {"status", 401}, {"body", R"({"Message":"Senha expirada"})"}},
         "Senha expirada"},
        {"500 with HTML",
         {{"mode", "status"},
          {"status", 500},
          {"body", "<html><body>Erro interno</body></html>"},
          {"content_type", "text/html"}},
         "Autenticação falhou: <html><body>Erro interno</body></html>"},
        {"500 JSON without error",
         {{"mode", "status"}, {"status", 500}, {"body", R"({"code":5})"}},
         R"(Autenticação falhou: {"code":5})"},
        {"403 empty", {{"mode", "status"}, {"status", 403}}, "Autenticação falhou: "},
        {"empty 200", {{"mode", "empty"}}, "(no error)"},
        {"200 without token",
         {{"mode", "status"}, {"status", 200}, {"body", R"({"tok":"x"})"}},
         R"(JSONObject["token"] não encontrado.)"},
    };
    for (const Answer& a : answers) {
        services_->setResource("Autenticacao", a.behaviour);
        // Each case gets a client of its own, so no state from the previous answer is reused.
        auto vandorix = client();
        EXPECT_EQ(failureOf([&] { vandorix->AutenticacaoExceptionVandorixMETODO(); }),
                  QString::fromUtf8(a.failure))
            << a.name;
    }
    // answers of any other shape end as the reader's or the transport's error, never a crash
    const struct
    {
        Json behaviour;
        const char* failure; // the text begins so
    } shapes[] = {
        {{{"mode", "garbage"}}, "JSON inválido: "},
        {{{"mode", "status"}, {"status", 200}, {"body", R"({"token":"\uZZZZ"})"}}, "JSON inválido: "},
        {{{"mode", "status"}, {"status", 200}, {"body", std::string(100, '[')}},
         "JSON inválido: mais de 64 níveis"},
        {{{"mode", "status"}, {"status", 200}, {"body", "[]"}}, "JSON inválido: objeto esperado"},
        {{{"mode", "truncated"}}, "Autenticação falhou: "},
        {{{"mode", "huge"}}, "Autenticação falhou: Resposta maior que 16777216 bytes."},
    };
    for (const auto& shape : shapes) {
        services_->setResource("Autenticacao", shape.behaviour);
        auto vandorix = client();
        const QString failure = failureOf([&] { vandorix->AutenticacaoExceptionVandorixMETODO(); });
        EXPECT_TRUE(failure.startsWith(QString::fromUtf8(shape.failure))) << failure.toStdString();
    }
    // members of another type are read as their text
    services_->setResource("Autenticacao",
                           {{"mode", "status"}, {"status", 200}, {"body", R"({"Token":123})"}});
    // A numeric Token, spelt with a capital T, comes back as its text "123" rather than failing.
    EXPECT_EQ(client()->AutenticacaoExceptionVandorixMETODO(), QStringLiteral("123"));
    services_->setResource("Autenticacao",
                           {{"mode", "status"}, {"status", 401}, {"body", R"({"error":{"c":1}})"}});
    // An object under "error" is reported as its JSON text.
    EXPECT_EQ(failureOf([&] { client()->AutenticacaoExceptionVandorixMETODO(); }),
              QStringLiteral(R"({"c":1})"));
}

TEST_P(TokenExchange, ARefusedConnectionAndASlowServiceFailWithinASecond)
{
    // The answer is delayed 1600 ms, so the timings below show the call giving up after about one
    // second, well before the answer arrives.
    services_->setResource("Autenticacao", {{"mode", "slow"}, {"delay_ms", 1600}});
    auto vandorix = client();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(failureOf([&] { vandorix->AutenticacaoExceptionVandorixMETODO(); }),
              QString::fromUtf8("Autenticação falhou: Read timed out."));
    EXPECT_GE(clock.elapsed(), 950);
    EXPECT_LT(clock.elapsed(), 1500);

    // The same client then meets a refused connection, reported as "Servidor não Localizado".
    pointTraceabilityAt(closedPort());
    EXPECT_EQ(failureOf([&] { vandorix->AutenticacaoExceptionVandorixMETODO(); }),
              QString::fromUtf8("Autenticação falhou: Socket Error - Servidor não Localizado"));
}

TEST_P(TokenExchange, AMissingUrlReachesEveryExchangeUnchanged)
{
    // With no URL in any row, all three exchanges fail with the same text, and no request is sent
    // at all.
    run(QStringLiteral("UPDATE MIRVO_MAT.INTEGRACAO_API SET URL = NULL"));
    auto vandorix = client(kGradingApi);
    const QString expected = QString::fromUtf8("Atenção! URL não informada na API VANDORIX");
    EXPECT_EQ(failureOf([&] { vandorix->AutenticacaoExceptionVandorixMETODO(); }), expected);
    EXPECT_EQ(failureOf([&] { vandorix->AutenticacaoVandorixMETODO(); }), expected);
    EXPECT_EQ(failureOf([&] { vandorix->AutenticacaoExceptionVandorixMETODO_IA(); }), expected);
    EXPECT_TRUE(services_->requests().empty());
}

// A successful logged exchange writes no log rows.
TEST_P(TokenExchange, TheLoggedExchangeTriesThreeTimesAndLogsEachFailure)
{
    auto vandorix = client();
    EXPECT_TRUE(vandorix->AutenticacaoVandorixMETODO().startsWith(QStringLiteral("tk")));
    EXPECT_TRUE(logRows().empty());

    services_->setResource("Autenticacao",
                           {{"mode", "status"}, {"status", 401}, {"body", R"({"error":"x"})"}});
    EXPECT_EQ(vandorix->AutenticacaoVandorixMETODO(), QString());
    // 4 = the earlier successful request plus three attempts for the 401; each failed attempt
    // writes one log row.
    EXPECT_EQ(services_->requests().size(), 4u);
    auto rows = logRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][QStringLiteral("MENSAGEM_RETORNO")].toString(),
              QStringLiteral("HTTP/1.1 401 Unauthorized"));

    pointTraceabilityAt(closedPort());
    EXPECT_EQ(vandorix->AutenticacaoVandorixMETODO(), QString());
    rows = logRows();
    // The refused connection adds three more rows, indices 3 to 5, each carrying the fixed
    // operator text and a JSON failure body.
    ASSERT_EQ(rows.size(), 6u);
    for (size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(rows[i][QStringLiteral("JSON_ENVIO")].toString(),
                  QString::fromUtf8(
                      "Não foi possível autenticar o serviço. Verifique as credenciais cadastradas. "));
        EXPECT_EQ(
            rows[i][QStringLiteral("JSON_RETORNO")].toString(),
            QString::fromUtf8(R"({"msg": "Socket Error - Servidor não Localizado", "success": false})"));
        EXPECT_EQ(rows[i][QStringLiteral("MENSAGEM_RETORNO")].toString(),
                  QString::fromUtf8("Socket Error - Servidor não Localizado"));
        EXPECT_EQ(rows[i][QStringLiteral("SITUACAO")].toString(), QString::fromUtf8("Falha na Execução"));
    }
}

// This exchange posts to /auth/get-token with only email and password, without the cnpj the first
// exchange sends.
TEST_P(TokenExchange, TheGradingApiTokenGoesOverTheSecondTransport)
{
    auto vandorix = client(kGradingApi);
    EXPECT_TRUE(vandorix->AutenticacaoExceptionVandorixMETODO_IA().startsWith(QStringLiteral("tk")));
    const auto requests = services_->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["path"], "/auth/get-token");
    EXPECT_EQ(requests[0]["method"], "POST");
    EXPECT_EQ(requests[0]["headers"]["Content-Type"], "application/json");
    EXPECT_EQ(
        QString::fromStdString(requests[0]["body"].get<std::string>()),
        QStringLiteral(
            R"({"email":"classificacao@frigorifico-demo.com.br","password":"Segr3d0-Vandorix\u002315"})"));

    // Even a 201 carrying a token fails and reports code and message. A missing message on 500
    // names that member, and an empty 403 falls back to "Erro desconhecido".
    const Answer answers[] = {
        {"403 empty",
         {{"mode", "status"}, {"status", 403}},
         "Autenticação falhou. Código: 403 Mensagem:  Erro desconhecido"},
        {"401 with message",
         {{"mode", "status"}, {"status", 401}, {"body", R"({"message":"Usuário ou senha inválidos"})"}},
         "Autenticação falhou. Código: 401 Mensagem: Usuário ou senha inválidos"},
        {"201 with token",
         {{"mode", "status"}, {"status", 201}, {"body", R"({"message":"Criado","token":"t"})"}},
         "Autenticação falhou. Código: 201 Mensagem: Criado"},
        {"500 without message",
         {{"mode", "status"}, {"status", 500}, {"body", R"({"error":"x"})"}},
         R"(JSONObject["message"] não encontrado.)"},
    };
    for (const Answer& a : answers) {
        services_->setResource("get-token", a.behaviour);
        EXPECT_EQ(failureOf([&] { vandorix->AutenticacaoExceptionVandorixMETODO_IA(); }),
                  QString::fromUtf8(a.failure))
            << a.name;
    }
    services_->setResource("get-token",
                           {{"mode", "status"}, {"status", 502}, {"body", "<html>Bad gateway</html>"}});
    // A non-JSON 502 body fails in the JSON reader before any status text is built.
    EXPECT_TRUE(failureOf([&] {
                    vandorix->AutenticacaoExceptionVandorixMETODO_IA();
                }).startsWith(QStringLiteral("JSON inválido")));
}

// Registers every TokenExchange test once for each database engine.
MIRVO_INSTANTIATE_FOR_ENGINES(TokenExchange);
