// Two stations classify carcasses of one lot into one collective address at the same time, each on its own
// connection: no weighing ends up with two carcasses, no address or chamber holds more than its places,
// every refusal is the operator's message and nothing deadlocks.
#include "NucleoPlanta.h"

#include "database/Errors.h"
#include "database/StationGrants.h"
#include "database/TransactionGuard.h"
#include "host/SharedRoutines.h"
#include "station/core/IdentificacaoCarcaca.h"
#include "station/core/RegrasGravacao.h"
#include "support/ScratchRole.h"

#include <QMap>
#include <functional>
#include <iostream>
#include <optional>
#include <thread>

using mirvo::test::TestEngine;
using mirvo::test::nucleo::hoje;
using mirvo::test::nucleo::kRelogio;

namespace {

// Today's records of company 2, all in one lot because headsPerLot equals this value; it is also
// the badge count the query below must return.
constexpr int kRegistros = 800;
// This number also appears inside kEnderecoCheio's text, so the two must change together.
constexpr int kPosicoes = 150;         // of the first address
// The test ends by requiring the two stations' saves to add up to this value exactly.
constexpr int kCapacidadeCamara = 450; // carcasses of the chamber on the day
const QString kEndereco1 = QStringLiteral("C11-T01");
const QString kEndereco2 = QStringLiteral("C11-T02");
// Compared exactly with the operator's last shown text. It repeats kEndereco1 and kPosicoes, so it
// has to be edited if either of them changes.
const QString kEnderecoCheio =
    QStringLiteral("Operação não permitida! O Endereço \"C11-T01\" é do tipo Coletivo com "
                   "Capacidade para 150 Peças, e já existem 150 Peças endereçadas!");
// The trailing space is part of the text, and the comparison is exact.
const QString kCamaraCheia = QStringLiteral("Capacidade da Câmara Esgotada! ");

// Each thread writes only its own instance, which is read after join, so no lock is needed.
struct ResultadoEstacao
{
    int gravados = 0;
    // Refusal text mapped to how many times it was shown.
    QMap<QString, int> recusas;
    // Any entry here fails the test.
    QStringList erros;
};

// One station: every other badge of the lot, into the first address until it is full, then the second
// until the chamber is.
using Conecta = std::function<std::unique_ptr<mirvo::db::Connection>()>;

// Runs one station on its own connection and nucleus, with no window. It saves badges primeira,
// primeira+2, and so on. A SilentAbort counts as a refusal and the loop goes on; a mirvo::Error
// ends the station and is recorded.
void estacao(const Conecta& conecta, const QStringList& crachas, int primeira, ResultadoEstacao& resultado)
{
    using namespace mirvo;
    try {
        std::unique_ptr<db::Connection> conexao = conecta();
        // The same fixed clock and company as the test, so this station's "today" matches the SQL
        // run by the test.
        conexao->setFixedClock(kRelogio);
        conexao->setSessionCompany(db::demo::kWholeCarcassCompany);
        host::ScriptedOperatorInteraction operador;
        station::InteracaoEstacaoRoteirizada interacao;
        station::NucleoEstacao nucleo(*conexao, operador, interacao);
        nucleo.CarregaEstacao();
        nucleo.estado.vTipoSequenciaAbate =
            host::LeConfiguracao(*conexao, QStringLiteral("TIPO_SEQUENCIA_ABATE"));
        nucleo.CarregaParametros();
        // The slaughter date is the test's today, the same day the addresses are opened for below.
        nucleo.dados.DataAbate = [] { return hoje(); };
        nucleo.estado.vBanda = QStringLiteral("AB");
        station::VisaoRegrasSemJanela visao(nucleo);
        station::RegrasGravacao regras(nucleo, visao);
        // With the rules installed, a refused post reaches this function as the SilentAbort caught
        // below.
        regras.instala();
        station::IdentificacaoCarcaca identificacao(nucleo);
        station::TClassificacaoFinalDados& dados = nucleo.dados;
        for (db::CachedDataSet* lista :
             {&dados.cds_Qualidade, &dados.cds_Tipificacao, &dados.cds_TipificacaoCarcaca})
            lista->open();
        nucleo.AbreEnderecos(hoje());
        QString endereco = kEndereco1;

        // The step of 2, starting from 0 or 1, splits the lot between the two threads badge by
        // badge.
        for (qsizetype i = primeira; i < crachas.size(); i += 2) {
            // A badge that cannot be found is recorded as an error and skipped; the test expects
            // none.
            if (!identificacao.AbreRegistro(crachas[i], hoje(), QStringLiteral("AB"))) {
                resultado.erros << QStringLiteral("crachá %1 não encontrado").arg(crachas[i]);
                continue;
            }
            nucleo.AbreEspeciesDoRegistro(true);
            dados.cds_Especie.locate(QStringLiteral("ID_ESPECIE_GADO"),
                                     dados.cds_Registro.value(QStringLiteral("ID_ESPECIE")));
            nucleo.AbreIdadesDaEspecie();
            // The list drops a chamber that is full: this station has nowhere left to store.
            if (!dados.cds_Endereco.locate(QStringLiteral("DESCRICAO"), endereco))
                break;
            // Clearing the operator's messages makes back() below refer to this save's refusal
            // only.
            operador.clear();
            try {
                db::TransactionGuard transacao(*conexao);
                // edit and post change no field; the installed rules do the work of the save.
                dados.cds_Registro.edit();
                dados.cds_Registro.post();
                // A nonzero result is treated as a fatal error, not a refusal, and ends the
                // station through the outer catch.
                if (dados.cds_Registro.applyUpdates(0) != 0)
                    throw Error(QStringLiteral("registro recusado"));
                transacao.commit();
                ++resultado.gravados;
            } catch (const SilentAbort&) {
                // Deferred messages are shown first, so the refusal text is the last one shown.
                // With nothing shown, "(sem mensagem)" is counted, and the test's message check
                // rejects it.
                nucleo.MostraMensagensAdiadas();
                const QString texto = operador.shown().empty() ? QStringLiteral("(sem mensagem)")
                                                               : operador.shown().back().text;
                ++resultado.recusas[texto];
                // Only the full-address message switches to the second address. A full chamber
                // leaves the address unchanged, and the locate above then fails and ends the loop.
                if (texto == kEnderecoCheio)
                    endereco = kEndereco2;
            }
        }
    } catch (const mirvo::Error& e) {
        // Any mirvo::Error ends the whole station, not only the current badge.
        resultado.erros << e.message();
    }
}

// Parameterised by engine; the cases are created at the end of the namespace.
class CorridaGravacao : public testing::TestWithParam<TestEngine>
{
};

TEST_P(CorridaGravacao, TwoStationsNeverShareAWeighingNorOverfillAPlace)
{
    MIRVO_REQUIRE_ENGINE(GetParam());
    mirvo::db::demo::DemoPlantOptions opcoes;
    opcoes.plant = mirvo::db::demo::PlantType::WholeCarcass;
    opcoes.workstation = mirvo::host::NomeEstacao();
    opcoes.todayRecords = kRegistros;
    opcoes.headsPerLot = kRegistros;
    opcoes.otherCompanyRecords = 20;
    // A quarter of the records weighed, which the count below requires to be over 100.
    opcoes.weighedPercent = 25;
    opcoes.difLot = false;
    // The final address check below depends on mode 0.
    opcoes.classificationMode = 0;
    // On PostgreSQL the stations log in as the stations' role, with only the rights it is granted.
    std::optional<mirvo::test::ScratchRole> papel;
    // Only PostgreSQL gets a scratch role. On other engines papel stays empty and the stations
    // connect as the plant's own account.
    if (GetParam() == TestEngine::PostgreSQL)
        papel.emplace(QStringLiteral("corrida"));
    mirvo::test::sql::PlantaPropria planta = mirvo::test::sql::constroiPlanta(GetParam(), opcoes, kRelogio);
    const QString senha = QStringLiteral("estação 1");
    if (papel)
        mirvo::db::grants::grantStation(*planta.conexao, papel->name(), senha);
    // Each call opens a new connection, so the two threads never share one. The captured planta,
    // papel and senha outlive both threads, which are joined inside this test.
    const Conecta conecta = [&]() {
        if (!papel)
            return planta.banco->connect();
        mirvo::db::ConnectionSettings conta = planta.banco->settings();
        conta.userName = papel->name();
        conta.password = senha;
        auto conexao = std::make_unique<mirvo::db::Connection>(conta);
        conexao->open();
        return conexao;
    };
    mirvo::db::Connection& conexao = *planta.conexao;
    const auto executa = [&conexao](const QString& sql) { mirvo::test::sql::executa(conexao, sql); };
    const auto escalar = [&conexao](const QString& sql) { return mirvo::test::sql::escalar(conexao, sql); };
    // The first address gets 150 places. The second gets 1000, more than the chamber's 450, so
    // only the chamber can stop the second address.
    executa(QStringLiteral(
                "UPDATE MIRVO_MAT.ENDERECO_ALMOXARIFADO SET NUMERO_POSICOES = %1 WHERE DESCRICAO = '%2'")
                .arg(kPosicoes)
                .arg(kEndereco1));
    executa(QStringLiteral(
                "UPDATE MIRVO_MAT.ENDERECO_ALMOXARIFADO SET NUMERO_POSICOES = 1000 WHERE DESCRICAO = '%1'")
                .arg(kEndereco2));
    executa(
        QStringLiteral("UPDATE MIRVO_MAT.CAMARA SET CAPACIDADE = %1 WHERE ID_CAMARA = (SELECT ID_CAMARA FROM "
                       "MIRVO_MAT.ENDERECO_ALMOXARIFADO WHERE DESCRICAO = '%2')")
            .arg(kCapacidadeCamara)
            .arg(kEndereco1));
    // Weighings of company 2's lot with the lowest slaughter sequence. At the end the classified
    // records holding a weighing must equal this count, so no weighing goes unused or is linked
    // twice.
    const int pesagens =
        escalar(
            QStringLiteral("SELECT COUNT(1) FROM MIRVO_PEC.CARCACA_PESAGEM C, "
                           "MIRVO_PEC.REGISTRO_ABATE R WHERE R.ID_LOTE_ABATE = C.ID_LOTE_ABATE "
                           "AND R.CODIGO_EMPRESA = 2 AND R.SEQUENCIA_ABATE = (SELECT "
                           "MIN(SEQUENCIA_ABATE) FROM MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 2)"))
            .toInt();
    ASSERT_GT(pesagens, 100);

    QStringList crachas;
    {
        // The first four characters of each badge are what AbreRegistro receives, in slaughter
        // order.
        mirvo::db::SqlStatement consulta(
            conexao, QStringLiteral("SELECT SUBSTR(CRACHA, 1, 4) FROM MIRVO_PEC.REGISTRO_ABATE "
                                    "WHERE CODIGO_EMPRESA = 2 AND DATA_ABATE = TRUNC(SYSDATE) "
                                    "ORDER BY SEQUENCIA_ABATE"));
        consulta.execute();
        while (consulta.next())
            crachas << consulta.value(0).toString();
    }
    ASSERT_EQ(crachas.size(), kRegistros);

    ResultadoEstacao um;
    ResultadoEstacao dois;
    {
        // std::thread copies its arguments, so std::cref and std::ref pass the shared inputs and
        // each thread's result by reference. Thread a takes badges 0, 2, 4, ... and b takes 1, 3,
        // 5, ...
        std::thread a(estacao, std::cref(conecta), std::cref(crachas), 0, std::ref(um));
        std::thread b(estacao, std::cref(conecta), std::cref(crachas), 1, std::ref(dois));
        // Results are read only after both joins. A deadlock would keep a join from returning.
        a.join();
        b.join();
    }
    EXPECT_TRUE(um.erros.isEmpty()) << um.erros.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dois.erros.isEmpty()) << dois.erros.join(QLatin1Char('\n')).toStdString();

