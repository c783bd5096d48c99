// Time from a reader packet to the record open with its lists set (record query, the species list of the
// lot on the record's species, the automatic quality): the station core's identification of one packet.
// Each iteration reads another unclassified badge of today; p50 and p99 of the iterations are reported.
// Run on a plant of your own (the demo builder makes one):
//   MIRVO_BENCH_DATABASE=sqlite:/tmp/demo2m.db build/benchmarks/station/bench_station
//   MIRVO_BENCH_DATABASE=postgresql://USER@HOST:PORT/DB MIRVO_BENCH_PASSWORD=...
//   build/benchmarks/station/bench_station
// Without MIRVO_BENCH_DATABASE a small demo plant is built in a temporary folder.
#include "NucleoBenchmark.h"
#include "database/Connection.h"
#include "database/DemoPlant.h"
#include "database/SqlStatement.h"
#include "host/ScriptedOperatorInteraction.h"
#include "host/SharedRoutines.h"
#include "station/core/IdentificacaoCarcaca.h"
#include "station/core/InteracaoEstacao.h"
#include "station/core/NucleoEstacao.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

using namespace mirvo;

namespace {

struct Planta : bench::NucleoBenchmark
{
    QStringList pacotes;

    Planta()
    {
        db::SqlStatement badges(*conexao,
                                QStringLiteral("SELECT CRACHA FROM MIRVO_PEC.REGISTRO_ABATE WHERE "
                                               "CODIGO_EMPRESA = :EMPRESA AND DATA_ABATE = :DATA AND "
                                               "NVL(CLASSIFICADO, 0) = 0 ORDER BY SEQUENCIA_ABATE"));
        badges.setParameter(QStringLiteral("EMPRESA"), db::demo::kBandWiseCompany);
        badges.setParameter(QStringLiteral("DATA"), hoje.startOfDay());
        badges.execute();
        const QString data = hoje.toString(QStringLiteral("dd.MM.yyyy"));
        while (badges.next())
            pacotes << badges.value(0).toString().section(QLatin1Char('/'), 0, 0) + QLatin1Char('.') + data +
                           QStringLiteral(".A");
    }
};

Planta& planta()
{
    static Planta instancia;
    return instancia;
}

void BM_PacoteAteRegistroAberto(benchmark::State& state)
{
    Planta& p = planta();
    if (p.pacotes.isEmpty()) {
        state.SkipWithError("no unclassified carcass of today");
        return;
    }
    station::IdentificacaoCarcaca identificacao(*p.nucleo);
    station::ContextoIdentificacao contexto;
    contexto.impressaoAutomatica = false; // the record stays open in edit; nothing is saved
    contexto.dataAbate = p.hoje;
    contexto.textoDataAbate = p.hoje.toString(QStringLiteral("dd/MM/yyyy"));
    std::vector<double> tempos;
    qsizetype proximo = 0;
    for (auto _ : state) {
        const QString& pacote = p.pacotes.at(proximo++ % p.pacotes.size());
        const auto inicio = std::chrono::steady_clock::now();
        const station::ResultadoIdentificacao r = identificacao.DataPacketLeitorPacket(pacote, contexto);
        const std::chrono::duration<double> decorrido = std::chrono::steady_clock::now() - inicio;
        if (!r.registroEncontrado) {
            state.SkipWithError("a badge of today was not found");
            break;
        }
        state.SetIterationTime(decorrido.count());
        tempos.push_back(decorrido.count() * 1000.0);
    }
    state.counters["p50_ms"] = bench::percentil(tempos, 0.50);
    state.counters["p99_ms"] = bench::percentil(tempos, 0.99);
    state.counters["badges"] = static_cast<double>(p.pacotes.size());
}

BENCHMARK(BM_PacoteAteRegistroAberto)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
