/*
 * Builds the station core over a benchmark database: the one MIRVO_BENCH_DATABASE names, opened as
 * it exists, or else a demo plant with default options built into a SQLite file in the temporary
 * folder. Once connected, the session company is set, the core loads its station, the slaughter
 * sequence type and its parameters, and today is taken from the server's date. The core's
 * slaughter date is then bound to that day.
 */
#pragma once

#include "Percentil.h"

// The station core on the benchmark's plant: MIRVO_BENCH_DATABASE (and MIRVO_BENCH_PASSWORD), or a small
// demo plant built in a temporary folder.
#include "database/Connection.h"
#include "database/DemoPlant.h"
#include "host/ScriptedOperatorInteraction.h"
#include "host/SharedRoutines.h"
#include "station/core/InteracaoEstacao.h"
#include "station/core/NucleoEstacao.h"

#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

namespace mirvo::bench {

struct NucleoBenchmark
{
    QTemporaryDir dir;
    std::unique_ptr<db::Connection> conexao;
    host::ScriptedOperatorInteraction operador;
    station::InteracaoEstacaoRoteirizada interacao;
    std::unique_ptr<station::NucleoEstacao> nucleo;
    QDate hoje;

    NucleoBenchmark()
    {
        const QString banco = qEnvironmentVariable("MIRVO_BENCH_DATABASE");
        // An unset or empty variable means the plant is built here, and only then is the password
        // left unused by the SQLite path.
        const bool propria = banco.isEmpty();
        conexao = std::make_unique<db::Connection>(db::ConnectionSettings{
            propria ? QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("demo.db")) : banco,
            {},
            qEnvironmentVariable("MIRVO_BENCH_PASSWORD")});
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
        // The lambda captures this, so the core reads hoje each time it asks, and any later change
        // to hoje is seen.
        nucleo->dados.DataAbate = [this] { return hoje; };
    }
};

} // namespace mirvo::bench
