/*
 * Exercises the integration client's operations against the demo plant and the fake services on
 * each engine. Helpers build in-memory data sets shaped like the plant's queries. Each test calls
 * an operation and then checks three things: the requests the services recorded (with token
 * requests filtered out), the rows the client wrote to the integration log, and sometimes where
 * the data set's cursor ended. Per test, the services are scripted to answer with a status, to
 * fail a set number of times, or to fail after a number of calls; a closed port stands for a
 * service that is down.
 */
#include "IntegrationPlant.h"
#include "database/CachedDataSet.h"
#include "integration/BancoIntegracao.h"
#include "integration/TDeDadosParaJSON.h"
#include "support/QtPrinters.h"

#include <QDateTime>

using namespace mirvo;
using namespace mirvo::integration;
using namespace mirvo::test;
using db::FieldType;

namespace {

using OperacoesVandorix = IntegrationPlant;

// SITUACAO texts the log holds for a failed attempt and for a successful one.
const QString kFalha = QString::fromUtf8("Falha na Execução");
const QString kExecutada = QStringLiteral("Executada");

// One column for dados: its name and field type.
struct Coluna
{
    const char* nome;
    FieldType tipo;
};

// An in-memory data set with these columns and rows (values in column order).
std::unique_ptr<db::CachedDataSet> dados(const std::vector<Coluna>& colunas,
                                         const std::vector<std::vector<QVariant>>& linhas)
{
    // Field definitions follow the order of colunas, which is also the order of the values in each
    // row.
    std::vector<db::FieldDef> defs;
    for (const Coluna& c : colunas)
        defs.push_back({QLatin1String(c.nome), c.tipo});
    auto ds = std::make_unique<db::CachedDataSet>(defs);
    ds->open();
    // Each row must hold at least one value per column; the values are set by column name and
    // posted one record at a time.
    for (const auto& linha : linhas) {
        ds->append();
        for (size_t i = 0; i < colunas.size(); ++i)
            ds->setValue(QLatin1String(colunas[i].nome), linha[i]);
        ds->post();
    }
    // The cursor starts on the first record, which is where the operations begin unless a test
    // moves it.
    ds->first();
    return ds;
}

// Midnight on the slaughter day; the request bodies carry only the date, "2024-03-05".
const QDateTime kAbate(QDate(2024, 3, 5), QTime(0, 0));

// Two sides of a carcass as Q_EnviaClassificacaoAbate gives them.
std::unique_ptr<db::CachedDataSet> classificacao()
{
    const std::vector<Coluna> colunas{
        {"id_acabamento", FieldType::Integer},
        {"id_conformacao", FieldType::Integer},
        {"id_contusao", FieldType::Integer},
        {"data_abate", FieldType::DateTime},
        {"id_destino_abate", FieldType::Integer},
        {"id_destino_mercado", FieldType::Integer},
        {"st_genero_animal", FieldType::String},
        {"st_forn_cpf_cnpj", FieldType::String},
        {"id_escala_abate", FieldType::Integer},
        {"id_empresa_abate", FieldType::Integer},
        {"st_forn_ie", FieldType::String},
        {"id_status_integracao", FieldType::Integer},
        {"nr_banda", FieldType::Integer},
        {"id_maturidade", FieldType::Integer},
        {"nr_lote_abate", FieldType::String},
        {"id_raca", FieldType::Integer},
        {"nr_sequencial", FieldType::Integer},
        {"nr_sequencial_final", FieldType::Integer},
        {"st_sisbov", FieldType::String},
        {"st_chip", FieldType::String},
        {"peso", FieldType::Float},
        {"in_dif", FieldType::String},
        {"cod_barra_ind", FieldType::String},
    };
    // An invalid QVariant stands for a SQL null; in the expected body of side 1 the null st_sisbov
    // goes out as "".
    const QVariant nulo;
    const std::vector<QVariant> lado1{3,
                                      2,
                                      1,
                                      kAbate,
                                      4,
                                      7,
                                      QStringLiteral("MC"),
                                      QStringLiteral("12.345.678/0001-90"),
                                      15,
                                      1,
                                      QStringLiteral("ISENTO"),
                                      0,
                                      1,
                                      2,
                                      QStringLiteral("88-15"),
                                      5,
                                      123,
                                      140,
                                      nulo,
                                      QStringLiteral("982000123456789"),
                                      231.5,
                                      QStringLiteral("N"),
                                      QStringLiteral("R0000000000042")};
    // Side 2: no bruise, not weighed yet.
    std::vector<QVariant> lado2 = lado1;
    // Index 2 is id_contusao, 12 is nr_banda and 20 is peso, so side 2 has no bruise, is band 2
    // and has a null weight.
    lado2[2] = 0;
    lado2[12] = 2;
    lado2[20] = nulo;
    return dados(colunas, {lado1, lado2});
}

// Exact body expected for side 1. Every key gains an "in_" prefix, and some are renamed, such as
// id_contusao to in_flag_contusao and id_escala_abate to in_nr_escala_abate. The date is cut to
// yyyy-MM-dd, id_empresa_abate goes as the string "1", and the weight 231.5 goes as "231.50".
const char* const kCorpoLado1 =
    R"({"in_id_acabamento":3,"in_id_conformacao":2,"in_flag_contusao":1,"in_dt_abate":"2024-03-05",)"
    R"("in_id_destino_abate":4,"in_id_destino_mercado":7,"in_st_genero_animal":"MC",)"
    R"("in_st_forn_cpf_cnpj":"12.345.678/0001-90","in_nr_escala_abate":15,"in_id_empresa_abate":"1",)"
    R"("in_st_forn_ie":"ISENTO","in_id_status_integracao":0,"in_nr_banda":1,"in_id_maturidade":2,)"
    R"("in_nr_lote_abate":"88-15","in_id_raca":5,"in_nr_sequencial":123,"in_nr_sequencial_final":140,)"
    R"("in_st_sisbov":"","in_st_chip":"982000123456789","in_peso":"231.50","in_dif":"N",)"
    R"("in_cod_barra_ind":"R0000000000042"})";

// Drops requests to either authentication path, so the counts below measure only the operations'
// own calls.
std::vector<nlohmann::json> naoToken(const std::vector<nlohmann::json>& todos)
{
    std::vector<nlohmann::json> resto;
    for (const auto& r : todos)
        if (r["path"] != "/Vandorix/Autenticacao" && r["path"] != "/auth/get-token")
            resto.push_back(r);
    return resto;
}

// Record i gets sequence 100 + i, carcass i % 2 + 1 and weight 120.25 + i. For example, i = 1
// gives 101, carcass 2 and 121.25, while i = 2 gives 102, carcass 1 and 122.25.
std::unique_ptr<db::CachedDataSet> pesos(int registros)
{
    std::vector<std::vector<QVariant>> linhas;
    for (int i = 1; i <= registros; ++i)
        linhas.push_back({kAbate, 100 + i, i % 2 + 1, 120.25 + i, QStringLiteral("88-15")});
    return dados({{"DATA_ABATE", FieldType::DateTime},
                  {"SEQUENCIA", FieldType::Integer},
                  {"CARCACA", FieldType::Integer},
                  {"PESO", FieldType::Float},
                  {"ID_LOTE_VANDORIX", FieldType::String}},
                 linhas);
}

} // namespace

