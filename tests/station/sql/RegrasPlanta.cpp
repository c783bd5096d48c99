#include "RegrasPlanta.h"

#include "database/DemoPlant.h"
#include "database/SqlStatement.h"

#include <map>
#include <memory>

namespace mirvo::test::regras {

namespace {

struct Planta
{
    std::unique_ptr<ScratchDatabase> banco;
    std::unique_ptr<db::Connection> conexao;
};

std::map<TestEngine, Planta>& plantas()
{
    static std::map<TestEngine, Planta> instancia;
    return instancia;
}

// Drops the plants before the test main releases the scratch databases.
class LiberaPlantas : public testing::Environment
{
public:
    void TearDown() override { plantas().clear(); }
};

[[maybe_unused]] testing::Environment* const kLiberaPlantas =
    testing::AddGlobalTestEnvironment(new LiberaPlantas); // owned by gtest

db::Connection& plantaDe(TestEngine engine)
{
    Planta& planta = plantas()[engine];
    if (!planta.conexao) {
        planta.banco = std::make_unique<ScratchDatabase>(engine, ScratchDatabase::Contents::Migrated);
        planta.conexao = planta.banco->connect();
        planta.conexao->setFixedClock(kRelogio);
        db::demo::DemoPlantOptions o;
        o.todayRecords = 120;
        o.headsPerLot = 60;
        o.otherCompanyRecords = 20;
        o.weighedPercent = 50;
        o.classifiedToday = 0;
        o.workstation = QStringLiteral("CLASSIF-01");
        db::demo::buildDemoPlant(*planta.conexao, o);
    }
    return *planta.conexao;
}

} // namespace

QVariantList Resultado::coluna(const QString& nome) const
{
    QVariantList valores;
    for (const QVariantMap& linha : linhas)
        valores.append(linha.value(nome.toUpper()));
    return valores;
}

void RegrasSqlTeste::SetUp()
{
    MIRVO_REQUIRE_ENGINE(GetParam());
    conexao_ = &plantaDe(GetParam());
    conexao_->setFixedClock(kRelogio);
    conexao_->beginTransaction();
}

void RegrasSqlTeste::TearDown()
{
    if (conexao_ && conexao_->inTransaction())
        conexao_->rollback();
}

void RegrasSqlTeste::novaTransacao()
{
    conexao_->rollback();
    conexao_->beginTransaction();
}

namespace {

void prepara(db::SqlStatement& q, const station::sql::Declaracao& declaracao, const QVariantMap& parametros)
{
    for (const auto& [nome, tipo] : declaracao.tiposParametros)
        q.setParameterType(nome, tipo);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q.setParameter(it.key(), it.value());
}

} // namespace

Resultado RegrasSqlTeste::abre(const station::sql::Declaracao& declaracao, const QVariantMap& parametros)
{
    db::SqlStatement q(conexao(), declaracao.texto);
    prepara(q, declaracao, parametros);
    q.execute();
    Resultado r;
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

void RegrasSqlTeste::executa(const station::sql::Declaracao& declaracao, const QVariantMap& parametros)
{
    db::SqlStatement q(conexao(), declaracao.texto);
    prepara(q, declaracao, parametros);
    q.execute();
}

void RegrasSqlTeste::run(const QString& sql)
{
    db::SqlStatement q(conexao(), sql);
    q.execute();
}

QVariant RegrasSqlTeste::scalar(const QString& sql)
{
    db::SqlStatement q(conexao(), sql);
    return q.scalar().value_or(QVariant());
}

} // namespace mirvo::test::regras
