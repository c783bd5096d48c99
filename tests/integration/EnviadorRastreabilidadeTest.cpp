/*
 * Exercises EnviadorRastreabilidade, which sends the reports queued in RelatoriosPendentes for a
 * station, on the IntegrationPlant fixture for each database engine. The first test points the
 * service at a closed port and queues 300 reports while replacing the sender. It checks that
 * nothing is delivered and that failures are logged sparsely. It then restores the address,
 * replaces the sender again mid-drain, and checks that each report arrives exactly once, with side
 * 1 before side 2 of each carcass. The second test checks that a refused report holds back only
 * later reports of its own carcass.
 */
#include "integration/EnviadorRastreabilidade.h"
#include "IntegrationPlant.h"
#include "integration/RelatoriosPendentes.h"
#include "support/QtPrinters.h"

#include <map>
#include <thread>

using namespace mirvo;
using namespace mirvo::integration;
using namespace mirvo::test;
using namespace std::chrono_literals;

namespace {

using Enviador = IntegrationPlant;

const QString kEstacao = QStringLiteral("ESTACAO-INTEGRACAO");

// Side `lado` of carcass `carcaca`, as the hand-over of a save builds it.
RelatorioPendente relatorio(int carcaca, int lado)
{
    // The carcass and side numbers go into both identificador and payload, so deliveries can be
    // matched back from the request bodies. idRegistroAbate differs per carcass.
    RelatorioPendente r;
    r.codigoEmpresa = 1;
    r.tipo = TIntegracao::tiClassificacaoAbate;
    r.identificador = QString::fromUtf8("Lote 88-15 - Sequêncial %1 - Banda %2").arg(carcaca).arg(lado);
    r.payload = QStringLiteral(R"({"in_nr_sequencial":%1,"in_nr_banda":%2})").arg(carcaca).arg(lado);
    r.idRegistroAbate = 1000 + carcaca;
    return r;
}

EnviadorRastreabilidade::Opcoes opcoes(db::Connection& c)
{
    return {c.settings(), kEstacao, 20ms, 200ms};
}

} // namespace

