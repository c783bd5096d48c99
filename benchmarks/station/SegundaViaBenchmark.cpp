// Time of a second copy: from the second-copy dialog confirmed with a typed badge (the badge check, the
// layout check, the label engine) to the last byte of the labels on a raw printer listening on 127.0.0.1
// (port 9100, or MIRVO_BENCH_PRINTER_PORT; 0 takes a free one), on MIRVO_BENCH_DATABASE or a small demo
// plant. The engine's 200 ms pause after each copy is part of what the operator waits for. Run:
//   build/benchmarks/station/bench_segunda_via
#include "database/Connection.h"
#include "database/DemoPlant.h"
#include "database/SqlStatement.h"
#include "host/ScriptedOperatorInteraction.h"
#include "host/SharedRoutines.h"
#include "labels/CrachaSegundaVia.h"
#include "labels/ImprimeEtqClass.h"
#include "station/core/EtiquetasEstacao.h"
#include "station/core/InteracaoEstacao.h"
#include "station/core/NucleoEstacao.h"

#include "Percentil.h"

#include <QTemporaryDir>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace mirvo;
using Relogio = std::chrono::steady_clock;

namespace {

// A raw printer: takes one connection after another and notes when each one's last byte arrived.
class ImpressoraRede
{
public:
    // Binds a listening socket to loopback. Port 0 lets the system choose one, which getsockname
    // then reads back into porta_. Throws if bind or listen fails. The reading thread starts last,
    // once the socket is listening.
    explicit ImpressoraRede(quint16 porta)
    {
        escuta_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // Lets a rerun bind the same port while connections from an earlier run still linger.
        const int sim = 1;
        ::setsockopt(escuta_, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_port = htons(porta);
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(escuta_, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 ||
            ::listen(escuta_, 4) != 0)
            throw std::runtime_error("cannot listen on the printer port");
        socklen_t tamanho = sizeof endereco;
        ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
        porta_ = ntohs(endereco.sin_port);
        thread_ = std::thread([this] { atende(); });
    }
    // Shutting the listening socket makes the blocked accept in atende fail, so the thread returns
    // and join can finish.
    ~ImpressoraRede()
    {
        ::shutdown(escuta_, SHUT_RDWR);
        ::close(escuta_);
        thread_.join();
    }

    quint16 porta() const { return porta_; }
    // Waits for the next job to end; the moment of its last byte and its size.
    std::pair<Relogio::time_point, qint64> proximoTrabalho()
    {
        // Blocks until atende has queued a finished job, then takes the oldest; jobs come out in
        // the order their connections closed.
        std::unique_lock<std::mutex> trava(mutex_);
        pronto_.wait(trava, [this] { return !trabalhos_.empty(); });
        const auto trabalho = trabalhos_.front();
        trabalhos_.erase(trabalhos_.begin());
        return trabalho;
    }

private:
    void atende()
    {
        for (;;) {
            // A failed accept, including the one caused by the destructor's shutdown, ends the
            // thread.
            const int conexao = ::accept(escuta_, nullptr, nullptr);
            if (conexao < 0)
                return;
            char buffer[65536];
            qint64 total = 0;
            // Starts at accept time, so a connection that sends nothing reports that moment with a
            // size of 0.
            Relogio::time_point ultimo = Relogio::now();
            // A job ends only when the sender closes its side (recv returns 0) or on a read error,
            // never after a byte count.
            for (ssize_t lido; (lido = ::recv(conexao, buffer, sizeof buffer, 0)) > 0;) {
                total += lido;
                ultimo = Relogio::now();
            }
            ::close(conexao);
            std::lock_guard<std::mutex> trava(mutex_);
            trabalhos_.emplace_back(ultimo, total);
            pronto_.notify_one();
        }
    }

    int escuta_ = -1;
    quint16 porta_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable pronto_;
    // The queue shared by the reading thread and proximoTrabalho, always touched under mutex_;
    // pronto_ wakes the waiter.
    std::vector<std::pair<Relogio::time_point, qint64>> trabalhos_;
};

// Every label dialog answers empty or does nothing, so the label code never waits for an operator.
class SemDialogos final : public station::DialogosEtiquetas
{
public:
    std::optional<QString> escolhePortaUltimaEtiqueta(const QStringList&) override { return QString(); }
    station::EscolhaEtiquetaBranco escolheEtiquetaBranco(const station::PedidoEtiquetaBranco&) override
    {
        return {};
    }
    void segundaVia(const station::PedidoSegundaVia&, const station::ImprimeSegundaVia&) override {}
    void carregaGrf() override {}
};

// Builds its own plant, core, loopback printer and label engine, then times second copies of
// today's classified carcasses one per iteration.
void BM_SegundaViaAteImpressora(benchmark::State& state)
{
    // The plant of MIRVO_BENCH_DATABASE (with today's classified carcasses), or a small one of its own.
    QTemporaryDir dir;
    const QString banco = qEnvironmentVariable("MIRVO_BENCH_DATABASE");
    db::Connection conexao(db::ConnectionSettings{
        banco.isEmpty() ? QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("demo.db")) : banco,
        {},
        qEnvironmentVariable("MIRVO_BENCH_PASSWORD")});
    conexao.open(banco.isEmpty() ? db::OpenMode::CreateIfMissing : db::OpenMode::ExistingDatabase);
    if (banco.isEmpty()) {
        db::demo::DemoPlantOptions opcoes;
        opcoes.workstation = host::NomeEstacao();
        // The demo plant gets 60 carcasses classified today, so there are badges to reprint, and
        // takes this host's station name.
        opcoes.classifiedToday = 60;
        db::demo::buildDemoPlant(conexao, opcoes);
    }
    conexao.setSessionCompany(db::demo::kBandWiseCompany);

