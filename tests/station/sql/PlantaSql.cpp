/*
 * Runs the station's statements for the tests and keeps demo plants alive for the whole program.
 * abre, executa and escalar each build a db::SqlStatement on the given connection and pass it
 * through prepara, which applies the declaration's parameter types and then binds the values; abre
 * then copies every row into a Resultado. Plants live in one function-local static map keyed by
 * engine and name. plantaCompartilhada builds a plant the first time it is asked for, and a global
 * gtest environment empties the map when the test run ends.
 */
#include "PlantaSql.h"

#include "database/SqlStatement.h"

#include <gtest/gtest.h>
#include <map>

namespace mirvo::test::sql {

namespace {

// A function-local static, so the map is built the first time any caller reaches it, even from a
// test's SetUp.
std::map<std::pair<TestEngine, QString>, PlantaPropria>& plantas()
{
    static std::map<std::pair<TestEngine, QString>, PlantaPropria> instancia;
    return instancia;
}

// Drops the plants before the test main releases the scratch databases.
class LiberaPlantas : public testing::Environment
{
public:
    void TearDown() override { plantas().clear(); }
};

// The constant exists only so that registration happens during static initialisation, before any
// test runs.
[[maybe_unused]] testing::Environment* const kLiberaPlantas =
    testing::AddGlobalTestEnvironment(new LiberaPlantas); // owned by gtest

void prepara(db::SqlStatement& q, const station::sql::Declaracao& declaracao, const QVariantMap& parametros)
{
    // Types go first, then every map entry is bound under its own key. An empty map leaves only
    // the declared types applied.
    station::sql::aplicaTiposParametros(q, declaracao);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q.setParameter(it.key(), it.value());
}

} // namespace

QVariantList Resultado::coluna(const QString& nome) const
{
    QVariantList valores;
    // The name is upper-cased to match the keys abre stores, so coluna("cracha") reads "CRACHA". A
    // name absent from a row yields an invalid QVariant for that row.
    for (const QVariantMap& linha : linhas)
        valores.append(linha.value(nome.toUpper()));
    return valores;
}

QVariantMap parametros(std::initializer_list<std::pair<const char*, QVariant>> valores)
{
    QVariantMap m;
    for (const auto& [nome, valor] : valores)
        m.insert(QString::fromLatin1(nome), valor);
    return m;
}

Resultado abre(db::Connection& conexao, const station::sql::Declaracao& declaracao,
               const QVariantMap& parametros)
{
    db::SqlStatement q(conexao, declaracao.texto);
    prepara(q, declaracao, parametros);
    q.execute();
    Resultado r;
    // colunas keeps the names as the statement presents them, and its index i must line up with
    // q.value(i) below.
    for (const db::Column& c : q.columns())
        r.colunas.append(c.name);
    while (q.next()) {
        QVariantMap linha;
        for (int i = 0; i < q.columnCount(); ++i)
            linha.insert(r.colunas.at(i).toUpper(), q.value(i));
        r.linhas.push_back(linha);
    }
    return r;
}

void executa(db::Connection& conexao, const station::sql::Declaracao& declaracao,
             const QVariantMap& parametros)
{
    db::SqlStatement q(conexao, declaracao.texto);
    prepara(q, declaracao, parametros);
    q.execute();
}

void executa(db::Connection& conexao, const QString& sql, const QVariantMap& parametros)
{
    // An empty declaration means only the given values are bound, with no declared types.
    executa(conexao, station::sql::Declaracao{sql, {}}, parametros);
}

QVariant escalar(db::Connection& conexao, const QString& sql, const QVariantMap& parametros)
{
    db::SqlStatement q(conexao, sql);
    prepara(q, station::sql::Declaracao{sql, {}}, parametros);
    // When the statement yields no value, the result is an invalid QVariant.
    return q.scalar().value_or(QVariant());
}

db::demo::DemoPlantOptions opcoesPlantaDeRegras(const QString& estacao)
{
    db::demo::DemoPlantOptions o;
    // 120 records in lots of 60 make two lots, and half of them (60) are weighed.
    o.todayRecords = 120;
    o.headsPerLot = 60;
    o.otherCompanyRecords = 20;
    o.weighedPercent = 50;
    o.classifiedToday = 0;
    o.workstation = estacao;
    return o;
}

PlantaPropria constroiPlanta(TestEngine engine, const db::demo::DemoPlantOptions& opcoes,
                             const QDateTime& relogio)
{
    PlantaPropria planta;
    planta.banco = std::make_unique<ScratchDatabase>(engine, ScratchDatabase::Contents::Migrated);
    planta.conexao = planta.banco->connect();
    // The clock is fixed before buildDemoPlant, so anything the build reads from the connection's
    // clock sees relogio.
    planta.conexao->setFixedClock(relogio);
    db::demo::buildDemoPlant(*planta.conexao, opcoes);
    return planta;
}

db::Connection& plantaCompartilhada(TestEngine engine, const QString& nome,
                                    const std::function<PlantaPropria()>& constroi)
{
    // operator[] default-constructs an empty entry, and a null conexao marks it as not yet built.
    // Map nodes never move, so the returned reference stays valid until the map is cleared.
    PlantaPropria& planta = plantas()[{engine, nome}];
    if (!planta.conexao)
        planta = constroi();
    return *planta.conexao;
}

} // namespace mirvo::test::sql