TEST_P(OperacoesVandorix, ClassificacaoEnviaCadaRegistroComSeuCorpoETokenERegistraOLog)
{
    auto ds = classificacao();
    auto vandorix = client();
    // The operation walks every record from the current one, leaving the data set at its end.
    EXPECT_TRUE(vandorix->EnviaClassificaoAbateVandorixMETODO(ds.get()));
    EXPECT_TRUE(ds->eof());

    const auto all = services_->requests();
    // A token is requested before each record, so two records give four requests.
    ASSERT_EQ(all.size(), 4u); // token, side 1, token, side 2
    const auto enviados = naoToken(all);
    ASSERT_EQ(enviados.size(), 2u);
    EXPECT_EQ(enviados[0]["method"], "POST");
    EXPECT_EQ(enviados[0]["path"], "/Vandorix/EnviaClassificacaoAbate");
    EXPECT_EQ(QString::fromStdString(enviados[0]["body"]), QLatin1String(kCorpoLado1));
    EXPECT_EQ(enviados[0]["headers"]["Content-type"], "application/json");
    EXPECT_EQ(all[0]["path"], "/Vandorix/Autenticacao");
    const std::string token = enviados[0]["headers"]["x-access-token"];
    EXPECT_EQ(token.rfind("tk", 0), 0u);
    // Each attempt fetches its own token rather than reusing the previous one.
    EXPECT_NE(enviados[1]["headers"]["x-access-token"], token) << "a new token per attempt";
    const std::string lado2 = enviados[1]["body"];
    EXPECT_NE(lado2.find(R"("in_nr_banda":2)"), std::string::npos);
    // A null weight goes out as "0.00".
    EXPECT_NE(lado2.find(R"("in_peso":"0.00")"), std::string::npos);

    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][QStringLiteral("JSON_ENVIO")].toString(), QLatin1String(kCorpoLado1));
    EXPECT_EQ(rows[0][QStringLiteral("SITUACAO")].toString(), kExecutada);
    EXPECT_EQ(rows[0][QStringLiteral("MENSAGEM_RETORNO")].toString(),
              QStringLiteral("Registro recebido com sucesso"));
    EXPECT_EQ(rows[0][QStringLiteral("ID_INTEGRACAO_RECURSO")].toInt(), 2);
    EXPECT_EQ(rows[0][QStringLiteral("IDENTIFICADOR")].toString(),
              QString::fromUtf8("Lote 7 - Sequêncial 12 - Banda 1"));
    // No column of any log row may contain the token or the service password.
    for (const auto& row : rows)
        for (const QString& column : row.keys()) {
            EXPECT_FALSE(row[column].toString().contains(QString::fromStdString(token)))
                << qPrintable(column);
            EXPECT_FALSE(row[column].toString().contains(kServicePassword)) << qPrintable(column);
        }
}