    host::ScriptedOperatorInteraction operador;
    station::InteracaoEstacaoRoteirizada interacao;
    station::NucleoEstacao nucleo(conexao, operador, interacao);
    nucleo.CarregaEstacao();
    nucleo.CarregaParametros();
    const QDate hoje = host::DataHoraServidor(conexao).date();

    const QString portaAmbiente = qEnvironmentVariable("MIRVO_BENCH_PRINTER_PORT");
    // toUShort gives 0 for text that is not a number, which also takes a free port.
    ImpressoraRede impressora(portaAmbiente.isEmpty() ? 9100 : portaAmbiente.toUShort());
    labels::PrinterPortMap portas;
    // The station's LPT1 prints to the loopback printer at the port it actually bound.
    portas.setPort(QStringLiteral("LPT1"), QStringLiteral("127.0.0.1:%1").arg(impressora.porta()));
    labels::TImprimeEtqClass engine(conexao, portas);
    SemDialogos dialogos;
    station::EtiquetasEstacao etiquetas(nucleo, engine, portas, dialogos);
    etiquetas.ConfiguraImpressaoEtiquetas(
        station::PortasEstacao{QStringLiteral("LPT1"), QString(), true, false}, hoje);

    QStringList crachas;
    db::SqlStatement classificados(conexao,
                                   QStringLiteral("SELECT CRACHA FROM MIRVO_PEC.REGISTRO_ABATE WHERE "
                                                  "CODIGO_EMPRESA = :EMPRESA AND DATA_ABATE = :DATA "
                                                  "AND CLASSIFICADO = 1 ORDER BY SEQUENCIA_ABATE"));
    classificados.setParameter(QStringLiteral("EMPRESA"), db::demo::kBandWiseCompany);
    classificados.setParameter(QStringLiteral("DATA"), hoje.startOfDay());
    classificados.execute();
    // A typed badge is the first four characters of the stored badge, the date as ddMMyyyy and
    // "A"; "0123/1" on 5 March 2025 gives "012305032025A".
    while (classificados.next())
        crachas << classificados.value(0).toString().left(4) + hoje.toString(QStringLiteral("ddMMyyyy")) +
                       QStringLiteral("A");
    if (crachas.isEmpty()) {
        state.SkipWithError("no classified carcass of today");
        return;
    }

    std::vector<double> tempos;
    qint64 bytes = 0;
    qsizetype proximo = 0;
    // Badges are reused in turn: proximo modulo the list size, so with 60 badges the 61st
    // iteration reprints the first.
    for (auto _ : state) {
        const QString& digitado = crachas.at(proximo++ % crachas.size());
        // The clock starts before the badge check, so validation, layout and engine time all
        // count.
        const auto inicio = Relogio::now();
        const labels::CrachaSegundaVia cracha =
            labels::ValidaCrachaSegundaVia(conexao, digitado, hoje, QStringLiteral("F_ClassificacaoFinal"));
        // An invalid badge, a false return from SegundaVia or any message shown to the operator
        // marks the run as failed and leaves the loop.
        if (cracha.resultado != labels::CrachaSegundaVia::Resultado::Valido ||
            !etiquetas.SegundaVia(cracha.cracha, QString(), cracha.banda) || !operador.shown().empty()) {
            state.SkipWithError("the second copy did not print");
            break;
        }
        // Waits for the printer to see the job's connection close; the span runs up to the moment
        // its last byte arrived.
        const auto [fim, tamanho] = impressora.proximoTrabalho();
        const std::chrono::duration<double> decorrido = fim - inicio;
        // Manual time: the reported iteration time is this measured span, not the loop's own wall
        // time.
        state.SetIterationTime(decorrido.count());
        tempos.push_back(decorrido.count() * 1000.0);
        // Only the size of the last job is kept for the counter.
        bytes = tamanho;
    }
    // Percentiles over the samples in milliseconds; with no samples both are 0.
    state.counters["p50_ms"] = bench::percentil(tempos, 0.50);
    state.counters["p99_ms"] = bench::percentil(tempos, 0.99);
    state.counters["bytes"] = static_cast<double>(bytes);
}

// UseManualTime makes SetIterationTime the measure; the benchmark runs for at least 3 seconds.
BENCHMARK(BM_SegundaViaAteImpressora)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace
