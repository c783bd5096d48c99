/*
 * Tests the station's traceability delivery and automatic carcass grading against a plant database
 * whose integration rows point at in-process loopback services. The fixture first lets the base
 * set up the plant, then starts the loopbacks and writes their URLs into integration rows 1 and 2.
 * Helpers pick records by position, mark them classified and read back the pending-integration
 * queue. The delivery tests check that a save only queues rows and never calls the service. The
 * grading test scripts each loopback answer and checks the chosen quality, the operator's message
 * and the time taken.
 */
#include "station/core/ServicosRastreabilidade.h"
#include "LoopbackServices.h"
#include "NucleoPlanta.h"
#include "database/Errors.h"
#include "support/QtPrinters.h"

#include <QElapsedTimer>
#include <optional>

using namespace mirvo;
using namespace mirvo::station;
using namespace mirvo::test;
using namespace mirvo::test::nucleo;

namespace {

// The station's service calls with the plant's integration rows pointing at loopback services.
class ServicosEstacao : public NucleoTeste
{
protected:
    void SetUp() override
    {
        NucleoTeste::SetUp();
        // If the base setup failed or skipped, no plant database exists, so the loopbacks are
        // neither started nor wired in.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The optional lets the loopbacks start only here, after the base setup has succeeded.
        servicos_.emplace();
        // Row 1 carries the traceability URL and row 2 the grading URL; the tests below rely on
        // this pairing.
        executa(QStringLiteral("UPDATE MIRVO_MAT.INTEGRACAO_API SET URL = '%1' WHERE ID_INTEGRACAO_API = 1")
                    .arg(servicos_->traceabilityUrl()));
        executa(QStringLiteral("UPDATE MIRVO_MAT.INTEGRACAO_API SET URL = '%1' WHERE ID_INTEGRACAO_API = 2")
                    .arg(servicos_->gradingUrl()));
    }

    // The n-th record of the plant (from 0).
    qlonglong registro(int n)
    {
        // Ordering by id makes OFFSET n pick the same record on every engine; for example,
        // registro(3) skips the three lowest ids.
        return escalar(QStringLiteral("SELECT ID_REGISTRO_ABATE FROM MIRVO_PEC.REGISTRO_ABATE ORDER BY "
                                      "ID_REGISTRO_ABATE LIMIT 1 OFFSET %1")
                           .arg(n))
            .toLongLong();
    }

    qlonglong loteDe(qlonglong id)
    {
        return escalar(QStringLiteral(
                           "SELECT ID_LOTE_ABATE FROM MIRVO_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = %1")
                           .arg(id))
            .toLongLong();
    }

    // Marks the record classified (band A, or both bands).
    void classifica(qlonglong id, bool ambas)
    {
        // The first arg fills %1 with the band B clause or with nothing, and the id goes to %2;
        // for example, classifica(7, false) sets only CLASSIFICADO and ID_QUALIDADE on record 7.
        executa(
            QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1, ID_QUALIDADE = 1%1 WHERE "
                           "ID_REGISTRO_ABATE = %2")
                .arg(ambas ? QStringLiteral(", CLASSIFICADO_BANDA_B = 1") : QString())
                .arg(id));
    }

    std::vector<QVariantList> pendentes()
    {
        // Rows come in insertion order so tests can index them, with columns in the order they are
        // read: type, identifier, payload, station, company.
        db::SqlStatement q(conexao(),
                           QStringLiteral("SELECT TIPO_INTEGRACAO, IDENTIFICADOR, JSON_ENVIO, ESTACAO, "
                                          "CODIGO_EMPRESA FROM MIRVO_MAT.INTEGRACAO_PENDENTE ORDER BY "
                                          "ID_INTEGRACAO_PENDENTE"));
        q.execute();
        std::vector<QVariantList> linhas;
        while (q.next())
            linhas.push_back({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)});
        return linhas;
    }

    std::optional<LoopbackServices> servicos_;
};

} // namespace