TEST_P(OperacoesVandorix, ClassificacaoNoUltimoRegistroEnviaSoEle)
{
    auto ds = classificacao();
    // Starting on the last record sends only that record, since the operation moves forward from
    // the cursor.
    ds->last();
    EXPECT_TRUE(client()->EnviaClassificaoAbateVandorixMETODO(ds.get()));
    const auto enviados = naoToken(services_->requests());
    ASSERT_EQ(enviados.size(), 1u);
    EXPECT_NE(std::string(enviados[0]["body"]).find(R"("in_nr_banda":2)"), std::string::npos);
}

TEST_P(OperacoesVandorix, TentativasFalhamDuasVezesEDepoisAceitam)
{
    // With "times" 2, the first two calls answer 500 with this body and later calls answer
    // normally, so the third attempt succeeds.
    services_->setResource(
        "EnviaClassificacaoAbate",
        {{"mode", "status"}, {"status", 500}, {"body", R"({"error":"Banco indisponível"})"}, {"times", 2}});
    auto ds = classificacao();
    ds->last();
    EXPECT_TRUE(client()->EnviaClassificaoAbateVandorixMETODO(ds.get()));
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 3u);
    for (int i : {0, 1}) {
        EXPECT_EQ(rows[i][QStringLiteral("MENSAGEM_RETORNO")].toString(),
                  QString::fromUtf8("Banco indisponível"));
        // The service's "error" text is logged as the message and wrapped into a failure JSON with
        // success false.
        EXPECT_EQ(rows[i][QStringLiteral("JSON_RETORNO")].toString(),
                  QString::fromUtf8(R"({"msg":"Banco indisponível","success":false})"));
        EXPECT_EQ(rows[i][QStringLiteral("SITUACAO")].toString(), kFalha);
    }
    EXPECT_EQ(rows[2][QStringLiteral("SITUACAO")].toString(), kExecutada);
    // All three attempts log the same request body.
    for (const auto& row : rows)
        EXPECT_EQ(row[QStringLiteral("JSON_ENVIO")], rows[2][QStringLiteral("JSON_ENVIO")]);
    EXPECT_EQ(naoToken(services_->requests()).size(), 3u);
}

TEST_P(OperacoesVandorix, ServicoForaDoArTresLinhasPorRegistroSemSenhaNemToken)
{
    // Pointing API 1 at a closed port makes every token request fail. Six rows means three tries
    // for each of the two records, and the data set still reaches its end.
    run(QStringLiteral(
            "UPDATE MIRVO_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1:%1' WHERE ID_INTEGRACAO_API = 1")
            .arg(closedPort()));
    auto ds = classificacao();
    EXPECT_FALSE(client()->EnviaClassificaoAbateVandorixMETODO(ds.get()));
    EXPECT_TRUE(ds->eof()) << "the data set moves on after a failed record";
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 6u);
    for (const auto& row : rows) {
        EXPECT_EQ(row[QStringLiteral("MENSAGEM_RETORNO")].toString(),
                  QStringLiteral("Autenticação falhou: Socket Error - Servidor não Localizado"));
        for (const QString& column : row.keys())
            EXPECT_FALSE(row[column].toString().contains(kServicePassword)) << qPrintable(column);
    }
}

