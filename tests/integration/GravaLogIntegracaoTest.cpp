/*
 * Checks TFMXVandorix::GravaLogIntegracao, which stores the sent text and the received answer as a
 * row of INTEGRACAO_LOG. The Shape table pairs answers with the row each must give. SITUACAO comes
 * from success or code. MENSAGEM_RETORNO comes from msg, error or the whole text. JSON_RETORNO is
 * filled only for JSON objects. Other tests cover the identifier built from barcode parts, logging
 * through a database registered by name, calls that must not throw when the row cannot be written,
 * and that no password or token reaches rows, Error texts or Qt message output.
 */
#include "IntegrationPlant.h"
#include "database/Errors.h"
#include "integration/BancoIntegracao.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <QMutex>
#include <QStringList>

using namespace mirvo;
using namespace mirvo::integration;
using namespace mirvo::test;

namespace {

using LogIntegracao = IntegrationPlant;

const QString kFalha = QString::fromUtf8("Falha na Execução");
const QString kExecutada = QStringLiteral("Executada");

// When row is false, the answer must add no row. In that case the remaining fields are not
// checked.
struct Shape
{
    const char* name;
    const char* received; // UTF-8
    bool row;
    QString situacao;
    const char* mensagem;
    bool jsonRetorno; // the answer kept in JSON_RETORNO (else null)
};

} // namespace

// Keys are matched regardless of case ("MSG", "Success"). A success given as the text "false" or
// as "" counts as a failure. A msg that is an object is written as its compact JSON. Plain text
// and JSON that is not an object fail, with the text as the message and JSON_RETORNO null. A
// grading answer is judged by code, and its message is the whole answer. Empty or blank answers
// add no row.
TEST_P(LogIntegracao, EachShapeOfAnswerGivesItsRow)
{
    const Shape shapes[] = {
        {"msg and success false", R"({"msg":"Lote 7 inexistente","success":false})", true, kFalha,
         "Lote 7 inexistente", true},
        {"msg and success true", R"({"MSG":"Registro recebido","Success":true})", true, kExecutada,
         "Registro recebido", true},
        {"success as text", R"({"msg":"x","success":"false"})", true, kFalha, "x", true},
        {"success empty", R"({"msg":"x","success":""})", true, kFalha, "x", true},
        {"msg not a text", R"({"msg":{"cod_barra":"1"},"success":true})", true, kExecutada,
         R"({"cod_barra":"1"})", true},
        {"plain text", "Serviço indisponível", true, kFalha, "Serviço indisponível", false},
        {"JSON that is not an object", "[1,2]", true, kFalha, "[1,2]", false},
        {"grading answer", R"({"code":false,"message":"","data":{"gradingId":3}})", true, kExecutada,
         R"({"code":false,"message":"","data":{"gradingId":3}})", true},
        {"grading failure", R"({"code":true,"message":"Sequencial não encontrado","data":null})", true,
         kFalha, R"({"code":true,"message":"Sequencial não encontrado","data":null})", true},
        {"empty", "", false, QString(), "", false},
        {"blanks", "  \r\n ", false, QString(), "", false},
    };
    auto vandorix = client();
    // Looks up the EscalaAbate resource first, so the rows carry that resource's id in
    // ID_INTEGRACAO_RECURSO and CHAVE.
    vandorix->RecursoAPI().EscalaAbate();
    vandorix->setIntegracao(TIntegracao::tiEscalaAbate);
    // One second of slack on each side absorbs clock resolution and the database's time precision.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    size_t expected = 0;
    for (const Shape& s : shapes) {
        vandorix->GravaLogIntegracao(QStringLiteral("[{\"nr_op\":\"1\"}]"), QString::fromUtf8(s.received));
        const auto rows = logRows();
        if (!s.row) {
            EXPECT_EQ(rows.size(), expected) << s.name;
            continue;
        }
        // expected counts the rows that the answers so far should have added.
        ASSERT_EQ(rows.size(), ++expected) << s.name;
        const QVariantMap& row = rows.back();
        EXPECT_EQ(row[QStringLiteral("SITUACAO")].toString(), s.situacao) << s.name;
        EXPECT_EQ(row[QStringLiteral("MENSAGEM_RETORNO")].toString(), QString::fromUtf8(s.mensagem))
            << s.name;
        EXPECT_EQ(row[QStringLiteral("JSON_RETORNO")].isNull(), !s.jsonRetorno) << s.name;
        if (s.jsonRetorno) {
            EXPECT_EQ(row[QStringLiteral("JSON_RETORNO")].toString(), QString::fromUtf8(s.received))
                << s.name;
        }
        EXPECT_EQ(row[QStringLiteral("JSON_ENVIO")].toString(), QStringLiteral("[{\"nr_op\":\"1\"}]"));
        EXPECT_EQ(row[QStringLiteral("ID_INTEGRACAO_RECURSO")].toInt(), 5) << s.name;
        EXPECT_EQ(row[QStringLiteral("CHAVE")].toInt(), 5) << s.name;
        // The test sets no identifier, so this value comes with the client that client() returns.
        EXPECT_EQ(row[QStringLiteral("IDENTIFICADOR")].toString(),
                  QString::fromUtf8("Lote 7 - Sequêncial 12 - Banda 1"));
        const QDateTime when = row[QStringLiteral("DATA_HORA")].toDateTime();
        EXPECT_GE(when, before) << s.name;
        EXPECT_LE(when, QDateTime::currentDateTime().addSecs(1)) << s.name;
    }
}

