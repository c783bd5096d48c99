// Time from a reader packet to the record open with its lists set (record query, the species list of the
// lot on the record's species, the automatic quality): the station core's identification of one packet.
// Each iteration reads another unclassified badge of today; p50 and p99 of the iterations are reported.
// Run on a plant of your own (the demo builder makes one):
//   MIRVO_BENCH_DATABASE=sqlite:/tmp/demo2m.db build/benchmarks/station/bench_station
//   MIRVO_BENCH_DATABASE=postgresql://USER@HOST:PORT/DB MIRVO_BENCH_PASSWORD=...
//   build/benchmarks/station/bench_station
// Without MIRVO_BENCH_DATABASE a small demo plant is built in a temporary folder.
#include "PlantaBenchmark.h"
#include "station/core/IdentificacaoCarcaca.h"

#include <benchmark/benchmark.h>
#include <chrono>

using namespace mirvo;
using mirvo::bench::percentil;
using mirvo::bench::Planta;
using mirvo::bench::planta;

namespace {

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
    state.counters["p50_ms"] = percentil(tempos, 0.50);
    state.counters["p99_ms"] = percentil(tempos, 0.99);
    state.counters["badges"] = static_cast<double>(p.pacotes.size());
}

BENCHMARK(BM_PacoteAteRegistroAberto)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
