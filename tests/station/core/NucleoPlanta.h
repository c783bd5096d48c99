#pragma once

#include "PlantaSql.h"
#include "database/Connection.h"
#include "host/ScriptedOperatorInteraction.h"
#include "station/core/InteracaoEstacao.h"
#include "station/core/NucleoEstacao.h"
#include "support/ScratchDatabase.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <memory>

namespace mirvo::test::nucleo {

// The database clock of the plant: "today" is 05/12/2025.
inline const QDateTime kRelogio(QDate(2025, 12, 5), QTime(7, 8, 9));
inline QDate hoje()
{
    return kRelogio.date();
}

// The station core on one demo plant per engine (built once for the program): the band-wise company 1 is
// the session's, with 120 carcasses of today (badges 0001 to 0120, two lots of 60, the first half of each
// lot weighed), none classified. Every test runs in a transaction that is rolled back, so what it adjusts
// never reaches the next test. The core starts as the window's show step starts it.
class NucleoTeste : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override;
    void TearDown() override;

    db::Connection& conexao() { return *conexao_; }
    station::NucleoEstacao& nucleo() { return *nucleo_; }
    host::ScriptedOperatorInteraction& operador() { return operador_; }
    station::InteracaoEstacaoRoteirizada& interacao() { return interacao_; }

    // Runs a statement of the test's own, then reads the parameters again (a plant switch changed).
    void ajusta(const QString& sql);
    void executa(const QString& sql);
    QVariant escalar(const QString& sql);
    // The stored badge ("0012/12") of the record open in cds_Registro; empty when none is.
    QString crachaAberto();

private:
    db::Connection* conexao_ = nullptr;
    host::ScriptedOperatorInteraction operador_;
    station::InteracaoEstacaoRoteirizada interacao_;
    std::unique_ptr<station::NucleoEstacao> nucleo_;
};

} // namespace mirvo::test::nucleo
