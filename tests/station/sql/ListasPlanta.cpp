/*
 * Builds the plants the listing tests read and binds each test to one. plantaDe builds a plant
 * once per engine and TipoPlanta through sql::plantaCompartilhada and returns its connection.
 * SetUp fixes the clock and session company on that connection and opens the transaction that
 * TearDown rolls back.
 */
#include "ListasPlanta.h"

namespace mirvo::test::listas {

namespace {

db::Connection& plantaDe(TestEngine engine, TipoPlanta tipo)
{
    // The cache key uses the enum's integer value, so reordering TipoPlanta changes which cached
    // plant each type gets.
    return sql::plantaCompartilhada(engine, QStringLiteral("listas-%1").arg(static_cast<int>(tipo)), [&] {
        PlantaPropria planta = constroiPlanta(engine, opcoesDe(tipo));
        if (tipo != TipoPlanta::CarcacaInteira) {
            db::demo::SlaughterHistoryOptions historico;
            historico.recordsPerDay = 60;
            // 120 history records at 60 a day give the two earlier days of history; CarcacaInteira
            // gets none.
            db::demo::addSlaughterHistory(*planta.conexao, 120, historico);
        }
        return planta;
    });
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

PlantaPropria constroiPlanta(TestEngine engine, const db::demo::DemoPlantOptions& opcoes)
{
    return sql::constroiPlanta(engine, opcoes, kManha);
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
    // conexao_ stays null if SetUp stopped before binding a plant, hence the check.
    if (conexao_ && conexao_->inTransaction())
        conexao_->rollback();
}

qint64 ListasSqlTeste::empresa() const
{
    // Derived from the options, so it needs no open connection.
    return db::demo::sessionCompany(opcoesDe(tipo_));
}

} // namespace mirvo::test::listas
