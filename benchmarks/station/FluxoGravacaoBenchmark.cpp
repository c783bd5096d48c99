// Time from a reader packet to the labels written and the window reset: the identification of the packet
// and the whole save-and-print flow (one transaction, the labels on a file port), against the engine's
// minimal durable commit of the same record's columns. p50 and p99 of the iterations are reported.
//   MIRVO_BENCH_DATABASE=sqlite:/tmp/demo2m.db build/benchmarks/station/bench_station_gravacao
//   MIRVO_BENCH_DATABASE=postgresql://USER@HOST:PORT/DB MIRVO_BENCH_PASSWORD=... bench_station_gravacao
// Without MIRVO_BENCH_DATABASE a small demo plant is built in a temporary folder. The plant is changed:
// every iteration classifies one more carcass of today, so run one benchmark per copy of a plant.
// BM_FluxoCompleto is the flow as the window wires it: the posting and address rules, and the reports
// handed to the pending queue that a sender delivers meanwhile to the loopback service, up, slow (past
// the time-outs) or down; argument -1 is a plant without the service.
#include "PlantaBenchmark.h"
#include "ServicoFalso.h"
#include "database/Connection.h"
#include "database/DemoPlant.h"
#include "database/SqlStatement.h"
#include "database/TransactionGuard.h"
#include "host/ScriptedOperatorInteraction.h"
#include "host/SharedRoutines.h"
#include "integration/EnviadorRastreabilidade.h"
#include "labels/ImprimeEtqClass.h"
#include "station/core/GravacaoClassificacao.h"
#include "station/core/InteracaoEstacao.h"
#include "station/core/NucleoEstacao.h"
#include "station/core/RegrasGravacao.h"
#include "station/core/ServicosRastreabilidade.h"

#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

using namespace mirvo;

namespace {

// The window as far as the flow asks: the badge field holds the packet's code.
// With `dados`, the address and species displays show the choosers' rows, as the window's do.
class Visao final : public station::VisaoGravacao
{
public:
    QString cracha;
    QDate data;
    const station::TClassificacaoFinalDados* dados = nullptr;
    QString textoCracha() const override { return cracha; }
    bool crachaComFoco() const override { return false; }
    QDate dataAbate() const override { return data; }
    QString textoDataAbate() const override { return data.toString(QStringLiteral("dd/MM/yyyy")); }
    QString textoEndereco() const override { return atual(&station::TClassificacaoFinalDados::cds_Endereco); }
    bool especieEscolhida() const override { return !textoEspecie().isEmpty(); }
    QString textoEspecie() const override { return atual(&station::TClassificacaoFinalDados::cds_Especie); }
    QString atual(db::CachedDataSet station::TClassificacaoFinalDados::*lista) const
    {
        if (!dados || !(dados->*lista).isActive() || (dados->*lista).isEmpty())
            return {};
        return (dados->*lista).value(QStringLiteral("DESCRICAO")).toString();
    }
    station::ContextoIdentificacao contextoIdentificacao() const override { return {}; }
    void aplicaIdentificacao(const station::ResultadoIdentificacao&) override {}
    void reinicia() override { cracha.clear(); }
    bool escolhaEnderecoVisivel() const override { return false; }
    bool enderecoVisivel() const override { return false; }
    bool painelOcorrencias() const override { return false; }
    bool impressaoAutomaticaManual() const override { return false; }
    void exibeEndereco() override {}
    void focaEscolhaEndereco() override {}
    void focaCracha(bool) override {}
    void exibePainelLotes(bool) override {}
};

struct PlantaGravacao : bench::Planta
{
    labels::PrinterPortMap portas;
    std::unique_ptr<labels::TImprimeEtqClass> etiquetas;
    QStringList leituras;
    QStringList ids;