TEST_P(Enviador, QuedaDoServicoRecuperacaoEReinicioEntregamCadaRelatorioUmaVezEmOrdem)
{
    const QString url =
        scalar(QStringLiteral("SELECT URL FROM MIRVO_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 1"))
            .toString();
    // Nothing listens on closedPort, so every send fails to connect until the address is restored.
    run(QStringLiteral(
            "UPDATE MIRVO_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1:%1' WHERE ID_INTEGRACAO_API = 1")
            .arg(closedPort()));
    RelatoriosPendentes tabela(c(), kEstacao);
    constexpr int kCarcacas = 150; // 300 reports
    auto enviador = std::make_unique<EnviadorRastreabilidade>(opcoes(c()));
    for (int carcaca = 1; carcaca <= kCarcacas; ++carcaca) {
        tabela.inclui({relatorio(carcaca, 1), relatorio(carcaca, 2)});
        // The sender is woken after each pair of reports is queued.
        enviador->acorda(2);
        // The sender is replaced halfway. The queued rows stay in the table, so the new sender
        // must pick them up.
        if (carcaca == kCarcacas / 2)
            enviador = std::make_unique<EnviadorRastreabilidade>(opcoes(c())); // the station restarts
    }
    std::this_thread::sleep_for(300ms);
    // After 300ms of outage, every report is still queued and none reached the services.
    EXPECT_EQ(tabela.conta(), 2 * kCarcacas);
    EXPECT_EQ(enviador->pendentes(), 2 * kCarcacas);
    EXPECT_TRUE(services_->requests().empty());
    const auto falhas = logRows();
    ASSERT_FALSE(falhas.empty());
    // 300 undeliverable reports must leave fewer than 60 failure rows.
    EXPECT_LT(falhas.size(), 60u) << "an outage is probed with back-off, not per report";
    for (const auto& row : falhas) {
        EXPECT_EQ(row[QStringLiteral("SITUACAO")].toString(), QString::fromUtf8("Falha na Execução"));
        EXPECT_FALSE(row[QStringLiteral("JSON_RETORNO")].toString().contains(kServicePassword));
    }

    run(QStringLiteral("UPDATE MIRVO_MAT.INTEGRACAO_API SET URL = '%1' WHERE ID_INTEGRACAO_API = 1")
            .arg(url));
    // Restart again while the queue drains.
    for (int i = 0; i < 200 && enviador->entregues() < 100; ++i)
        std::this_thread::sleep_for(10ms);
    // This replaces the sender while the queue is draining, after about 100 deliveries or about 2
    // seconds. The exact-once check below then covers reports that were being sent at the switch.
    enviador = std::make_unique<EnviadorRastreabilidade>(opcoes(c()));
    ASSERT_TRUE(enviador->aguardaSemPendentes(120s)) << enviador->pendentes();
    EXPECT_EQ(tabela.conta(), 0);

    std::map<int, std::vector<int>> ladosPorCarcaca;
    int entregas = 0;
    for (const auto& r : services_->requests()) {
        if (r["path"] != "/Vandorix/EnviaClassificacaoAbate")
            continue;
        ++entregas;
        const auto corpo = nlohmann::json::parse(std::string(r["body"]));
        // Collects the side numbers of each carcass in the order they arrived.
        ladosPorCarcaca[corpo["in_nr_sequencial"]].push_back(corpo["in_nr_banda"]);
    }
    // Counts only requests to EnviaClassificacaoAbate, since other paths such as authentication
    // share the request list.
    EXPECT_EQ(entregas, 2 * kCarcacas) << "every report once, no duplicates";
    ASSERT_EQ(ladosPorCarcaca.size(), static_cast<size_t>(kCarcacas));
    for (const auto& [carcaca, lados] : ladosPorCarcaca)
        EXPECT_EQ(lados, (std::vector<int>{1, 2})) << "carcass " << carcaca;
    int executadas = 0;
    for (const auto& row : logRows())
        executadas += row[QStringLiteral("SITUACAO")].toString() == QStringLiteral("Executada");
    EXPECT_EQ(executadas, 2 * kCarcacas);
}

TEST_P(Enviador, RelatorioRecusadoNaoPrendeOsDeOutrasCarcacas)
{
    // The first three requests to this resource get status 400 with a message, and later ones
    // succeed.
    services_->setResource(
        "EnviaClassificacaoAbate",
        {{"mode", "status"}, {"status", 400}, {"body", R"({"msg":"Lote inexistente"})"}, {"times", 3}});
    RelatoriosPendentes tabela(c(), kEstacao);
    tabela.inclui({relatorio(1, 1), relatorio(1, 2), relatorio(2, 1)});
    EnviadorRastreabilidade enviador({c().settings(), kEstacao, 300ms, 5s});
    ASSERT_TRUE(enviador.aguardaSemPendentes(30s));
    std::vector<std::string> ordem;
    for (const auto& r : services_->requests())
        if (r["path"] == "/Vandorix/EnviaClassificacaoAbate")
            ordem.push_back(r["body"]);
    // Index 3 is the first accepted request. The refused report of carcass 1 side 1 did not stop
    // carcass 2 from going before it.
    ASSERT_EQ(ordem.size(), 6u); // three refused, then carcass 2 before carcass 1's second side
    EXPECT_EQ(ordem[3], R"({"in_nr_sequencial":2,"in_nr_banda":1})");
    EXPECT_EQ(ordem[4], R"({"in_nr_sequencial":1,"in_nr_banda":1})");
    EXPECT_EQ(ordem[5], R"({"in_nr_sequencial":1,"in_nr_banda":2})");
}

MIRVO_INSTANTIATE_FOR_ENGINES(Enviador);
