#pragma once

#include "database/Connection.h"
#include "database/DemoPlant.h"
#include "station/core/ClassificacaoFinalSql.h"
#include "support/ScratchDatabase.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// What the tests of the station's statements share: running a declared statement, and demo plants built
// once per program.
namespace mirvo::test::sql {

// The rows a statement returned: column names as presented and one map per row (upper-case names).
struct Resultado
{
    QStringList colunas;
    std::vector<QVariantMap> linhas;

    // One column of every row, in order.
    QVariantList coluna(const QString& nome) const;
};

// Parameter values by name: parametros({{"DATA_ABATE", hoje()}, {"BANDA", "A"}}).
QVariantMap parametros(std::initializer_list<std::pair<const char*, QVariant>> valores);

// Runs a declared statement with its parameter types and the given values (names without case).
Resultado abre(db::Connection& conexao, const station::sql::Declaracao& declaracao,
               const QVariantMap& parametros);
void executa(db::Connection& conexao, const station::sql::Declaracao& declaracao,
             const QVariantMap& parametros);
// Plain statements of the tests' own.
void executa(db::Connection& conexao, const QString& sql, const QVariantMap& parametros = {});
QVariant escalar(db::Connection& conexao, const QString& sql, const QVariantMap& parametros = {});

// A demo plant on a scratch database of its own, the database clock fixed.
struct PlantaPropria
{
    std::unique_ptr<ScratchDatabase> banco;
    std::unique_ptr<db::Connection> conexao;
};
PlantaPropria constroiPlanta(TestEngine engine, const db::demo::DemoPlantOptions& opcoes,
                             const QDateTime& relogio);

// The plant the rule tests share: 120 records of today in lots of 60, half weighed, none classified,
// 20 records of the other company.
db::demo::DemoPlantOptions opcoesPlantaDeRegras(const QString& estacao);

// The plant named `nome` of this engine, built by `constroi` on first use and kept until the program ends.
db::Connection& plantaCompartilhada(TestEngine engine, const QString& nome,
                                    const std::function<PlantaPropria()>& constroi);

} // namespace mirvo::test::sql