TEST_P(OperacoesVandorix, CadaOperacaoSemPayloadGravaSuaLinhaDeFalhaDeGeracao)
{
    // An empty production-order data set for the schedule operation; the other operations receive
    // null.
    auto vazio = dados({{"NUMERO_ORDEM_PRODUCAO", FieldType::String}}, {});
    const struct
    {
        const char* operacao;
        std::function<bool(TFMXVandorix&)> chama;
        const char* recebido;
    } casos[] = {
        {"EnviaCorrelacionamentoAbateMETODO",
         [](TFMXVandorix& v) { return v.EnviaCorrelacionamentoAbateVandorixMETODO(nullptr); },
         R"({"msg":"Não foi possível gerar o JSON em EnviaCorrelacionamentoAbateMETODO.","success":"false"})"},
        {"EnviaClassificacaoAbateMETODO",
         [](TFMXVandorix& v) { return v.EnviaClassificaoAbateVandorixMETODO(nullptr); },
         R"({"msg":"Não foi possível gerar o JSON em EnviaClassificacaoAbateMETODO.","success":false})"},
        {"AtualizaPesoResgateMETODO",
         [](TFMXVandorix& v) { return v.AtualizaPesoResgateVandorixMETODO(nullptr); },
         R"({"msg":"Não foi possível gerar o JSON em AtualizaPesoResgateMETODO.","success":false})"},
        {"AtualizaPesoMETODO", [](TFMXVandorix& v) { return v.AtualizaPesoVandorixMETODO(nullptr); },
         R"({"msg":"Não foi possível gerar o JSON em AtualizaPesoMETODO.","success":false})"},
        {"EscalaAbateVandorixMETODO",
         [&](TFMXVandorix& v) { return v.EscalaAbateVandorixMETODO(vazio.get(), nullptr); },
         R"({"msg":"Não foi possível gerar o JSON em EscalaAbateVandorixMETODO.","success":false})"},
        {"CancelaPesoMETODO", [](TFMXVandorix& v) { return v.CancelaPesoVandorixMETODO(nullptr); },
         R"({"msg":"Não foi possível gerar o JSON em CancelaPesoMETODO.","success":false})"},
    };
    // Each failing operation adds exactly one row, whose JSON_ENVIO names the operation that could
    // not build its JSON.
    size_t esperado = 0;
    for (const auto& caso : casos) {
        auto vandorix = client();
        EXPECT_FALSE(caso.chama(*vandorix)) << caso.operacao;
        const auto rows = logRows();
        ASSERT_EQ(rows.size(), ++esperado) << caso.operacao;
        EXPECT_EQ(rows.back()[QStringLiteral("JSON_ENVIO")].toString(),
                  QStringLiteral("Problema com a geração do JSON em ") + QLatin1String(caso.operacao));
        EXPECT_EQ(rows.back()[QStringLiteral("JSON_RETORNO")].toString(), QString::fromUtf8(caso.recebido));
        EXPECT_EQ(rows.back()[QStringLiteral("SITUACAO")].toString(), kFalha);
    }
    // With no data set, the barcode operation writes no row, and no case sends any request.
    EXPECT_FALSE(client()->SolicitaCodigoBarrasVandorixMETODO(nullptr));
    EXPECT_EQ(logRows().size(), esperado) << "no data set: the barcode operation does nothing";
    EXPECT_TRUE(services_->requests().empty());
}

TEST_P(OperacoesVandorix, CorrelacaoRepassaATerceiraFalhaEAFalhaDaBuscaViraLinha)
{
    auto ds = dados({{"data_abate", FieldType::DateTime},
                     {"st_forn_cpf_cnpj", FieldType::String},
                     {"st_forn_ie", FieldType::String},
                     {"forn_nfs", FieldType::String},
                     {"nr_lote_abate", FieldType::String},
                     {"nr_sequencial", FieldType::Integer},
                     {"nr_sequencial_final", FieldType::Integer},
                     {"id_escala_abate", FieldType::Integer}},
                    {{kAbate, QStringLiteral("123"), QStringLiteral("ISENTO"), QStringLiteral("1,2"),
                      QStringLiteral("88-15"), 101, 140, 15}});
    // Every call answers 401, so all three attempts fail and the last failure's message escapes as
    // an Error, after three rows were logged.
    services_->setResource(
        "EnviaCorrelacionamentoAbate",
        {{"mode", "status"}, {"status", 401}, {"body", R"({"error":"Token \"x\" expirado"})"}});
    EXPECT_EQ(failureOf([&] { client()->EnviaCorrelacionamentoAbateVandorixMETODO(ds.get()); }),
              QStringLiteral("Token \"x\" expirado"));
    auto rows = logRows();
    ASSERT_EQ(rows.size(), 3u);
    // The comma in forn_nfs "1,2" appears escaped in the logged body.
    EXPECT_EQ(rows[0][QStringLiteral("JSON_ENVIO")].toString(),
              QStringLiteral(R"({"v_dt_abate":"2024-03-05","v_forn_cpf_cnpj":"123","v_forn_ie":"ISENTO",)"
                             R"("v_forn_nfes":"1\u002C2","v_nr_lote_abate":"88-15","v_nr_sequencial":101,)"
                             R"("v_nr_sequencial_final":140,"v_nr_escala_abate":15})"));
    EXPECT_EQ(rows[0][QStringLiteral("JSON_RETORNO")].toString(),
              QStringLiteral(R"({"msg":"Token \"x\" expirado","success":false})"));

    // Once the resource row is gone, this operation turns the failed lookup into a JSON-generation
    // failure row instead of throwing.
    run(QStringLiteral(
        "DELETE FROM MIRVO_MAT.INTEGRACAO_RECURSO WHERE NOME_RECURSO = 'EnviaCorrelacionamentoAbate'"));
    EXPECT_FALSE(client()->EnviaCorrelacionamentoAbateVandorixMETODO(ds.get()));
    rows = logRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3][QStringLiteral("JSON_ENVIO")].toString(),
              QStringLiteral("Problema com a geração do JSON em EnviaCorrelacionamentoAbateMETODO"));
    EXPECT_EQ(
        rows[3][QStringLiteral("JSON_RETORNO")].toString(),
        QStringLiteral(R"({"msg":"EnviaCorrelacionamentoAbate , Recurso não encontrado/não cadastrado",)"
                       R"("success":"false"})"));
}

