// The station's hottest statements one by one (those `mirvo-demo explain` shows), each prepared once and
// executed with the parameters of today's slaughter, every row read; p50 and p99 of the executions.
//   MIRVO_BENCH_DATABASE=sqlite:/tmp/demo2m.db build/benchmarks/station/bench_comandos
// Without MIRVO_BENCH_DATABASE a small demo plant is built in a temporary folder.
#include "../../apps/mirvo-demo/HotStatements.h"
#include "PlantaBenchmark.h"
#include "database/DemoPlant.h"
#include "database/SqlStatement.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace mirvo;

namespace {

void executa(benchmark::State& state, const demo::HotStatement& comando)
{
    db::SqlStatement consulta(*bench::planta().conexao, comando.sql);
    for (auto it = comando.parameters.begin(); it != comando.parameters.end(); ++it)
        consulta.setParameter(it.key(), it.value());
    std::vector<double> tempos;
    qint64 linhas = 0;
    for (auto _ : state) {
        const auto inicio = std::chrono::steady_clock::now();
        consulta.execute();
        linhas = 0;
        while (consulta.next())
            ++linhas;
        consulta.close();
        const std::chrono::duration<double> decorrido = std::chrono::steady_clock::now() - inicio;
        state.SetIterationTime(decorrido.count());
        tempos.push_back(decorrido.count() * 1000.0);
    }
    state.counters["p50_ms"] = bench::percentil(tempos, 0.50);
    state.counters["p99_ms"] = bench::percentil(tempos, 0.99);
    state.counters["linhas"] = static_cast<double>(linhas);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::Planta& planta = bench::planta();
    // Names without blanks, so a filter or the table can name one.
    for (const demo::HotStatement& comando :
         demo::hotStatements(*planta.conexao, db::demo::kBandWiseCompany, planta.nucleo->RetornaEstacao())) {
        QString nome = comando.name;
        nome.replace(QLatin1Char(' '), QLatin1Char('_'));
        benchmark::RegisterBenchmark(("BM_Comando_" + nome.toStdString()).c_str(), executa, comando)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