TEST_P(LogIntegracao, TheErrorObjectReadsBackAsTheMessage)
{
    auto vandorix = client();
    const QString message = QString::fromUtf8("Falhou: \"aspas\", barra \\ e\nquebra de linha");
    // A message with quotes, a backslash and a newline goes through MontaJSONErro and must come
    // back unchanged as MENSAGEM_RETORNO.
    vandorix->GravaLogIntegracao(QStringLiteral("{}"), TFMXVandorix::MontaJSONErro(message));
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][QStringLiteral("MENSAGEM_RETORNO")].toString(), message);
    EXPECT_EQ(rows[0][QStringLiteral("SITUACAO")].toString(), kFalha);
    // no resource looked up yet
    EXPECT_EQ(rows[0][QStringLiteral("ID_INTEGRACAO_RECURSO")].toInt(), 0);
}

TEST_P(LogIntegracao, ABarcodeRequestIsIdentifiedByItsThreeParts)
{
    auto vandorix = client();
    vandorix->RecursoAPI().SolicitaCodigoBarras();
    vandorix->setIntegracao(TIntegracao::tiCodigoDeBarra);
    // The parts are set in the order sequence, lot, side, but the identifier joins them as
    // sequence, side, lot.
    vandorix->setSeqCodBarras(QString::fromUtf8("Sequência: 123"));
    vandorix->setLoteCodBarras(QStringLiteral(" Lote: 456"));
    vandorix->setBandaCodBarras(QStringLiteral(" Banda: 1"));
    vandorix->GravaLogIntegracao(QStringLiteral("in_dt_abate=2024-03-05"),
                                 QStringLiteral(R"({"msg":{"cod_barra":"789"},"success":true})"));
    vandorix->GravaLogIntegracao(QStringLiteral("in_dt_abate=2024-03-05"),
                                 QStringLiteral(R"({"msg":"Lote fechado","success":false})"));
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 2u);
    for (const QVariantMap& row : rows) {
        EXPECT_EQ(row[QStringLiteral("IDENTIFICADOR")].toString(),
                  QString::fromUtf8("Sequência: 123 Banda: 1 Lote: 456"));
        EXPECT_EQ(row[QStringLiteral("ID_INTEGRACAO_RECURSO")].toInt(), 3);
    }
    // A successful barcode answer is logged with a fixed message instead of its msg object.
    EXPECT_EQ(rows[0][QStringLiteral("MENSAGEM_RETORNO")].toString(),
              QString::fromUtf8("Código Solicitado com Sucesso"));
    EXPECT_EQ(rows[0][QStringLiteral("SITUACAO")].toString(), kExecutada);
    EXPECT_EQ(rows[1][QStringLiteral("MENSAGEM_RETORNO")].toString(), QStringLiteral("Lote fechado"));
    EXPECT_EQ(rows[1][QStringLiteral("SITUACAO")].toString(), kFalha);
}

TEST_P(LogIntegracao, OverADatabaseNameAnAnswerWithoutMsgIsReadByItsError)
{
    // Registers the fixture database under the name LOG. setDataBaseNameLog then sends rows
    // through that name, and IsDBX reports false for it.
    BancosNomeados::registra(QStringLiteral("LOG"), database_->settings());
    TFMXVandorix vandorix;
    vandorix.setCodigoEmpresaAutenticacao(1);
    vandorix.setDataBaseNameLog(QStringLiteral("LOG"));
    EXPECT_FALSE(vandorix.IsDBX());
    vandorix.setIdentificador(QStringLiteral("por nome"));
    vandorix.GravaLogIntegracao(QStringLiteral("a"),
                                QStringLiteral(R"({"error":"Token expirado","success":false})"));
    // Through the named database, this answer with neither msg nor error adds no row. Three calls
    // therefore give two rows.
    vandorix.GravaLogIntegracao(QStringLiteral("b"), QStringLiteral(R"({"code":false,"data":{}})"));
    vandorix.GravaLogIntegracao(QStringLiteral("c"), QStringLiteral(R"({"msg":"ok","success":true})"));
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][QStringLiteral("MENSAGEM_RETORNO")].toString(), QStringLiteral("Token expirado"));
    EXPECT_EQ(rows[1][QStringLiteral("JSON_ENVIO")].toString(), QStringLiteral("c"));
    EXPECT_EQ(rows[1][QStringLiteral("IDENTIFICADOR")].toString(), QStringLiteral("por nome"));
    // Once the name is removed, the next call writes nothing and still returns normally.
    BancosNomeados::remove(QStringLiteral("LOG"));
    // an unknown name costs the row, never the call
    vandorix.GravaLogIntegracao(QStringLiteral("d"), QStringLiteral(R"({"msg":"ok","success":true})"));
    EXPECT_EQ(logRows().size(), 2u);
}

