// Labels per second of the export-layout engine and of the template path, for one carcass of three pieces
// printed in two copies on a file port, on the demo plant in SQLite. Run:
//   build/benchmarks/labels/bench_labels
#include "database/Connection.h"
#include "database/DemoPlant.h"
#include "database/SqlStatement.h"
#include "labels/ImprimeEtqClass.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace mirvo;

namespace {

// The one shared fixture. dir is declared first, so the folder exists before connection and ports
// use its paths, and it is removed only after they are destroyed.
struct DemoLabels
{
    QTemporaryDir dir;
    std::unique_ptr<db::Connection> connection;
    labels::PrinterPortMap ports;
    QString cracha;
    QDate dataAbate;

    DemoLabels()
    {
        connection = std::make_unique<db::Connection>(db::ConnectionSettings{
            QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("demo.db")), {}, {}});
        connection->open(db::OpenMode::CreateIfMissing);
        // The demo plant with default options fills the new database the first time it is built.
        db::demo::buildDemoPlant(*connection, db::demo::DemoPlantOptions{});
        // The badge and slaughter date of the earliest carcass by slaughter sequence, for the
        // session's company, are the one carcass that every iteration prints.
        db::SqlStatement first(*connection,
                               QStringLiteral("SELECT CRACHA, DATA_ABATE FROM MIRVO_PEC.REGISTRO_ABATE WHERE "
                                              "CODIGO_EMPRESA = MIRVO.PKG_MIRVO.Get_Empresa ORDER BY "
                                              "SEQUENCIA_ABATE"));
        first.execute();
        first.next();
        cracha = first.value(0).toString();
        dataAbate = first.value(1).toDateTime().date();
        // LPT1 is mapped to a file in the temporary folder, so the labels are written to disk
        // rather than to a printer.
        ports.setPort(QStringLiteral("LPT1"), dir.filePath(QStringLiteral("lpt1.prn")));
    }
};

// Built on first call and then shared by both benchmarks, so the plant is made once. Calls come
// before the timed loop, so the build is not counted.
DemoLabels& demo()
{
    static DemoLabels instance;
    return instance;
}

void printCarcass(benchmark::State& state, qint64 layout)
{
    DemoLabels& d = demo();
    // One engine per benchmark run. The callback takes a duration and does nothing with it.
    labels::TImprimeEtqClass engine(*d.connection, d.ports, [](std::chrono::milliseconds) {});
    engine.setIDLayout(static_cast<qint32>(layout));
    engine.setDataAbate(d.dataAbate);
    engine.setQtdeEtiqueta(2);
    engine.setExecLayoutImpressaoDataUtilizacao(true);
    engine.setExecRegistraImpressao(true);
    // The first configuration entry sends pieces 1, 2 and 3 to port LPT1.
    engine.Config()[0] = {QStringLiteral("LPT1"), QStringLiteral("1,2,3")};
    for (auto _ : state)
        engine.imprimirEtiquetas(nullptr, nullptr, d.cracha, false, 0, QString(), QStringLiteral("A"));
    // Export layouts print the three pieces in two copies; template layouts each row once.
    const int labelsPerCarcass = layout == db::demo::kExportLayout ? 6 : 3;
    // kIsRate divides by the elapsed time. For example, 100 export iterations in 2 s give 600
    // labels, so 300 labels/s and 50 carcasses/s.
    state.counters["labels/s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * labelsPerCarcass), benchmark::Counter::kIsRate);
    state.counters["carcasses/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ExportLayoutCarcass(benchmark::State& state)
{
    printCarcass(state, db::demo::kExportLayout);
}

void BM_TemplateLayoutCarcass(benchmark::State& state)
{
    printCarcass(state, db::demo::kTemplateLayout);
}

BENCHMARK(BM_ExportLayoutCarcass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateLayoutCarcass)->Unit(benchmark::kMillisecond);

} // namespace