TEST_P(OperacoesVandorix, BuscaDoRecursoAntesDasTentativasNaoEhCapturada)
{
    // With no resources for API 1, each of these operations looks up its resource before any
    // attempt and lets the error escape. The classification case shows this happens even with a
    // null data set, so no rows are logged and no requests are sent.
    run(QStringLiteral("DELETE FROM MIRVO_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_API = 1"));
    auto ds = pesos(1);
    const struct
    {
        const char* recurso;
        std::function<void(TFMXVandorix&)> chama;
    } casos[] = {
        {"EnviaClassificacaoAbate", [](TFMXVandorix& v) { v.EnviaClassificaoAbateVandorixMETODO(nullptr); }},
        {"AtualizaPesoResgate", [&](TFMXVandorix& v) { v.AtualizaPesoResgateVandorixMETODO(ds.get()); }},
        {"AtualizaPeso", [&](TFMXVandorix& v) { v.AtualizaPesoVandorixMETODO(ds.get()); }},
        {"EscalaAbate", [&](TFMXVandorix& v) { v.EscalaAbateVandorixMETODO(ds.get(), nullptr); }},
        {"CancelaPeso", [&](TFMXVandorix& v) { v.CancelaPesoVandorixMETODO(ds.get()); }},
        {"CancelaPesoMorto", [](TFMXVandorix& v) { v.CancelaPesoMortoVandorixMETODO(); }},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(failureOf([&] { caso.chama(*client()); }),
                  QLatin1String(caso.recurso) + QStringLiteral(" , Recurso não encontrado/não cadastrado"));
    EXPECT_TRUE(logRows().empty());
    EXPECT_TRUE(services_->requests().empty());
}

TEST_P(OperacoesVandorix, PesosCorposExatosEOCancelamentoEnviaOUltimoRegistro)
{
    // Row 1 is the second record: sequence 102, carcass 1, weight 122.25.
    auto ds = pesos(5);
    ds->moveTo(1);
    auto vandorix = client();
    EXPECT_TRUE(vandorix->AtualizaPesoResgateVandorixMETODO(ds.get()));
    EXPECT_TRUE(vandorix->AtualizaPesoVandorixMETODO(ds.get()));
    EXPECT_TRUE(vandorix->CancelaPesoVandorixMETODO(ds.get()));
    // The cancel ends on row 4, the fifth and last record, and sends sequence 105 with carcass 5 %
    // 2 + 1 = 2.
    EXPECT_EQ(ds->currentRow(), 4) << "the weight cancel leaves the data set on its last record";
    const auto enviados = naoToken(services_->requests());
    ASSERT_EQ(enviados.size(), 3u);
    EXPECT_EQ(enviados[0]["path"], "/Vandorix/AtualizaPesoResgate");
    EXPECT_EQ(enviados[0]["body"], R"({"in_dt_abate":"2024-03-05","in_nr_sequencial":102,"in_nr_banda":1,)"
                                   R"("in_peso":"122.25","in_nr_lote_abate":"88-15"})");
    EXPECT_EQ(enviados[1]["path"], "/Vandorix/AtualizaPeso");
    EXPECT_EQ(enviados[1]["body"],
              R"({"in_dt_abate":"2024-03-05","in_nr_sequencial":102,"in_nr_banda":1,"in_peso":"122.25"})");
    EXPECT_EQ(enviados[2]["path"], "/Vandorix/CancelaPeso");
    EXPECT_EQ(
        enviados[2]["body"],
        R"({"in_dt_abate":"2024-03-05","in_nr_sequencial":105,"in_nr_banda":2,"in_nr_lote_abate":"88-15"})");
    for (const auto& r : enviados)
        EXPECT_EQ(r["method"], "POST");
    EXPECT_EQ(logRows().size(), 3u);
}

TEST_P(OperacoesVandorix, EscalaComNotasEAcentosNoCorpo)
{
    // Accented names must reach the body unescaped. Fields with no source column go out as "" or
    // null, and each row of notas becomes one entry of notas_fiscais.
    auto escala = dados({{"NUMERO_ORDEM_PRODUCAO", FieldType::String},
                         {"DATA_ABATE", FieldType::DateTime},
                         {"QUANTIDADE", FieldType::Integer},
                         {"NOME_PRODUTOR", FieldType::String}},
                        {{QStringLiteral("OP 1"), kAbate, 20, QString::fromUtf8("João Conceição")}});
    auto notas = dados({{"CHAVE_ACESSO", FieldType::String},
                        {"NUMERO_NOTA_FISCAL_PRODUTOR", FieldType::String},
                        {"SERIE", FieldType::String}},
                       {{QStringLiteral("3524"), QStringLiteral("77"), QStringLiteral("1")},
                        {QStringLiteral("3525"), QStringLiteral("78"), QStringLiteral("1")}});
    EXPECT_TRUE(client()->EscalaAbateVandorixMETODO(escala.get(), notas.get()));
    const auto enviados = naoToken(services_->requests());
    ASSERT_EQ(enviados.size(), 1u);
    const QString corpo = QString::fromStdString(enviados[0]["body"]);
    EXPECT_EQ(
        corpo,
        QString::fromUtf8(
            R"([{"nr_op":"OP 1","dt_abate":"2024-03-05","cnpj_emp_destino":"","faz_nome":"","faz_num_car":"",)"
            R"("faz_num_incra":"","faz_num_lar_lau":"","faz_num_licenca_ambiental":"","faz_num_licenca_operacao":"",)"
            R"("faz_num_nirf":"","faz_num_sisbov":"","faz_endereco":"","faz_cidade":"","faz_estado":"","faz_cep":"",)"
            R"("nr_lote_abate":"","nr_escala_abate":"","nr_seq_abate":"","nr_currais":"","mercado":"","qtde":20,)"
            R"("tipo_animal":"","gtas":"","prod_nome_razaosocial":"João Conceição","prod_cpf_cnpj":"",)"
            R"("prod_num_ie":"","prod_rg":"","prod_rg_orgaoemissor":"","prod_dt_nascimento":null,)"
            R"("prod_endereco":"","prod_cidade":"","prod_estado":"","prod_cep":"","prod_email":"",)"
            R"("dt_alteracao_escala":null,"id_monitoramento":"","notas_fiscais":[{"chave":"3524","numero":"77",)"
            R"("serie":"1"},{"chave":"3525","numero":"78","serie":"1"}]}])"));
}

TEST_P(OperacoesVandorix, CodigoDeBarrasConsultaIdentificadorEGravacaoPorNome)
{
    // The barcode record needs the id of an existing weighing row.
    const qint64 pesagem =
        scalar(QStringLiteral("SELECT MIN(ID_CARCACA_PESAGEM) FROM MIRVO_PEC.CARCACA_PESAGEM")).toLongLong();
    ASSERT_GT(pesagem, 0);
    auto ds = dados({{"dt_abate", FieldType::DateTime},
                     {"nr_sequencial", FieldType::Integer},
                     {"nr_lote_abate", FieldType::String},
                     {"nr_lado", FieldType::Integer},
                     {"ID_CARCACA_PESAGEM", FieldType::Integer}},
                    {{kAbate, 123, QStringLiteral("456"), 1, pesagem}});
    auto porConexao = client();
    EXPECT_TRUE(porConexao->SolicitaCodigoBarrasVandorixMETODO(ds.get()));
    EXPECT_TRUE(ds->eof());
    const auto enviados = naoToken(services_->requests());
    ASSERT_EQ(enviados.size(), 1u);
    EXPECT_EQ(enviados[0]["method"], "GET");
    // This operation sends a GET whose query is built from the record, and the log stores that
    // query as JSON_ENVIO.
    EXPECT_EQ(enviados[0]["query"],
              "in_dt_abate=2024-03-05&in_nr_sequencial=123&in_nr_lote_abate=456&in_nr_lado=1");
    auto rows = logRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][QStringLiteral("IDENTIFICADOR")].toString(),
              QString::fromUtf8("Sequência: 123 Banda: 1 Lote: 456"));
    EXPECT_EQ(rows[0][QStringLiteral("MENSAGEM_RETORNO")].toString(),
              QString::fromUtf8("Código Solicitado com Sucesso"));
    EXPECT_EQ(rows[0][QStringLiteral("JSON_ENVIO")].toString(), QString::fromStdString(enviados[0]["query"]));
    const QString vandorix = QStringLiteral("SELECT COUNT(*) FROM MIRVO_PEC.CARCACA_PESAGEM_VANDORIX");
    // A client built over a connection object stores no barcode row.
    EXPECT_EQ(scalar(vandorix).toInt(), 0) << "over a connection object nothing is stored";

    // Registering the connection's settings under a name lets a client built only with that name
    // store the reply; the second request for the same side must not add a row.
    BancosNomeados::registra(QStringLiteral("PLANTA_TESTE"), c().settings());
    for (int vez = 0; vez < 2; ++vez) {
        auto porNome = std::make_unique<TFMXVandorix>();
        porNome->setCodigoEmpresaAutenticacao(1);
        porNome->setDataBaseNameLog(QStringLiteral("PLANTA_TESTE"));
        EXPECT_TRUE(porNome->SolicitaCodigoBarrasVandorixMETODO(ds.get())) << "time " << vez;
    }
    BancosNomeados::remove(QStringLiteral("PLANTA_TESTE"));
    db::SqlStatement q(c(), QStringLiteral("SELECT CODIGO_BARRA, DATA_ABATE, SEQUENCIAL, NUMERO_LOTE_ABATE, "
                                           "TIPO_SELO, PESO_CARCACA, NUMERO_LADO FROM "
                                           "MIRVO_PEC.CARCACA_PESAGEM_VANDORIX"));
    q.execute();
    ASSERT_TRUE(q.next());
    // The stored fields are checked against the record's values and the service's scripted reply.
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("7894561231"));
    EXPECT_EQ(q.value(1).toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("123"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("456"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("SISBOV"));
    EXPECT_EQ(q.value(5).toDouble(), 0.0);
    EXPECT_EQ(q.value(6).toInt(), 1);
    EXPECT_FALSE(q.next()) << "asking twice for a side keeps one row";
}

TEST_P(OperacoesVandorix, CodigoDeBarrasComServicoForaDoArNoveLinhas)
{
    run(QStringLiteral(
            "UPDATE MIRVO_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1:%1' WHERE ID_INTEGRACAO_API = 1")
            .arg(closedPort()));
    std::vector<std::vector<QVariant>> linhas;
    for (int i = 1; i <= 3; ++i)
        linhas.push_back({kAbate, 120 + i, QStringLiteral("456"), 1, 0});
    auto ds = dados({{"dt_abate", FieldType::DateTime},
                     {"nr_sequencial", FieldType::Integer},
                     {"nr_lote_abate", FieldType::String},
                     {"nr_lado", FieldType::Integer},
                     {"ID_CARCACA_PESAGEM", FieldType::Integer}},
                    linhas);
    // Even with the cursor on the last record, nine rows means three tries for each of the three
    // records, so this operation goes over every record from the first.
    ds->last();
    EXPECT_FALSE(client()->SolicitaCodigoBarrasVandorixMETODO(ds.get()));
    EXPECT_TRUE(ds->eof());
    EXPECT_EQ(logRows().size(), 9u);
}

// The token fails from the second record on: every failure row names the record being asked for,
// never the one answered before it.
TEST_P(OperacoesVandorix, CodigoDeBarrasFalhaDoTokenRegistraORegistroAtual)
{
    // With "after" 1, authentication succeeds once and then answers 500, so only the first record
    // gets a token.
    services_->setResource(
        "Autenticacao",
        {{"mode", "status"}, {"status", 500}, {"body", R"({"error":"Autenticador parado"})"}, {"after", 1}});
    auto ds = dados({{"dt_abate", FieldType::DateTime},
                     {"nr_sequencial", FieldType::Integer},
                     {"nr_lote_abate", FieldType::String},
                     {"nr_lado", FieldType::Integer},
                     {"ID_CARCACA_PESAGEM", FieldType::Integer}},
                    {{kAbate, 123, QStringLiteral("456"), 1, 0}, {kAbate, 124, QStringLiteral("457"), 2, 0}});
    EXPECT_TRUE(client()->SolicitaCodigoBarrasVandorixMETODO(ds.get()));
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 4u);
    struct Esperado
    {
        const char* identificador;
        const char* enviado;
        const QString& situacao;
    };
    const Esperado esperados[] = {
        {"Sequência: 123 Banda: 1 Lote: 456",
         "in_dt_abate=2024-03-05&in_nr_sequencial=123&in_nr_lote_abate=456&in_nr_lado=1", kExecutada},
        {"Sequência: 124 Banda: 2 Lote: 457",
         "in_dt_abate=2024-03-05&in_nr_sequencial=124&in_nr_lote_abate=457&in_nr_lado=2", kFalha},
        {"Sequência: 124 Banda: 2 Lote: 457",
         "in_dt_abate=2024-03-05&in_nr_sequencial=124&in_nr_lote_abate=457&in_nr_lado=2", kFalha},
        {"Sequência: 124 Banda: 2 Lote: 457",
         "in_dt_abate=2024-03-05&in_nr_sequencial=124&in_nr_lote_abate=457&in_nr_lado=2", kFalha},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][QStringLiteral("IDENTIFICADOR")].toString(),
                  QString::fromUtf8(esperados[i].identificador))
            << "row " << i;
        EXPECT_EQ(rows[i][QStringLiteral("JSON_ENVIO")].toString(), QLatin1String(esperados[i].enviado))
            << "row " << i;
        EXPECT_EQ(rows[i][QStringLiteral("SITUACAO")].toString(), esperados[i].situacao) << "row " << i;
    }
    // The second record's three token failures send no barcode request.
    EXPECT_EQ(naoToken(services_->requests()).size(), 1u) << "no request without a token";
}

