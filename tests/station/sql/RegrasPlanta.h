#pragma once

#include "PlantaSql.h"
#include "database/Connection.h"
#include "station/core/ClassificacaoFinalSql.h"
#include "support/ScratchDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <vector>

namespace mirvo::test::regras {

// The database clock of the plant: "today" is 05/12/2025.
inline const QDateTime kRelogio(QDate(2025, 12, 5), QTime(7, 8, 9));
inline QDate hoje()
{
    return kRelogio.date();
}

using sql::Resultado;

// Tests of the station's statements on one demo plant per engine (built once for the program): the
// band-wise company 1 is the session's, with 120 carcasses of today in lots 1 and 2 (records 1 to 60 and
// 61 to 120), none classified, and company 2 with 20 carcasses. Every test runs in a transaction that is
// rolled back, so the rows it adjusts never reach the next test.
class RegrasSqlTeste : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override;
    void TearDown() override;

    db::Connection& conexao() { return *conexao_; }
    // Drops what the test changed so far: the next case of a table starts from the plant.
    void novaTransacao();

    // Runs a declared statement with its parameter types and the given values (names without case).
    Resultado abre(const station::sql::Declaracao& declaracao, const QVariantMap& parametros);
    void executa(const station::sql::Declaracao& declaracao, const QVariantMap& parametros);
    // Plain statements of the test's own.
    void run(const QString& sql);
    QVariant scalar(const QString& sql);

private:
    db::Connection* conexao_ = nullptr;
};

} // namespace mirvo::test::regras
