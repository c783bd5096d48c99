// Time of the posting step of a classification: every rule, the weighing link and update, inside the save's
// transaction (rolled back afterwards, so the plant stays as it was). Each iteration posts another
// unclassified carcass of today, band A; p50 and p99 of the iterations are reported.
#include "PlantaBenchmark.h"
#include "database/Errors.h"
#include "database/TransactionGuard.h"
#include "station/core/IdentificacaoCarcaca.h"
#include "station/core/RegrasGravacao.h"

#include <benchmark/benchmark.h>
#include <chrono>

using namespace mirvo;

namespace {

void BM_RegrasDeGravacao(benchmark::State& state)
{
    bench::Planta& p = bench::planta();
    if (p.pacotes.isEmpty()) {
        state.SkipWithError("no unclassified carcass of today");
        return;
    }
    station::NucleoEstacao& nucleo = *p.nucleo;
    station::IdentificacaoCarcaca identificacao(nucleo);
    station::VisaoRegrasSemJanela visaoRegras(nucleo);
    station::RegrasGravacao regras(nucleo, visaoRegras);
    regras.instala();
    station::ContextoIdentificacao contexto;
    contexto.impressaoAutomatica = false;
    contexto.dataAbate = p.hoje;
    contexto.textoDataAbate = p.hoje.toString(QStringLiteral("dd/MM/yyyy"));
    station::TClassificacaoFinalDados& dados = nucleo.dados;
    nucleo.AbreEnderecos(p.hoje);
    std::vector<double> tempos;
    int recusas = 0;
    qsizetype proximo = 0;
    for (auto _ : state) {
        const QString& pacote = p.pacotes.at(proximo++ % p.pacotes.size());
        if (!identificacao.DataPacketLeitorPacket(pacote, contexto).registroEncontrado) {
            state.SkipWithError("a badge of today was not found");
            break;
        }
        for (db::CachedDataSet* lista :
             {&dados.cds_Qualidade, &dados.cds_Tipificacao, &dados.cds_TipificacaoCarcaca})
            if (!lista->isActive())
                lista->open();
        if (!dados.cds_Idade.isActive())
            nucleo.AbreIdadesDaEspecie();
        db::TransactionGuard transacao(nucleo.conexao());
        dados.cds_Registro.edit();
        const auto inicio = std::chrono::steady_clock::now();
        try {
            dados.cds_Registro.post();
        } catch (const SilentAbort&) {
            ++recusas;
        }
        const std::chrono::duration<double> decorrido = std::chrono::steady_clock::now() - inicio;
        state.SetIterationTime(decorrido.count());
        tempos.push_back(decorrido.count() * 1000.0);
    }
    state.counters["p50_ms"] = bench::percentil(tempos, 0.50);
    state.counters["p99_ms"] = bench::percentil(tempos, 0.99);
    state.counters["refused"] = recusas;
}

BENCHMARK(BM_RegrasDeGravacao)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