// Weights as the plant stores them (three decimals) go out rounded half up as those decimals.
TEST_P(OperacoesVandorix, PesoGravadoVaiArredondadoComoDecimal)
{
    // Needs an existing weighing row whose PESO1 each case overwrites.
    const qint64 pesagem =
        scalar(QStringLiteral("SELECT MIN(ID_CARCACA_PESAGEM) FROM MIRVO_PEC.CARCACA_PESAGEM")).toLongLong();
    ASSERT_GT(pesagem, 0);
    const struct
    {
        const char* gravado;
        const char* enviado;
    } casos[] = {
        {"231.505", "231.51"}, {"2.675", "2.68"}, {"1.005", "1.01"},     {"0.125", "0.13"},
        {"9.995", "10.00"},    {"0.005", "0.01"}, {"231.504", "231.50"}, {"1234.995", "1235.00"},
    };
    for (const auto& caso : casos) {
        run(QStringLiteral("UPDATE MIRVO_PEC.CARCACA_PESAGEM SET PESO1 = %1 WHERE ID_CARCACA_PESAGEM = %2")
                .arg(QLatin1String(caso.gravado))
                .arg(pesagem));
        db::CachedDataSet ds(c(), QStringLiteral("SELECT PESO1 AS PESO FROM MIRVO_PEC.CARCACA_PESAGEM "
                                                 "WHERE ID_CARCACA_PESAGEM = %1")
                                      .arg(pesagem));
        ds.open();
        EXPECT_EQ(DataSetParaJSON(&ds, {TDeDadosParaJSON(QStringLiteral("PESO"), QStringLiteral("in_peso"),
                                                         TJSONTipoCampo::tpNumeric)}),
                  QStringLiteral(R"({"in_peso":"%1"})").arg(QLatin1String(caso.enviado)))
            << caso.gravado;
    }
}