    PlantaGravacao()
    {
        portas.setPort(QStringLiteral("LPT1"), dir.filePath(QStringLiteral("lpt1.txt")));
        etiquetas =
            std::make_unique<labels::TImprimeEtqClass>(*conexao, portas, [](std::chrono::milliseconds) {});
        etiquetas->setExecRegistraImpressao(true);
        etiquetas->setIDLayout(nucleo->parametros.layoutEtiqueta().toInt());
        etiquetas->setDataAbate(hoje);
        etiquetas->Config() = {{QStringLiteral("LPT1"), QStringLiteral("1,2,3")}};

        db::SqlStatement badges(
            *conexao, QStringLiteral("SELECT CRACHA, ID_REGISTRO_ABATE FROM MIRVO_PEC.REGISTRO_ABATE "
                                     "WHERE CODIGO_EMPRESA = :EMPRESA AND DATA_ABATE = :DATA AND "
                                     "NVL(CLASSIFICADO, 0) = 0 ORDER BY SEQUENCIA_ABATE"));
        badges.setParameter(QStringLiteral("EMPRESA"), db::demo::kBandWiseCompany);
        badges.setParameter(QStringLiteral("DATA"), hoje.startOfDay());
        badges.execute();
        const QString data = hoje.toString(QStringLiteral("ddMMyyyy"));
        while (badges.next()) {
            leituras << badges.value(0).toString().section(QLatin1Char('/'), 0, 0) + data +
                            QStringLiteral("A");
            ids << badges.value(1).toString();
        }
    }
};

PlantaGravacao& plantaGravacao()
{
    static PlantaGravacao instancia;
    return instancia;
}

void relata(benchmark::State& state, const std::vector<double>& tempos)
{
    state.counters["p50_ms"] = bench::percentil(tempos, 0.50);
    state.counters["p99_ms"] = bench::percentil(tempos, 0.99);
}

// One save per iteration, each of another unclassified carcass of today: the time from the reader packet to
// the labels written and the window reset. `antes` runs untimed before each packet, `identificado` right
// after the identification.
std::vector<double> salvaCadaPacote(benchmark::State& state, PlantaGravacao& p, Visao& visao,
                                    station::IdentificacaoCarcaca& identificacao,
                                    station::GravacaoClassificacao& gravacao,
                                    const std::function<void()>& antes = {},
                                    const std::function<void(bool)>& identificado = {})
{
    station::ContextoIdentificacao contexto;
    contexto.impressaoAutomatica = true;
    contexto.dataAbate = p.hoje;
    contexto.textoDataAbate = visao.textoDataAbate();
    std::vector<double> tempos;
    qsizetype proximo = 0;
    for (auto _ : state) {
        if (proximo >= p.leituras.size()) {
            state.SkipWithError("no unclassified carcass left");
            break;
        }
        if (antes)
            antes();
        const QString pacote = p.leituras.at(proximo++);
        const auto inicio = std::chrono::steady_clock::now();
        const station::ResultadoIdentificacao r = identificacao.DataPacketLeitorPacket(pacote, contexto);
        if (identificado)
            identificado(r.registroEncontrado);
        visao.cracha = pacote;
        const station::DesfechoGravacao desfecho = gravacao.Grava();
        const std::chrono::duration<double> decorrido = std::chrono::steady_clock::now() - inicio;
        if (!r.registroEncontrado || desfecho != station::DesfechoGravacao::Gravado) {
            state.SkipWithError(
                qPrintable(QStringLiteral("not saved: ") + p.operador.texts().join(QLatin1Char('|'))));
            break;
        }
        state.SetIterationTime(decorrido.count());
        tempos.push_back(decorrido.count() * 1000.0);
    }
    return tempos;
}

// Every address accepted (the stand-in rules of the floor benchmark).
struct EnderecoLivre final : station::RegrasEnderecoGravacao
{
    bool F_ValidaEnderecamentoBloqueado(const QVariant&) override { return true; }
    bool ValidaCapacidadeEndereco(const QVariant&) override { return true; }
    bool F_ValidaEndereco(const QVariant&, const QVariant&) override { return true; }
};

// The labels to the plant's engine, the reports to the queue when a service is set, no reason dialog.
class SaidasBenchmark final : public station::ImpressaoGravacao,
                              public station::RelatoriosGravacao,
                              public station::EscolhaMotivoGravacao
{
public:
    explicit SaidasBenchmark(PlantaGravacao& planta) : planta_(planta) {}
    station::EnvioRastreabilidade* envio = nullptr;

    bool ImprimeGravacao(const station::EtiquetaGravada& e) override
    {
        planta_.etiquetas->imprimirEtiquetas(nullptr, nullptr, e.cracha, false, 0, QString(), e.banda);
        return true;
    }
    int IncluiGravacao(const QString& banda, const QVariant& registro, const QVariant& lote) override
    {
        return envio ? envio->IncluiGravacao(banda, registro, lote) : 0;
    }
    void AvisaGravacao(int quantos) override
    {
        if (envio)
            envio->AvisaGravacao(quantos);
    }
    std::optional<station::MotivosEscolhidos> EscolheMotivos(const station::PerguntaDestino&) override
    {
        return std::nullopt;
    }

private:
    PlantaGravacao& planta_;
};

void BM_PacoteAteEtiquetasEReinicio(benchmark::State& state)
{
    PlantaGravacao& p = plantaGravacao();
    Visao visao;
    visao.data = p.hoje;
    station::IdentificacaoCarcaca identificacao(*p.nucleo);
    EnderecoLivre endereco;
    SaidasBenchmark saidas(p);
    station::GravacaoClassificacao gravacao(*p.nucleo, identificacao, visao,
                                            station::ColaboradoresGravacao{endereco, saidas, saidas, saidas});
    // Stand-in of the posting rules: the band marked classified.
    p.nucleo->dados.cds_Registro.beforePost = [](db::CachedDataSet& r) {
        r.setValue(QStringLiteral("CLASSIFICADO"), 1);
    };
    const std::vector<double> tempos = salvaCadaPacote(state, p, visao, identificacao, gravacao);
    p.nucleo->dados.cds_Registro.beforePost = nullptr;
    relata(state, tempos);
}

// The same columns of one record written and committed, nothing else: the engine's floor.
void BM_CommitMinimo(benchmark::State& state)
{
    PlantaGravacao& p = plantaGravacao();
    std::vector<double> tempos;
    qsizetype proximo = 0;
    for (auto _ : state) {
        const QString id = p.ids.at(proximo++ % p.ids.size());
        const auto inicio = std::chrono::steady_clock::now();
        {
            db::TransactionGuard transacao(*p.conexao);
            db::SqlStatement update(*p.conexao,
                                    QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO_DIF = 0 "
                                                   "WHERE ID_REGISTRO_ABATE = :ID"));
            update.setParameter(QStringLiteral("ID"), id.toLongLong());
            update.execute();
            transacao.commit();
        }
        const std::chrono::duration<double> decorrido = std::chrono::steady_clock::now() - inicio;
        state.SetIterationTime(decorrido.count());
        tempos.push_back(decorrido.count() * 1000.0);
    }
    relata(state, tempos);
}

