// Two stations, each its own mirvo-host driven through its reader port, classify carcasses of the same lots
// into the same chamber while the scale weighs the carcasses about to come. Afterwards: every record
// classified once, no weighing linked twice, no address or chamber over its places, three labels for every
// committed save and none for a refused one, every report delivered once. The CI form is short; set
// MIRVO_SOAK_CARCACAS for the long one (carcasses per station).
#include "BalancaSoak.h"
#include "EstacaoProcesso.h"
#include "LoopbackServices.h"
#include "PlantaSoak.h"
#include "SequenciaCarcaca.h"

#include "database/DemoPlant.h"
#include "database/SqlStatement.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <numeric>

using mirvo::test::TestEngine;

namespace {

using namespace mirvo::soak;

constexpr int kCarcacasCI = 20;
constexpr int kEtiquetasPorCarcaca = 3; // hindquarter, flank, forequarter
constexpr int kLadosPorCarcaca = 2;     // one classification report per side
// A refusal's messages are all shown within this; the sanitizers' build of the stations is slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSilencioMs = 2000;
#else
constexpr int kSilencioMs = 400;
#endif
constexpr int kLimiteCarcacaMs = 60000;
const QString kEnderecoCheio =
    QStringLiteral("Operação não permitida! O Endereço \"C11-T01\" é do tipo Coletivo");

int carcacasPorEstacao()
{
    bool ok = false;
    const int pedidas = qEnvironmentVariableIntValue("MIRVO_SOAK_CARCACAS", &ok);
    return ok && pedidas > 0 ? pedidas : kCarcacasCI;
}

// What one station did with one carcass.
struct Leitura
{
    QString cracha;
    bool gravada = false;
    QStringList mensagens;
    qint64 ms = 0;
    QString outraGravada; // the labels that came were of another carcass
};

struct Totais
{
    int carcacas = 0;
    int gravadas = 0;
    QMap<QString, int> recusas; // by the first message shown
    QList<qint64> tempos;
    QMap<QString, int> etiquetas; // badge -> labels printed by this station
    QStringList mensagensAposGravar;
};

class Soak : public testing::TestWithParam<TestEngine>
{
};

// Waits for the stations still reading to finish their carcass: its labels, or its refusal's messages and
// then quiet. Labels of another carcass end the wait too: the station saved what it should not have.
void aguardaDesfechos(std::array<EstacaoProcesso*, 2> estacoes, std::array<Leitura, 2>& leituras,
                      std::array<Totais, 2>& totais, std::array<bool, 2> pronta)
{
    QElapsedTimer relogio;
    relogio.start();
    std::array<qint64, 2> ultimaMensagem{-1, -1};
    std::array<QMap<QString, int>, 2> etiquetas;
    while (!(pronta[0] && pronta[1])) {
        for (size_t e = 0; e < 2; ++e) {
            for (const QString& cracha : estacoes[e]->etiquetasNovas()) {
                ++totais[e].etiquetas[cracha];
                ++etiquetas[e][cracha];
            }
            const QStringList mensagens = estacoes[e]->mensagensNovas();
            if (!mensagens.isEmpty()) {
                if (pronta[e])
                    totais[e].mensagensAposGravar << mensagens;
                else
                    leituras[e].mensagens << mensagens;
                ultimaMensagem[e] = relogio.elapsed();
            }
            if (pronta[e])
                continue;
            for (auto it = etiquetas[e].cbegin(); it != etiquetas[e].cend(); ++it)
                if (it.key() != leituras[e].cracha && it.value() >= kEtiquetasPorCarcaca)
                    leituras[e].outraGravada = it.key();
            if (etiquetas[e].value(leituras[e].cracha) >= kEtiquetasPorCarcaca ||
                !leituras[e].outraGravada.isEmpty()) {
                pronta[e] = true;
                leituras[e].gravada = leituras[e].outraGravada.isEmpty();
                leituras[e].ms += relogio.elapsed();
            } else if (ultimaMensagem[e] >= 0 && relogio.elapsed() - ultimaMensagem[e] > kSilencioMs) {
                pronta[e] = true;
                leituras[e].ms += ultimaMensagem[e];
            }
        }
        if (relogio.elapsed() > kLimiteCarcacaMs) {
            ADD_FAILURE() << "no outcome for " << leituras[0].cracha.toStdString() << " / "
                          << leituras[1].cracha.toStdString() << " after " << kLimiteCarcacaMs << " ms";
            return;
        }
        QThread::msleep(2);
    }
}

qint64 percentil(QList<qint64> tempos, int p)
{
    if (tempos.isEmpty())
        return 0;
    std::sort(tempos.begin(), tempos.end());
    const auto indice = std::min<qsizetype>(tempos.size() - 1, (tempos.size() * p + 99) / 100 - 1);
    return tempos[std::max<qsizetype>(0, indice)];
}

int inteiro(mirvo::db::Connection& conexao, const QString& sql)
{
    return escalar(conexao, sql).toInt();
}

TEST_P(Soak, TwoStationsClassifyTheSameLotsThroughTheirReaders)
{
    MIRVO_REQUIRE_ENGINE(GetParam());
    const int porEstacao = carcacasPorEstacao();
    mirvo::test::LoopbackServices servicos;
    PlantaSoak planta =
        constroiPlantaSoak(GetParam(), 2 * porEstacao, servicos.traceabilityPort(), servicos.gradingPort());
    ASSERT_EQ(planta.crachas.size(), 2 * porEstacao);
    mirvo::db::Connection& conexao = *planta.conexao;

    // Every tenth carcass both stations read the same label at once: one of them must lose.
    struct Passo
    {
        qsizetype um;
        qsizetype dois;
    };
    QList<Passo> passos;
    for (int i = 0; i < porEstacao; ++i)
        passos.append({2 * i, i % 10 == 9 ? 2 * i : 2 * i + 1});

    QTemporaryDir pasta;
    const mirvo::db::ConnectionSettings conta = planta.banco->settings();
    const qint64 empresa = mirvo::db::demo::kWholeCarcassCompany;
    EstacaoProcesso estacao1(kEstacao1, pasta.filePath(QStringLiteral("estacao-1")), conta, empresa);
    EstacaoProcesso estacao2(kEstacao2, pasta.filePath(QStringLiteral("estacao-2")), conta, empresa);
    estacao1.inicia();
    estacao2.inicia();
    const std::array<EstacaoProcesso*, 2> estacoes{&estacao1, &estacao2};
    for (EstacaoProcesso* estacao : estacoes) {
        estacao->envia(pacotesInicio());
        QThread::msleep(200);
        ASSERT_TRUE(estacao->mensagensNovas().isEmpty()) << estacao->nome().toStdString();
    }

    // Every carcass of the line is weighed, also the one a double read left out.
    BalancaSoak balanca(conta, planta.lotes, kBalanca);
    constexpr int kAdiantadas = 4;
    std::array<Totais, 2> totais;
    EscolhasCarcaca escolhas{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), kEndereco1};
    QStringList rastro; // every carcass's outcome, shown when something failed
    QElapsedTimer total;
    total.start();
    for (const Passo& passo : passos) {
        // The scale is ahead of the stations; only a scale that fell behind makes them wait here.
        const int lidas = static_cast<int>(passo.um) + 2;
        balanca.avancaAte(lidas + kAdiantadas);
        ASSERT_TRUE(balanca.aguarda(lidas, 30000)) << balanca.erro().toStdString();

        std::array<Leitura, 2> leituras;
        leituras[0].cracha = planta.crachas[passo.um];
        leituras[1].cracha = planta.crachas[passo.dois];
        for (size_t e = 0; e < 2; ++e)
            estacoes[e]->envia(pacotesCarcaca(leituras[e].cracha, planta.hoje, escolhas));
        aguardaDesfechos(estacoes, leituras, totais, {false, false});
        // A full address: the operator reads the label again with the chamber's next address. Refused before
        // the save, the carcass is still open and the label goes unread; refused within it, the station
        // started over and reads it.
        std::array<bool, 2> outroEndereco{false, false};
        for (size_t e = 0; e < 2; ++e) {
            if (leituras[e].gravada || leituras[e].mensagens.isEmpty() ||
                !leituras[e].mensagens.front().startsWith(kEnderecoCheio))
                continue;
            ++totais[e].recusas[leituras[e].mensagens.front()];
            leituras[e].mensagens.clear();
            escolhas.endereco = kEndereco2;
            outroEndereco[e] = true;
            estacoes[e]->envia(pacotesCarcaca(leituras[e].cracha, planta.hoje, escolhas));
        }
        if (outroEndereco[0] || outroEndereco[1])
            aguardaDesfechos(estacoes, leituras, totais, {!outroEndereco[0], !outroEndereco[1]});
        for (size_t e = 0; e < 2; ++e) {
            rastro << QStringLiteral("%1 %2 %3 %4 ms %5")
                          .arg(estacoes[e]->nome(), leituras[e].cracha,
                               leituras[e].gravada ? QStringLiteral("gravada") : QStringLiteral("recusada"))
                          .arg(leituras[e].ms)
                          .arg(leituras[e].mensagens.join(QStringLiteral(" / ")).simplified());
            EXPECT_TRUE(leituras[e].outraGravada.isEmpty())
                << estacoes[e]->nome().toStdString() << " read " << leituras[e].cracha.toStdString()
                << " and printed the labels of " << leituras[e].outraGravada.toStdString();
            ++totais[e].carcacas;
            totais[e].tempos << leituras[e].ms;
            if (leituras[e].gravada) {
                ++totais[e].gravadas;
                continue;
            }
            const QString motivo = leituras[e].mensagens.isEmpty() ? QStringLiteral("(sem mensagem)")
                                                                   : leituras[e].mensagens.front();
            ++totais[e].recusas[motivo];
        }
        if (HasFailure())
            break;
        ASSERT_TRUE(estacao1.rodando() && estacao2.rodando())
            << estacao1.saida().toStdString() << estacao2.saida().toStdString();
    }
    const qint64 duracao = total.elapsed();

