/*
 * Opens the benchmark plant and starts the station core on it, once per process. The connection
 * points at the database named by MIRVO_BENCH_DATABASE, or at a new demo plant file in the
 * temporary folder. The session company is set before the core is built. CarregaEstacao, the
 * sequence-type setting and CarregaParametros then run in that order. The constructor ends by
 * turning today's unclassified carcasses of the band-wise company into reader packets for the
 * benchmarks to replay.
 */
#include "PlantaBenchmark.h"

#include "database/DemoPlant.h"
#include "database/SqlStatement.h"
#include "host/SharedRoutines.h"

#include <algorithm>

namespace mirvo::bench {

Planta::Planta()
{
    const QString banco = qEnvironmentVariable("MIRVO_BENCH_DATABASE");
    const bool propria = banco.isEmpty();
    conexao = std::make_unique<db::Connection>(db::ConnectionSettings{
        propria ? QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("demo.db")) : banco,
        {},
        qEnvironmentVariable("MIRVO_BENCH_PASSWORD")});
    // A named database must already exist; the demo file does not exist yet, so it is created and
    // then filled by buildDemoPlant.
    conexao->open(propria ? db::OpenMode::CreateIfMissing : db::OpenMode::ExistingDatabase);
    if (propria)
        db::demo::buildDemoPlant(*conexao, db::demo::DemoPlantOptions{});
    conexao->setSessionCompany(db::demo::kBandWiseCompany);

    nucleo = std::make_unique<station::NucleoEstacao>(*conexao, operador, interacao);
    nucleo->CarregaEstacao();
    nucleo->estado.vTipoSequenciaAbate =
        host::LeConfiguracao(*conexao, QStringLiteral("TIPO_SEQUENCIA_ABATE"));
    nucleo->CarregaParametros();
    hoje = host::DataHoraServidor(*conexao).date();
    // The slaughter date is the server date read once at start, so every lookup in the run uses
    // that same day, even past midnight.
    nucleo->dados.DataAbate = [this] { return hoje; };

    db::SqlStatement badges(*conexao, QStringLiteral("SELECT CRACHA FROM MIRVO_PEC.REGISTRO_ABATE WHERE "
                                                     "CODIGO_EMPRESA = :EMPRESA AND DATA_ABATE = :DATA AND "
                                                     "NVL(CLASSIFICADO, 0) = 0 ORDER BY SEQUENCIA_ABATE"));
    badges.setParameter(QStringLiteral("EMPRESA"), db::demo::kBandWiseCompany);
    badges.setParameter(QStringLiteral("DATA"), hoje.startOfDay());
    badges.execute();
    const QString data = hoje.toString(QStringLiteral("dd.MM.yyyy"));
    // Each packet is the badge text before the first '/', a dot, the date and ".A"; badge "0123/1"
    // on 5 March 2025 gives "0123.05.03.2025.A".
    while (badges.next())
        pacotes << badges.value(0).toString().section(QLatin1Char('/'), 0, 0) + QLatin1Char('.') + data +
                       QStringLiteral(".A");
}

Planta& planta()
{
    // Built on the first call only; later calls return the same plant, core and packet list.
    static Planta instancia;
    return instancia;
}

} // namespace mirvo::bench