// A band string yields a count of queued reports: A gives 1, B gives 2 and AB gives 2. That makes
// 5 in all, which both the callback's sum and the queue length must match.
TEST_P(ServicosEstacao, EntregaDaGravacaoPorBandaSemChamarOServico)
{
    const qlonglong id = registro(0);
    const qlonglong lote = loteDe(id);
    classifica(id, true);
    int avisados = 0;
    EnvioRastreabilidade envio(nucleo(), [&](int n) { avisados += n; });
    const struct
    {
        const char* banda;
        int relatorios;
    } casos[] = {{"A", 1}, {"B", 2}, {"AB", 2}};
    int total = 0;
    for (const auto& caso : casos) {
        EXPECT_EQ(envio.EntregaGravacao(QLatin1String(caso.banda), id, lote), caso.relatorios) << caso.banda;
        total += caso.relatorios;
    }
    EXPECT_EQ(avisados, total);
    const auto linhas = pendentes();
    ASSERT_EQ(linhas.size(), static_cast<size_t>(total));
    // The first queued row comes from the band A call, so it must be of the classification type
    // and name band 1.
    EXPECT_EQ(linhas[0][0].toInt(), static_cast<int>(integration::TIntegracao::tiClassificacaoAbate));
    const QString sequencia =
        escalar(QStringLiteral("SELECT SEQUENCIA_ABATE FROM MIRVO_PEC.REGISTRO_ABATE WHERE "
                               "ID_REGISTRO_ABATE = %1")
                    .arg(id))
            .toString();
    EXPECT_TRUE(linhas[0][1].toString().startsWith(QStringLiteral("Lote ")));
    EXPECT_TRUE(linhas[0][1].toString().endsWith(QStringLiteral(" - Sequêncial %1 - Banda 1").arg(sequencia)))
        << qPrintable(linhas[0][1].toString());
    // Row 2 is the second of the two rows queued for band B, and it names band 2.
    EXPECT_TRUE(linhas[2][1].toString().endsWith(QStringLiteral(" - Banda 2")));
    EXPECT_TRUE(linhas[0][2].toString().startsWith(QStringLiteral("{\"in_id_acabamento\":1,")));
    EXPECT_TRUE(linhas[0][2].toString().contains(QStringLiteral("\"in_nr_banda\":1,")));
    EXPECT_TRUE(linhas[2][2].toString().contains(QStringLiteral("\"in_nr_banda\":2,")));
    // The queued row records the station that saved it.
    EXPECT_EQ(linhas[0][3].toString(), nucleo().RetornaEstacao());
    // All checks above read only the database; an empty request list proves delivery did not
    // contact the loopback.
    EXPECT_TRUE(servicos_->requests().empty()) << "the save never waits on the service";
}

// Each precondition is removed in turn, and every refused call must return 0 and queue nothing.
TEST_P(ServicosEstacao, NadaSeEntregaSemRegistroClassificadoOuSemIntegracao)
{
    const qlonglong classificadoId = registro(2);
    classifica(classificadoId, false);
    // Renaming row 1 leaves no integration with the expected name, so delivery finds nothing to
    // send.
    executa(QStringLiteral("UPDATE MIRVO_MAT.INTEGRACAO_API SET NOME = 'OUTRA' WHERE ID_INTEGRACAO_API = 1"));
    EXPECT_EQ(EnvioRastreabilidade(nucleo()).EntregaGravacao(QStringLiteral("A"), classificadoId,
                                                             loteDe(classificadoId)),
              0)
        << "no VANDORIX row";

    executa(
        QStringLiteral("UPDATE MIRVO_MAT.INTEGRACAO_API SET NOME = 'VANDORIX' WHERE ID_INTEGRACAO_API = 1"));
    // The query is closed so that the next call reopens it and reads the restored name; otherwise
    // the final call at 135 would not return 1.
    nucleo().dados.Q_TestaMetodo.close(); // kept open until the window shows again
    // Record 1 is never classified, so a band B delivery has no band A to follow.
    const qlonglong naoClassificado = registro(1);
    EXPECT_EQ(EnvioRastreabilidade(nucleo()).EntregaGravacao(QStringLiteral("B"), naoClassificado,
                                                             loteDe(naoClassificado)),
              0)
        << "band B before band A sends nothing";
    EXPECT_TRUE(pendentes().empty());
    // With the integration restored and record 2 classified, one band A report is queued.
    EXPECT_EQ(EnvioRastreabilidade(nucleo()).EntregaGravacao(QStringLiteral("A"), classificadoId,
                                                             loteDe(classificadoId)),
              1);
}

