#pragma once

#include "PlantaSql.h"
#include "database/Connection.h"
#include "database/DemoPlant.h"
#include "station/core/ClassificacaoFinalSql.h"
#include "support/ScratchDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace mirvo::test::listas {

// The database clock of the plants: "today" is 14/03/2025, mid-morning.
inline const QDateTime kManha(QDate(2025, 3, 14), QTime(9, 30, 0));
inline QDate hoje()
{
    return kManha.date();
}

// The plants the tests read:
// - FaixasClassificadas: company 1 classifies halves; 120 carcasses of today in lots of 50 (sequences 1 to
//   50, 51 to 100, 101 to 120), the first 25 of each lot weighed, sequences 1 to 30 classified (both
//   halves, 45 s apart, the newest last; 1 to 20 stored at address 1, 21 to 30 at address 2); company 2
//   has 60 carcasses, none classified. Two earlier days of classified history (60 carcasses a day, the
//   last one yesterday).
// - CarcacaInteira: the same, but the session's company 2 classifies whole carcasses (120 carcasses,
//   1 to 30 classified); company 1 has 60 carcasses; no history.
// - SequenciaUnica: FaixasClassificadas with slaughter sequences numbered across companies.
enum class TipoPlanta
{
    FaixasClassificadas,
    CarcacaInteira,
    SequenciaUnica,
};

db::demo::DemoPlantOptions opcoesDe(TipoPlanta tipo);

using sql::abre;
using sql::escalar;
using sql::executa;
using sql::parametros;
using sql::PlantaPropria;
using sql::Resultado;

// A plant of its own (tests that commit, or that need a second connection), on this file's clock.
PlantaPropria constroiPlanta(TestEngine engine, const db::demo::DemoPlantOptions& opcoes);

// Tests on a plant built once per engine and program; every test runs in a transaction that is rolled
// back, so what a test adjusts never reaches the next one.
class ListasSqlTeste : public testing::TestWithParam<TestEngine>
{
protected:
    explicit ListasSqlTeste(TipoPlanta tipo = TipoPlanta::FaixasClassificadas) : tipo_(tipo) {}
    void SetUp() override;
    void TearDown() override;

    db::Connection& conexao() { return *conexao_; }
    qint64 empresa() const;

    Resultado abre(const station::sql::Declaracao& declaracao, const QVariantMap& parametros)
    {
        return listas::abre(*conexao_, declaracao, parametros);
    }
    void executa(const QString& sql, const QVariantMap& parametros = {})
    {
        listas::executa(*conexao_, sql, parametros);
    }
    QVariant escalar(const QString& sql, const QVariantMap& parametros = {})
    {
        return listas::escalar(*conexao_, sql, parametros);
    }

private:
    TipoPlanta tipo_;
    db::Connection* conexao_ = nullptr;
};

} // namespace mirvo::test::listas