TEST_P(LogIntegracao, TheLogNeverFailsItsCaller)
{
    TFMXVandorix withoutDatabase;
    // A client with no database configured must not throw.
    EXPECT_NO_THROW(withoutDatabase.GravaLogIntegracao(QStringLiteral("x"), QStringLiteral("y")));

    auto vandorix = client();
    // With the log table dropped, the insert fails, but the call must still return normally.
    c().execute(QStringLiteral("DROP TABLE MIRVO_MAT.INTEGRACAO_LOG"));
    EXPECT_NO_THROW(
        vandorix->GravaLogIntegracao(QStringLiteral("x"), QStringLiteral(R"({"msg":"m","success":true})")));
}

TEST_P(LogIntegracao, SecretsNeverReachTheLogMessagesOrDebugOutput)
{
    // These are static because the handler must be a captureless lambda to convert to
    // QtMessageHandler, so it cannot capture locals.
    static QMutex mutex;
    static QStringList captured;
    // Every Qt message during the calls below is captured. The previous handler is restored after
    // them.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            QMutexLocker lock(&mutex);
            captured << text;
        });
    QStringList messages;
    // attempt collects the text of any Error, so failing calls still let the test go on.
    const auto attempt = [&](auto&& call) {
        try {
            call();
        } catch (const Error& e) {
            messages << e.message();
        }
    };

    auto vandorix = client();
    const QString token = vandorix->AutenticacaoExceptionVandorixMETODO();
    vandorix->EnviaRequisicao(TIntegracao::tiClassificacaoAbate, token, QStringLiteral("{}"));
    vandorix->GravaLogIntegracao(QStringLiteral("{}"), vandorix->MSGRetorno());
    services_->setResource("EnviaClassificacaoAbate",
                           {{"mode", "status"}, {"status", 500}, {"body", "<html>x</html>"}});
    attempt(
        [&] { vandorix->EnviaRequisicao(TIntegracao::tiClassificacaoAbate, token, QStringLiteral("{}")); });
    vandorix->GravaLogIntegracao(QStringLiteral("{}"), TFMXVandorix::MontaJSONErro(messages.value(0)));
    // With authentication answering 401, the exception variant throws. The non-exception variant
    // is then called unguarded and must not throw.
    services_->setResource("Autenticacao", {{"mode", "status"}, {"status", 401}});
    attempt([&] { vandorix->AutenticacaoExceptionVandorixMETODO(); });
    vandorix->AutenticacaoVandorixMETODO();
    auto grading = client(kGradingApi);
    const QString gradingToken = grading->AutenticacaoExceptionVandorixMETODO_IA();
    attempt([&] {
        grading->EnviaRequisicao(TIntegracao::tiConsultaSequencialIA, gradingToken,
                                 QStringLiteral("sequenceNr=1"));
    });
    grading->GravaLogIntegracao(QStringLiteral("sequenceNr=1"), grading->MSGRetorno());
    qInstallMessageHandler(previous);

    QStringList tokens;
    for (const auto& r : services_->requests()) {
        if (r["headers"].contains("x-access-token"))
            tokens << QString::fromStdString(r["headers"]["x-access-token"].get<std::string>());
        if (r["headers"].contains("Authorization"))
            tokens << QString::fromStdString(r["headers"]["Authorization"].get<std::string>()).mid(7);
    }
    // At least three tokens must have been seen, so the token checks below are not empty.
    ASSERT_GE(tokens.size(), 3);
    const auto rows = logRows();
    ASSERT_GE(rows.size(), 5u);
    QStringList texts = messages + captured;
    for (const QVariantMap& row : rows)
        for (const QVariant& value : row)
            texts << value.toString();
    for (const QString& text : texts) {
        EXPECT_FALSE(text.contains(kServicePassword)) << text.toStdString();
        // A fixed literal checked alongside the service password.
        EXPECT_FALSE(text.contains(QStringLiteral("Segr3d0"))) << text.toStdString();
        for (const QString& t : tokens)
            EXPECT_FALSE(text.contains(t)) << text.toStdString();
    }
}

MIRVO_INSTANTIATE_FOR_ENGINES(LogIntegracao);
