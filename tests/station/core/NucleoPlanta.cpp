#include "NucleoPlanta.h"

#include "database/DemoPlant.h"
#include "host/SharedRoutines.h"

namespace mirvo::test::nucleo {

namespace {

// Builds the demo plant for an engine with the rule options for this host's station name and the
// fixed clock kRelogio; the plant is kept under the key "nucleo" so tests on the same engine share
// it.
db::Connection& plantaDe(TestEngine engine)
{
    return sql::plantaCompartilhada(engine, QStringLiteral("nucleo"), [engine] {
        return sql::constroiPlanta(engine, sql::opcoesPlantaDeRegras(host::NomeEstacao()), kRelogio);
    });
}

} // namespace

void NucleoTeste::SetUp()
{
    MIRVO_REQUIRE_ENGINE(GetParam());
    conexao_ = &plantaDe(GetParam());
    conexao_->setFixedClock(kRelogio);
    // The transaction opens before the core is built, so everything the core or the test writes
    // afterwards is undone by the rollback in TearDown.
    conexao_->beginTransaction();
    nucleo_ = std::make_unique<station::NucleoEstacao>(*conexao_, operador_, interacao_);
    // The test's own transaction holds no other station back: messages show as they come.
    nucleo_->operadorForaDeTransacao.transacaoDoChamador(true);
    nucleo_->CarregaEstacao();
    // TIPO_SEQUENCIA_ABATE is read into the state after the station is loaded and before
    // CarregaParametros, the same order the tests rely on.
    nucleo_->estado.vTipoSequenciaAbate =
        host::LeConfiguracao(*conexao_, QStringLiteral("TIPO_SEQUENCIA_ABATE"));
    nucleo_->CarregaParametros();
    // DataAbate always answers the fixed date, so "today" does not follow the host clock.
    nucleo_->dados.DataAbate = [] { return hoje(); };
}

void NucleoTeste::TearDown()
{
    nucleo_.reset();
    // The core is destroyed before the rollback; the null check covers a SetUp that ended before
    // the connection was bound.
    if (conexao_ && conexao_->inTransaction())
        conexao_->rollback();
}

// Rereads both station and parameters after the statement, so a changed plant switch takes effect
// for the rest of the test.
void NucleoTeste::ajusta(const QString& sql)
{
    sql::executa(*conexao_, sql);
    nucleo_->CarregaEstacao();
    nucleo_->CarregaParametros();
}

void NucleoTeste::executa(const QString& sql)
{
    sql::executa(*conexao_, sql);
}

QVariant NucleoTeste::escalar(const QString& sql)
{
    return sql::escalar(*conexao_, sql);
}

QString NucleoTeste::crachaAberto()
{
    const db::CachedDataSet& registro = nucleo_->dados.cds_Registro;
    if (!registro.isActive() || registro.isEmpty())
        return {};
    return registro.value(QStringLiteral("CRACHA")).toString();
}

} // namespace mirvo::test::nucleo
