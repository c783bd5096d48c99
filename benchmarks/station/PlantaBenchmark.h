#pragma once

#include "Percentil.h"
#include "database/Connection.h"
#include "host/ScriptedOperatorInteraction.h"
#include "station/core/InteracaoEstacao.h"
#include "station/core/NucleoEstacao.h"

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

// The plant the station benchmarks run on: MIRVO_BENCH_DATABASE (and MIRVO_BENCH_PASSWORD), or a small
// demo plant built in a temporary folder; the core started on the band-wise company.
namespace mirvo::bench {

struct Planta
{
    QTemporaryDir dir;
    std::unique_ptr<db::Connection> conexao;
    host::ScriptedOperatorInteraction operador;
    station::InteracaoEstacaoRoteirizada interacao;
    std::unique_ptr<station::NucleoEstacao> nucleo;
    QStringList pacotes; // reader packets of today's unclassified carcasses, band A
    QDate hoje;

    Planta();
};

Planta& planta();

} // namespace mirvo::bench