    // The two stations' refusal counts are merged by text.
    QMap<QString, int> recusas = um.recusas;
    for (auto it = dois.recusas.cbegin(); it != dois.recusas.cend(); ++it)
        recusas[it.key()] += it.value();
    std::cout << "saves " << um.gravados << " + " << dois.gravados << "\n";
    for (auto it = recusas.cbegin(); it != recusas.cend(); ++it) {
        std::cout << "refused " << it.value() << "x: " << it.key().toStdString() << "\n";
        // Every refusal must be one of the two capacity messages.
        EXPECT_TRUE(it.key() == kEnderecoCheio || it.key() == kCamaraCheia) << it.key().toStdString();
    }
    // Both limits must have been reached at least once for the run to test them.
    EXPECT_GE(recusas.value(kCamaraCheia), 1);
    EXPECT_GE(recusas.value(kEnderecoCheio), 1);

    // Weighings linked to more than one record; any such weighing means two carcasses share one.
    const int duplicadas =
        escalar(QStringLiteral("SELECT COUNT(1) FROM (SELECT ID_CARCACA_PESAGEM FROM "
                               "MIRVO_PEC.REGISTRO_ABATE WHERE ID_CARCACA_PESAGEM IS NOT NULL "
                               "GROUP BY ID_CARCACA_PESAGEM HAVING COUNT(1) > 1) X"))
            .toInt();
    std::cout << "weighings linked to two records: " << duplicadas << "\n";
    EXPECT_EQ(duplicadas, 0);
    if (papel) {
        // With the role, every classified record carries the role name in upper case, and their
        // count equals the saves.
        EXPECT_EQ(
            escalar(QStringLiteral("SELECT COUNT(1) FROM MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 2 "
                                   "AND CLASSIFICADO = 1 AND USUARIO_CLASSIFICACAO = '%1'")
                        .arg(papel->name().toUpper()))
                .toInt(),
            um.gravados + dois.gravados)
            << "saved by the stations' role";
    }
    EXPECT_EQ(
        escalar(QStringLiteral("SELECT COUNT(1) FROM MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 2 AND "
                               "CLASSIFICADO = 1 AND ID_CARCACA_PESAGEM IS NOT NULL"))
            .toInt(),
        pesagens);
    // Mode 0: the unweighed classified pieces fill the first address exactly; the chamber holds its capacity.
    EXPECT_EQ(escalar(QStringLiteral(
                          "SELECT COUNT(1) FROM MIRVO_PEC.REGISTRO_ABATE R JOIN "
                          "MIRVO_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = "
                          "R.ID_ENDERECO_ALMOXARIFADO WHERE E.DESCRICAO = '%1' AND R.CLASSIFICADO = 1 AND "
                          "R.ID_CARCACA_PESAGEM IS NULL")
                          .arg(kEndereco1))
                  .toInt(),
              kPosicoes);
    EXPECT_EQ(
        escalar(QStringLiteral("SELECT COUNT(1) FROM MIRVO_PEC.REGISTRO_ABATE R JOIN "
                               "MIRVO_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = "
                               "R.ID_ENDERECO_ALMOXARIFADO WHERE E.ID_CAMARA = (SELECT ID_CAMARA FROM "
                               "MIRVO_MAT.ENDERECO_ALMOXARIFADO WHERE DESCRICAO = '%1') AND R.DATA_ABATE = "
                               "TRUNC(SYSDATE)")
                    .arg(kEndereco1))
            .toInt(),
        kCapacidadeCamara);
    // Every save either station counted is one of the chamber's carcasses for the day.
    EXPECT_EQ(um.gravados + dois.gravados, kCapacidadeCamara);
}

// Runs the race once per supported engine.
MIRVO_INSTANTIATE_FOR_ENGINES(CorridaGravacao);

} // namespace
