// One report's round trip on loopback: token exchange, POST of a classification payload and its row in
// the integration log (SQLite demo plant, fake services). Run with --benchmark_repetitions=N to see the
// median and p99 of single calls.
#include "database/Connection.h"
#include "database/DemoPlant.h"
#include "integration/TFMXVandorix.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace mirvo;

// Fixture holding a temporary SQLite database filled with a demo plant and a fake services
// process; it is built once and shared by every iteration.
struct Plant
{
    QTemporaryDir dir;
    QProcess services;
    std::unique_ptr<db::Connection> connection;

    Plant()
    {
        services.setProgram(QStringLiteral(MIRVO_FAKE_SERVICES));
        // The services program prints one line per service, with the word and then its port, and
        // finally "ready".
        services.setArguments({QStringLiteral("--port"), QStringLiteral("0"),
                               QStringLiteral("--grading-port"), QStringLiteral("-1")});
        services.start();
        services.waitForStarted();
        int port = 0;
        for (;;) {
            // Lines are read until "ready"; the port announced after "traceability" is kept, and 0
            // remains if that line never appears.
            while (!services.canReadLine())
                services.waitForReadyRead(5000);
            const QList<QByteArray> words = services.readLine().trimmed().split(' ');
            if (words.value(0) == "traceability")
                port = words.value(1).toInt();
            if (words.value(0) == "ready")
                break;
        }
        connection = std::make_unique<db::Connection>(
            db::ConnectionSettings{QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("bench.db")),
                                   QStringLiteral("OPERADOR"),
                                   {}});
        // CreateIfMissing builds the database file in the temporary folder, which is removed along
        // with the fixture.
        connection->open(db::OpenMode::CreateIfMissing);
        db::demo::DemoPlantOptions o;
        o.todayRecords = 4;
        o.otherCompanyRecords = 2;
        o.headsPerLot = 2;
        o.traceabilityPort = port;
        // The demo plant is pointed at the fake service's port, so the client's requests go to
        // loopback.
        db::demo::buildDemoPlant(*connection, o);
    }
    ~Plant()
    {
        // The connection is closed before the services process is terminated and waited for.
        connection.reset();
        services.terminate();
        services.waitForFinished();
    }
};

Plant& plant()
{
    // Built on the first call, so the process start and the plant's construction happen before any
    // timed loop begins.
    static Plant instance;
    return instance;
}

void TokenPostAndLogRow(benchmark::State& state)
{
    Plant& p = plant();
    const QString payload =
        QStringLiteral(R"({"in_id_acabamento":2,"in_dt_abate":"2024-03-05","in_nr_banda":1,)"
                       R"("in_nr_lote_abate":"7","in_nr_sequencial":12,"in_peso":"231.50"})");
    // Each iteration builds a new client, so every timed call repeats the token exchange before
    // the POST and the log row.
    for (auto _ : state) {
        integration::TFMXVandorix client;
        client.setCodigoEmpresaAutenticacao(1);
        client.setSQLConexao(p.connection.get());
        client.setIdentificador(QStringLiteral("Lote 7 - Sequêncial 12 - Banda 1"));
        client.setMetodoRequisicao("POST");
        const QString token = client.AutenticacaoExceptionVandorixMETODO();
        client.EnviaRequisicao(integration::TIntegracao::tiClassificacaoAbate, token, payload);
        client.GravaLogIntegracao(payload, client.MSGRetorno());
    }
}

double percentile(const std::vector<double>& samples, double fraction)
{
    std::vector<double> sorted = samples;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank with rounding: with 10 samples, 0.50 gives index round(4.5 + 0.5) = 5 and 0.99
    // gives round(8.91 + 0.5) = 9, the largest.
    const auto at = static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted.at(at);
}

BENCHMARK(TokenPostAndLogRow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ComputeStatistics("p50", [](const std::vector<double>& v) { return percentile(v, 0.50); })
    ->ComputeStatistics("p99", [](const std::vector<double>& v) { return percentile(v, 0.99); });

} // namespace

int main(int argc, char** argv)
{
    // The Qt application object must exist before the fixture's QProcess and database connection
    // are created on first use.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