    // The reports go out from each station's sender; give them time to arrive.
    const int gravadas = totais[0].gravadas + totais[1].gravadas;
    const auto relatorios = [&servicos] {
        QMap<QString, int> porLado;
        for (const nlohmann::json& pedido : servicos.requests()) {
            if (pedido.value("path", std::string()) != "/Vandorix/EnviaClassificacaoAbate")
                continue;
            const nlohmann::json corpo = nlohmann::json::parse(pedido.value("body", std::string("{}")));
            ++porLado[QStringLiteral("%1/%2")
                          .arg(QString::fromStdString(corpo.value("in_cod_barra_ind", std::string())))
                          .arg(corpo.value("in_nr_banda", 0))];
        }
        return porLado;
    };
    QElapsedTimer espera;
    espera.start();
    while (relatorios().size() < gravadas * kLadosPorCarcaca && espera.elapsed() < 60000)
        QThread::msleep(100);
    QThread::msleep(300); // a report sent twice would show up by now
    for (size_t e = 0; e < 2; ++e) {
        for (const QString& cracha : estacoes[e]->etiquetasNovas())
            ++totais[e].etiquetas[cracha];
        totais[e].mensagensAposGravar << estacoes[e]->mensagensNovas();
    }
    estacao1.encerra();
    estacao2.encerra();