// Each parameter change switches on one condition. The rescue weight stays empty until the final
// classification mode is 2 and the scale is a DIF terminal.
TEST_P(ServicosEstacao, PesoResgatadoSoEmTerminalDIFComModoDois)
{
    const qlonglong id = registro(3);
    const qlonglong pesagem =
        escalar(QStringLiteral("SELECT MIN(ID_CARCACA_PESAGEM) FROM MIRVO_PEC.CARCACA_PESAGEM")).toLongLong();
    ASSERT_GT(pesagem, 0);
    // Linking the record to the lowest weighing id gives it a weight to send.
    executa(QStringLiteral(
                "UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_CARCACA_PESAGEM = %1 WHERE ID_REGISTRO_ABATE = %2")
                .arg(pesagem)
                .arg(id));
    const qlonglong lote = loteDe(id);
    classifica(id, false);
    EnvioRastreabilidade envio(nucleo());
    EXPECT_TRUE(envio.EnviaPesoResgate(id, lote).empty());
    ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET MODO_CLASSIFICACAO_FINAL = 2"));
    EXPECT_TRUE(envio.EnviaPesoResgate(id, lote).empty()) << "not a DIF terminal";
    ajusta(QStringLiteral("UPDATE MIRVO_PCP.PARAMETRO_BALANCA SET TERMINAL_DIF = 1"));
    const auto pesos = envio.EnviaPesoResgate(id, lote);
    ASSERT_EQ(pesos.size(), 1u);
    EXPECT_EQ(pesos[0].tipo, integration::TIntegracao::tiPesoResgate);
    // One rescue entry covers both bands, and its payload carries band 1.
    EXPECT_TRUE(pesos[0].identificador.contains(QStringLiteral(" - Banda 1 e 2 - Sequência ")))
        << qPrintable(pesos[0].identificador);
    EXPECT_TRUE(pesos[0].payload.contains(QStringLiteral("\"in_nr_banda\":1,")))
        << qPrintable(pesos[0].payload);
}

