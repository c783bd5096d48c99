#include "ListasPlanta.h"

#include "database/SqlStatement.h"

#include <map>
#include <utility>

namespace mirvo::test::listas {

namespace {

std::map<std::pair<TestEngine, TipoPlanta>, PlantaPropria>& plantas()
{
    static std::map<std::pair<TestEngine, TipoPlanta>, PlantaPropria> instancia;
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

db::Connection& plantaDe(TestEngine engine, TipoPlanta tipo)
{
    PlantaPropria& planta = plantas()[{engine, tipo}];
    if (!planta.conexao) {
        planta = constroiPlanta(engine, opcoesDe(tipo));
        if (tipo != TipoPlanta::CarcacaInteira) {
            db::demo::SlaughterHistoryOptions historico;
            historico.recordsPerDay = 60;
            db::demo::addSlaughterHistory(*planta.conexao, 120, historico);
        }
    }
    return *planta.conexao;
}

} // namespace

db::demo::DemoPlantOptions opcoesDe(TipoPlanta tipo)
{
    db::demo::DemoPlantOptions o;
    o.workstation = QStringLiteral("CLASSIF-LISTAS");
    o.todayRecords = 120;
    o.otherCompanyRecords = 60;
    o.headsPerLot = 50;
    o.weighedPercent = 50;
    o.classifiedToday = 30;
    if (tipo == TipoPlanta::CarcacaInteira)
        o.plant = db::demo::PlantType::WholeCarcass;
    if (tipo == TipoPlanta::SequenciaUnica)
        o.slaughterSequenceType = QStringLiteral("U");
    return o;
}

QVariantMap parametros(std::initializer_list<std::pair<const char*, QVariant>> valores)
{
    QVariantMap m;
    for (const auto& [nome, valor] : valores)
        m.insert(QString::fromLatin1(nome), valor);
    return m;
}

QVariantList Resultado::coluna(const QString& nome) const
{
    QVariantList valores;
    for (const QVariantMap& linha : linhas)
        valores.append(linha.value(nome.toUpper()));
    return valores;
}

Resultado abre(db::Connection& conexao, const station::sql::Declaracao& declaracao,
               const QVariantMap& parametros)
{
    db::SqlStatement q(conexao, declaracao.texto);
    for (const auto& [nome, tipo] : declaracao.tiposParametros)
        q.setParameterType(nome, tipo);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q.setParameter(it.key(), it.value());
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

void executa(db::Connection& conexao, const QString& sql, const QVariantMap& parametros)
{
    db::SqlStatement q(conexao, sql);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q.setParameter(it.key(), it.value());
    q.execute();
}

QVariant escalar(db::Connection& conexao, const QString& sql, const QVariantMap& parametros)
{
    db::SqlStatement q(conexao, sql);
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        q.setParameter(it.key(), it.value());
    return q.scalar().value_or(QVariant());
}

PlantaPropria constroiPlanta(TestEngine engine, const db::demo::DemoPlantOptions& opcoes)
{
    PlantaPropria planta;
    planta.banco = std::make_unique<ScratchDatabase>(engine, ScratchDatabase::Contents::Migrated);
    planta.conexao = planta.banco->connect();
    planta.conexao->setFixedClock(kManha);
    db::demo::buildDemoPlant(*planta.conexao, opcoes);
    return planta;
}

void ListasSqlTeste::SetUp()
{
    MIRVO_REQUIRE_ENGINE(GetParam());
    conexao_ = &plantaDe(GetParam(), tipo_);
    conexao_->setFixedClock(kManha);
    conexao_->setSessionCompany(empresa());
    conexao_->beginTransaction();
}

void ListasSqlTeste::TearDown()
{
    if (conexao_ && conexao_->inTransaction())
        conexao_->rollback();
}

qint64 ListasSqlTeste::empresa() const
{
    return db::demo::sessionCompany(opcoesDe(tipo_));
}

} // namespace mirvo::test::listas