    if (HasFailure())
        std::cout << rastro.join(QLatin1Char('\n')).toStdString() << "\n"
                  << estacao1.saida().toStdString() << estacao2.saida().toStdString();

    // ---- Figures
    const char* engine = GetParam() == TestEngine::SQLite ? "SQLite" : "PostgreSQL";
    std::cout << "soak " << engine << ": " << porEstacao << " carcasses per station, " << duracao << " ms\n";
    for (size_t e = 0; e < 2; ++e) {
        const Totais& t = totais[e];
        const qint64 soma = std::accumulate(t.tempos.begin(), t.tempos.end(), qint64{0});
        int etiquetas = 0;
        for (int n : t.etiquetas)
            etiquetas += n;
        std::cout << "  " << estacoes[e]->nome().toStdString() << ": " << t.carcacas << " carcasses, "
                  << t.gravadas << " saved, " << t.carcacas - t.gravadas << " not saved, mean "
                  << (t.tempos.isEmpty() ? 0 : soma / t.tempos.size()) << " ms, p99 "
                  << percentil(t.tempos, 99) << " ms, " << etiquetas << " labels\n";
        for (auto it = t.recusas.cbegin(); it != t.recusas.cend(); ++it)
            std::cout << "    save refused " << it.value() << "x: " << it.key().simplified().toStdString()
                      << "\n";
        for (const QString& m : t.mensagensAposGravar)
            std::cout << "    after a save: " << m.simplified().toStdString() << "\n";
    }
    const QMap<QString, int> entregues = relatorios();
    const int vinculadas = inteiro(
        conexao, QStringLiteral("SELECT COUNT(1) FROM MIRVO_PEC.REGISTRO_ABATE WHERE ID_CARCACA_PESAGEM IS "
                                "NOT NULL AND DATA_ABATE = TRUNC(SYSDATE)"));
    std::cout << "  weighings: " << balanca.pesadas() << " made, " << vinculadas
              << " linked; reports: " << entregues.size() << " sides delivered\n";

