// What a save costs the line in traceability reports: the Part's synchronous calls (both sides of a whole
// carcass, three attempts each with a token exchange, on the window's thread) against the hand-over to the
// pending reports that a sender delivers off the thread. Service up, slow (past the time-outs) and down
// (refusing connections); SQLite demo plant, loopback services. Counters: reports still pending and
// delivered when the run ends.
#include "ServicoFalso.h"
#include "database/Connection.h"
#include "database/DemoPlant.h"
#include "database/SqlStatement.h"
#include "host/ScriptedOperatorInteraction.h"
#include "host/SharedRoutines.h"
#include "integration/EnviadorRastreabilidade.h"
#include "integration/TFMXVandorix.h"
#include "station/core/InteracaoEstacao.h"
#include "station/core/NucleoEstacao.h"
#include "station/core/ServicosRastreabilidade.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

using namespace mirvo;

using bench::Ativo;
using bench::Fora;
using bench::Lento;
using bench::Servico;

// One plant shared by both benchmarks. servicoFalso is declared before conexao, so its port exists
// when the demo plant is built with it.
struct Planta
{
    QTemporaryDir dir;
    bench::ServicoFalso servicoFalso;
    std::unique_ptr<db::Connection> conexao;
    host::ScriptedOperatorInteraction operador;
    station::InteracaoEstacaoRoteirizada interacao;
    std::unique_ptr<station::NucleoEstacao> nucleo;
    std::vector<std::pair<qlonglong, qlonglong>> registros; // id, lot

    Planta()
    {
        conexao = std::make_unique<db::Connection>(
            db::ConnectionSettings{QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("bench.db")),
                                   QStringLiteral("OPERADOR"),
                                   {}});
        conexao->open(db::OpenMode::CreateIfMissing);
        db::demo::DemoPlantOptions o;
        // 300 records of today in lots of 50 heads. The traceability port is the fake service's,
        // so every report stays on loopback.
        o.workstation = host::NomeEstacao();
        o.todayRecords = 300;
        o.headsPerLot = 50;
        o.otherCompanyRecords = 2;
        o.traceabilityPort = servicoFalso.porta();
        db::demo::buildDemoPlant(*conexao, o);
        // Every record of company 1 is marked classified before the ids are read.
        executa(
            QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1 WHERE CODIGO_EMPRESA = 1"));
        // Ids and lots of company 1, ordered by id. The benchmarks cycle through them.
        db::SqlStatement q(*conexao,
                           QStringLiteral("SELECT ID_REGISTRO_ABATE, ID_LOTE_ABATE FROM "
                                          "MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 ORDER BY 1"));
        q.execute();
        while (q.next())
            registros.emplace_back(q.value(0).toLongLong(), q.value(1).toLongLong());

        nucleo = std::make_unique<station::NucleoEstacao>(*conexao, operador, interacao);
        nucleo->CarregaEstacao();
        nucleo->estado.vTipoSequenciaAbate =
            host::LeConfiguracao(*conexao, QStringLiteral("TIPO_SEQUENCIA_ABATE"));
        nucleo->CarregaParametros();
    }
    // The core is released first, since it was built on this connection. The connection goes next,
    // before the fake service and the folder.
    ~Planta()
    {
        nucleo.reset();
        conexao.reset();
    }

    void executa(const QString& sql)
    {
        db::SqlStatement q(*conexao, sql);
        q.execute();
    }
    // The URL that prepara returns for mode s is written to integration row 1, so later calls
    // reach the fake service in that mode.
    void servico(Servico s)
    {
        executa(QStringLiteral("UPDATE MIRVO_MAT.INTEGRACAO_API SET URL = '%1' WHERE ID_INTEGRACAO_API = 1")
                    .arg(servicoFalso.prepara(s)));
    }
};

// A function-local static, so state such as the pending table carries over from one benchmark to
// the next.
Planta& planta()
{
    static Planta instancia;
    return instancia;
}

// The Part: after the commit, side 1 and side 2 of a whole carcass on the window's thread.
void Sincrono(benchmark::State& state)
{
    Planta& p = planta();
    // range(0) carries a Servico value: Ativo, Lento or Fora.
    p.servico(static_cast<Servico>(state.range(0)));
    db::CachedDataSet& q = p.nucleo->dados.Q_EnviaClassificacaoAbate;
    size_t i = 0;
    for (auto _ : state) {
        // The index wraps around. With 300 records, iteration 301 reuses the first one.
        const auto [id, lote] = p.registros[i++ % p.registros.size()];
        for (int lado : {1, 2}) {
            // The dataset is closed before new parameters are set, so open runs the query again
            // for this side and record.
            q.close();
            q.setParameter(QStringLiteral("ID_LOTE_ABATE_1"), lote);
            q.setParameter(QStringLiteral("ID_LOTE_ABATE_2"), lote);
            q.setParameter(QStringLiteral("ID_REGISTRO_ABATE"), id);
            q.setParameter(QStringLiteral("DIF"), 0);
            q.setParameter(QStringLiteral("banda"), lado);
            q.open();
            // A fresh client is built for each side of each carcass.
            integration::TFMXVandorix cliente;
            cliente.setCodigoEmpresaAutenticacao(1);
            cliente.setSQLConexao(p.conexao.get());
            cliente.setIdentificador(QStringLiteral("Lote - Banda"));
            cliente.EnviaClassificaoAbateVandorixMETODO(&q);
        }
    }
}

// The hand-over: the reports go to the pending table and the sender (running meanwhile) delivers them.
void Fila(benchmark::State& state)
{
    Planta& p = planta();
    p.servico(static_cast<Servico>(state.range(0)));
    // The pending table is emptied, so the counters reflect only this run's reports.
    p.executa(QStringLiteral("DELETE FROM MIRVO_MAT.INTEGRACAO_PENDENTE"));
    integration::EnviadorRastreabilidade enviador({p.conexao->settings(), p.nucleo->RetornaEstacao(),
                                                   std::chrono::milliseconds(2000),
                                                   std::chrono::milliseconds(120000)});
    // Each hand-over wakes the sender with the count it reports.
    station::EnvioRastreabilidade envio(*p.nucleo, [&](int n) { enviador.acorda(n); });
    size_t i = 0;
    for (auto _ : state) {
        const auto [id, lote] = p.registros[i++ % p.registros.size()];
        // Only the hand-over is timed. Delivery happens on the sender's own thread.
        envio.EntregaGravacao(QStringLiteral("AB"), id, lote);
    }
    // Read as soon as the loop ends: reports still queued, and those delivered while it ran.
    state.counters["pendentes_ao_fim"] = enviador.pendentes();
    state.counters["entregues_durante"] = enviador.entregues();
    // For a slow or down service, the service is brought back up. The code then waits up to five
    // minutes for the queue to empty, outside the timed loop.
    if (state.range(0) != Ativo) {
        p.servico(Ativo);
        enviador.aguardaSemPendentes(std::chrono::minutes(5));
        state.counters["entregues_apos_retorno"] = enviador.entregues();
    }
}

BENCHMARK(Sincrono)->Arg(Ativo)->Arg(Fora)->Iterations(300)->Unit(benchmark::kMillisecond);
// A slow service runs for only 5 iterations, since each call waits past the time-outs.
BENCHMARK(Sincrono)->Arg(Lento)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(Fila)->Arg(Ativo)->Arg(Lento)->Arg(Fora)->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The Qt application object exists for the whole run, before any fixture is built.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