TEST_P(OperacoesVandorix, ConsultaDaClassificacaoAutomatica)
{
    // One grading entry answered for sequence 123, side 2 on the slaughter date.
    services_->setScript({{"grading",
                           {{{"sequenceNr", "123"},
                             {"sideNr", 2},
                             {"slaughterDt", "2024-03-05"},
                             {"gradingId", 3},
                             {"gradingName", "Acabamento 3"}}}}});
    // kGradingApi selects the grading service's API id.
    auto vandorix = client(kGradingApi);
    QString retorno = QStringLiteral("antigo");
    // Only the date of the timestamp reaches the query; the time of day is dropped.
    EXPECT_TRUE(vandorix->ConsultaSequencialMETODO_IA(QDateTime(QDate(2024, 3, 5), QTime(15, 30)),
                                                      QStringLiteral("123"), 2, retorno));
    // The previous content of retorno is replaced by the wrapped answer.
    EXPECT_EQ(
        retorno,
        QStringLiteral(R"({"code":false,"data":{"gradingId":3,"gradingName":"Acabamento 3"},"message":""})"));
    const auto enviados = naoToken(services_->requests());
    ASSERT_EQ(enviados.size(), 1u);
    EXPECT_EQ(enviados[0]["path"], "/api/classificacao/sequencial");
    EXPECT_EQ(enviados[0]["query"], "sequenceNr=123&sideNr=2&slaughterDt=2024-03-05");

    // A 500 with no body makes the query fail, clears retorno and logs "Erro desconhecido" as the
    // service message.
    services_->setResource("sequencial", {{"mode", "status"}, {"status", 500}});
    EXPECT_FALSE(vandorix->ConsultaSequencialMETODO_IA(QDateTime(QDate(2024, 3, 5), QTime()),
                                                       QStringLiteral("123"), 2, retorno));
    EXPECT_TRUE(retorno.isEmpty());
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(
        rows[3][QStringLiteral("MENSAGEM_RETORNO")].toString(),
        QStringLiteral(
            "O Serviço (/api/classificacao/sequencial) falhou. Código: 500 Mensagem: Erro desconhecido"));
}