// The flow with the window's seams: the posting rules, the address rules and the reports' hand-over.
void BM_FluxoCompleto(benchmark::State& state)
{
    PlantaGravacao& p = plantaGravacao();
    const bool comServico = state.range(0) >= 0;
    std::unique_ptr<bench::ServicoFalso> servico;
    if (comServico) {
        servico = std::make_unique<bench::ServicoFalso>();
        servico->aponta(*p.conexao, static_cast<bench::Servico>(state.range(0)));
        db::SqlStatement limpa(*p.conexao, QStringLiteral("DELETE FROM MIRVO_MAT.INTEGRACAO_PENDENTE"));
        limpa.execute();
    }
    station::NucleoEstacao& nucleo = *p.nucleo;
    station::TClassificacaoFinalDados& dados = nucleo.dados;
    Visao visao;
    visao.data = p.hoje;
    visao.dados = &dados;
    station::IdentificacaoCarcaca identificacao(nucleo);
    station::VisaoRegrasSemJanela visaoRegras(nucleo);
    station::RegrasGravacao regras(nucleo, visaoRegras);
    regras.instala();
    SaidasBenchmark saidas(p);
    station::GravacaoClassificacao gravacao(
        nucleo, identificacao, visao,
        station::ColaboradoresGravacao{regras.enderecamento(), saidas, saidas, saidas});
    std::unique_ptr<integration::EnviadorRastreabilidade> enviador;
    std::unique_ptr<station::EnvioRastreabilidade> envio;
    if (comServico) {
        enviador = std::make_unique<integration::EnviadorRastreabilidade>(
            integration::EnviadorRastreabilidade::Opcoes{p.conexao->settings(), nucleo.RetornaEstacao(),
                                                         std::chrono::milliseconds(2000),
                                                         std::chrono::milliseconds(120000)});
        envio = std::make_unique<station::EnvioRastreabilidade>(
            nucleo, [&enviador](int quantos) { enviador->acorda(quantos); });
        saidas.envio = envio.get();
    }
    nucleo.AbreEnderecos(p.hoje);
    // Lists the window keeps open from its start.
    const auto listas = [&dados] {
        for (db::CachedDataSet* lista :
             {&dados.cds_Qualidade, &dados.cds_Tipificacao, &dados.cds_TipificacaoCarcaca})
            if (!lista->isActive())
                lista->open();
    };
    const auto idades = [&nucleo, &dados](bool encontrado) {
        if (encontrado && !dados.cds_Idade.isActive())
            nucleo.AbreIdadesDaEspecie();
    };
    const std::vector<double> tempos =
        salvaCadaPacote(state, p, visao, identificacao, gravacao, listas, idades);
    relata(state, tempos);
    if (enviador) {
        state.counters["pendentes_ao_fim"] = enviador->pendentes();
        state.counters["entregues_durante"] = enviador->entregues();
        if (!enviador->falha().isEmpty())
            state.SkipWithError(qPrintable(QStringLiteral("sender: ") + enviador->falha()));
        // The service back up: what the queue held reaches it.
        servico->aponta(*p.conexao, bench::Ativo);
        enviador->acorda();
        const auto inicio = std::chrono::steady_clock::now();
        enviador->aguardaSemPendentes(std::chrono::minutes(5));
        state.counters["entregues_apos_retorno"] = enviador->entregues();
        state.counters["s_ate_esvaziar"] =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    }
}

BENCHMARK(BM_PacoteAteEtiquetasEReinicio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(250);
BENCHMARK(BM_CommitMinimo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(250);
BENCHMARK(BM_FluxoCompleto)
    ->ArgName("servico")
    ->Arg(-1)
    ->Arg(bench::Ativo)
    ->Arg(bench::Lento)
    ->Arg(bench::Fora)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(250);

} // namespace