TEST_P(ServicosEstacao, ClassificacaoAutomaticaEscolheAQualidadeOuAbortaComSuaMensagem)
{
    const QDate abate(2024, 3, 5);
    const qlonglong qualidade =
        escalar(QStringLiteral("SELECT MIN(ID_QUALIDADE_CARCACA) FROM "
                               "MIRVO_PEC.QUALIDADE_CARCACA WHERE ID_CLASSIFICACAO IS NOT NULL"))
            .toLongLong();
    const qlonglong classificacao =
        escalar(QStringLiteral("SELECT ID_CLASSIFICACAO FROM MIRVO_PEC.QUALIDADE_CARCACA "
                               "WHERE ID_QUALIDADE_CARCACA = %1")
                    .arg(qualidade))
            .toLongLong();
    const qlonglong padrao =
        escalar(QStringLiteral("SELECT MAX(ID_QUALIDADE_CARCACA) FROM MIRVO_PEC.QUALIDADE_CARCACA"))
            .toLongLong();
    // The two qualities must differ so that a matched answer can be told apart from the fallback
    // default.
    ASSERT_NE(qualidade, padrao);

    // With the grading API id at 0, the query only tells the operator that the parameter is
    // missing; it neither throws nor picks a quality.
    ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET ID_API_CLASS_AUTO_CARCACA = 0"));
    ServicoClassificacaoAutomatica(nucleo(), 500)
        .ConsultaQualidadeAutomatica(QStringLiteral("0123"), 2, abate);
    EXPECT_EQ(operador().texts(),
              QStringList{QStringLiteral(
                  "Atenção! Api Classificação Automatizada 2.0 não informada nos Parâmetros de "
                  "Matéria-Prima - Aba Abate - Rastreabilidade - Ponto de Controle")});

    ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET ID_API_CLASS_AUTO_CARCACA = 2, "
                          "ID_QUALIDADE_CARCACA_IA = %1")
               .arg(padrao));
    const QString nomeApi =
        nucleo().parametros.valor(QStringLiteral("DESC_API_CLASS_AUTO_CARCACA")).toString();
    const QString falha =
        QStringLiteral("Atenção! Falha ao obter a Qualidade Automática! Verifique a integração 2 - ") +
        nomeApi;
    // The gradingId is the classification of `qualidade`, so this answer must map back to that
    // quality.
    const nlohmann::json grading{{{"sequenceNr", "0123"},
                                  {"sideNr", 2},
                                  {"slaughterDt", "2024-03-05"},
                                  {"gradingId", classificacao},
                                  {"gradingName", "Acabamento"}}};
    // This gradingId appears in no quality of the catalogue, so the lookup fails with its id and
    // name in the message.
    const nlohmann::json desconhecida{{{"sequenceNr", "0123"},
                                       {"sideNr", 2},
                                       {"slaughterDt", "2024-03-05"},
                                       {"gradingId", 987654},
                                       {"gradingName", "Sem cadastro"}}};
    const struct
    {
        const char* caso;
        nlohmann::json script;
        // Cases with a value must pick that quality silently. Cases without one must show exactly
        // `mensagem` and throw SilentAbort.
        std::optional<qlonglong> escolhida; // else: this message and a silent abort
        QString mensagem;
    } casos[] = {
        {"answer", {{"grading", grading}}, qualidade, {}},
        {"empty answer", {{"resources", {{"sequencial", {{"mode", "empty"}}}}}}, padrao, {}},
        {"service down",
         {{"resources", {{"sequencial", {{"mode", "status"}, {"status", 503}}}}}},
         padrao,
         {}},
        {"slow service",
         {{"resources", {{"sequencial", {{"mode", "slow"}, {"delay_ms", 4000}}}}}},
         padrao,
         {}},
        {"code true", {}, std::nullopt, falha + QStringLiteral(" Erro: Sequencial não encontrado")},
        {"no data",
         {{"resources",
           {{"sequencial",
             {{"mode", "status"}, {"status", 200}, {"body", R"({"code":false,"message":""})"}}}}}},
         std::nullopt,
         falha + QStringLiteral("Erro: Bloco Data não encontrado.")},
        {"quality not in the catalogue",
         {{"grading", desconhecida}},
         std::nullopt,
         QStringLiteral("Atenção! Qualidade da carcaça não localizada! 987654 - Sem cadastro")},
    };
    for (const auto& caso : casos) {
        servicos_->setScript(caso.script);
        operador().clear();
        // cds_Qualidade is reopened and rewound for each case, because an abort leaves it closed
        // (checked below).
        nucleo().dados.cds_Qualidade.open();
        nucleo().dados.cds_Qualidade.first();
        QElapsedTimer relogio;
        relogio.start();
        const auto consulta = [&] {
            ServicoClassificacaoAutomatica(nucleo(), 600)
                .ConsultaQualidadeAutomatica(QStringLiteral("0123"), 2, abate);
        };
        if (caso.escolhida) {
            consulta();
            EXPECT_TRUE(operador().texts().isEmpty()) << caso.caso;
            EXPECT_EQ(nucleo().dados.cds_Qualidade.value(QStringLiteral("ID_QUALIDADE_CARCACA")).toLongLong(),
                      *caso.escolhida)
                << caso.caso;
        } else {
            EXPECT_THROW(consulta(), SilentAbort) << caso.caso;
            EXPECT_EQ(operador().texts(), QStringList{caso.mensagem}) << caso.caso;
            EXPECT_FALSE(nucleo().dados.cds_Qualidade.isActive()) << caso.caso;
        }
        // The slow case answers only after 4000 ms, yet the whole query must end within 2500 ms,
        // so the time limit given to the service bounds it.
        EXPECT_LT(relogio.elapsed(), 2500) << caso.caso << ": the limit bounds the whole query";
    }

    // Without a default quality, an empty answer can no longer fall back and must abort instead.
    // Closing Q_Parametros makes the NULL be read.
    executa(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET ID_QUALIDADE_CARCACA_IA = NULL"));
    nucleo().dados.Q_Parametros.close();
    servicos_->setScript({{"resources", {{"sequencial", {{"mode", "empty"}}}}}});
    operador().clear();
    EXPECT_THROW(ServicoClassificacaoAutomatica(nucleo(), 600)
                     .ConsultaQualidadeAutomatica(QStringLiteral("0123"), 2, abate),
                 SilentAbort);
    EXPECT_EQ(operador().texts(), QStringList{falha + QStringLiteral("Erro: Retorno vazio.")});
}

// Every test of the fixture runs once for each supported database engine.
MIRVO_INSTANTIATE_FOR_ENGINES(ServicosEstacao);