TEST_P(OperacoesVandorix, CancelamentoDePesoMorto)
{
    // On success the call posts an empty body and writes no log row.
    EXPECT_TRUE(client()->CancelaPesoMortoVandorixMETODO());
    const auto enviados = naoToken(services_->requests());
    ASSERT_EQ(enviados.size(), 1u);
    EXPECT_EQ(enviados[0]["path"], "/Vandorix/CancelaPesoMorto");
    EXPECT_EQ(enviados[0]["method"], "POST");
    EXPECT_EQ(enviados[0]["body"], "");
    EXPECT_TRUE(logRows().empty());

    // Authentication now answers 401 every time, so each of the token's three tries logs a row.
    services_->setResource("Autenticacao",
                           {{"mode", "status"}, {"status", 401}, {"body", R"({"error":"Senha"})"}});
    EXPECT_FALSE(client()->CancelaPesoMortoVandorixMETODO());
    const auto rows = logRows();
    ASSERT_EQ(rows.size(), 3u) << "the token's own three tries; no row for an empty MSGRetorno";
    EXPECT_EQ(
        rows[0][QStringLiteral("JSON_ENVIO")].toString(),
        QStringLiteral("Não foi possível autenticar o serviço. Verifique as credenciais cadastradas. "));
}

// Runs every test in this suite once per supported engine.
MIRVO_INSTANTIATE_FOR_ENGINES(OperacoesVandorix);