    // ---- Every record classified once, by the station that printed its labels
    QSet<QString> classificados;
    {
        mirvo::db::SqlStatement consulta(
            conexao,
            QStringLiteral("SELECT SUBSTR(CRACHA, 1, 4), ID_REGISTRO_ABATE FROM MIRVO_PEC.REGISTRO_ABATE "
                           "WHERE CLASSIFICADO = 1 AND DATA_ABATE = TRUNC(SYSDATE)"));
        consulta.execute();
        while (consulta.next())
            classificados << consulta.value(0).toString();
    }
    EXPECT_EQ(classificados.size(), gravadas) << "saves the stations printed for vs records classified";
    for (const QString& cracha : classificados) {
        const int um = totais[0].etiquetas.value(cracha);
        const int dois = totais[1].etiquetas.value(cracha);
        EXPECT_TRUE((um == kEtiquetasPorCarcaca && dois == 0) || (um == 0 && dois == kEtiquetasPorCarcaca))
            << "badge " << cracha.toStdString() << ": " << um << " labels at station 1, " << dois << " at 2";
    }
    for (size_t e = 0; e < 2; ++e)
        for (auto it = totais[e].etiquetas.cbegin(); it != totais[e].etiquetas.cend(); ++it)
            EXPECT_TRUE(classificados.contains(it.key()))
                << it.value() << " labels of " << it.key().toStdString() << " (not classified) at station "
                << e + 1;

    // ---- No weighing linked twice; in this mode every classified record has one
    EXPECT_EQ(inteiro(conexao, QStringLiteral("SELECT COUNT(1) FROM (SELECT ID_CARCACA_PESAGEM FROM "
                                              "MIRVO_PEC.REGISTRO_ABATE WHERE ID_CARCACA_PESAGEM IS NOT NULL "
                                              "GROUP BY ID_CARCACA_PESAGEM HAVING COUNT(1) > 1) X")),
              0);
    EXPECT_EQ(vinculadas, gravadas);

    // ---- No address or chamber over its places
    // Where carcasses are weighed first, an address holds the carcasses whose label has a position.
    EXPECT_EQ(inteiro(conexao,
                      QStringLiteral("SELECT COUNT(1) FROM (SELECT E.ID_ENDERECO_ALMOXARIFADO FROM "
                                     "MIRVO_MAT.ENDERECO_ALMOXARIFADO E JOIN MIRVO_PEC.REGISTRO_ABATE R ON "
                                     "R.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO JOIN "
                                     "MIRVO.V_POSICAO_ETIQUETA P ON P.ID = R.ID_CARCACA_PESAGEM GROUP BY "
                                     "E.ID_ENDERECO_ALMOXARIFADO, E.NUMERO_POSICOES HAVING COUNT(1) > "
                                     "E.NUMERO_POSICOES) X")),
              0);
    EXPECT_LE(inteiro(conexao,
                      QStringLiteral("SELECT COUNT(1) FROM MIRVO_PEC.REGISTRO_ABATE R JOIN "
                                     "MIRVO_MAT.ENDERECO_ALMOXARIFADO E ON E.ID_ENDERECO_ALMOXARIFADO = "
                                     "R.ID_ENDERECO_ALMOXARIFADO WHERE R.DATA_ABATE = TRUNC(SYSDATE) AND "
                                     "E.ID_CAMARA = (SELECT ID_CAMARA FROM MIRVO_MAT.ENDERECO_ALMOXARIFADO "
                                     "WHERE ID_ENDERECO_ALMOXARIFADO = %1)")
                          .arg(kEndereco1)),
              planta.capacidadeCamara);

    // ---- Every report delivered once: both sides of every classified record, nothing else
    EXPECT_EQ(entregues.size(), gravadas * kLadosPorCarcaca);
    for (auto it = entregues.cbegin(); it != entregues.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << "report " << it.key().toStdString() << " delivered " << it.value()
                                 << " times";
    EXPECT_EQ(inteiro(conexao, QStringLiteral("SELECT COUNT(1) FROM MIRVO_MAT.INTEGRACAO_PENDENTE")), 0);

    // ---- The stations did the work: most carcasses saved, every refusal said why
    EXPECT_GE(gravadas, porEstacao);
    for (const Totais& t : totais)
        EXPECT_EQ(t.recusas.value(QStringLiteral("(sem mensagem)")), 0);
}

MIRVO_INSTANTIATE_FOR_ENGINES(Soak);

} // namespace
