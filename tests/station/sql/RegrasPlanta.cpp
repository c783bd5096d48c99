/*
 * Gives each parameterised rule test its engine's shared "regras" plant, inside a transaction.
 * plantaDe builds that plant once per engine through plantaCompartilhada. SetUp fixes the clock
 * again and begins a transaction, and TearDown rolls it back. The helpers send statements to the
 * sql functions on that one connection.
 */
#include "RegrasPlanta.h"

namespace mirvo::test::regras {

namespace {

db::Connection& plantaDe(TestEngine engine)
{
    return sql::plantaCompartilhada(engine, QStringLiteral("regras"), [engine] {
        return sql::constroiPlanta(engine, sql::opcoesPlantaDeRegras(QStringLiteral("CLASSIF-01")), kRelogio);
    });
}

} // namespace

void RegrasSqlTeste::SetUp()
{
    MIRVO_REQUIRE_ENGINE(GetParam());
    conexao_ = &plantaDe(GetParam());
    // The connection is shared, so the clock is set again in case an earlier test changed it.
    conexao_->setFixedClock(kRelogio);
    conexao_->beginTransaction();
}

void RegrasSqlTeste::TearDown()
{
    // The null check covers a SetUp that left before taking the connection.
    if (conexao_ && conexao_->inTransaction())
        conexao_->rollback();
}

void RegrasSqlTeste::novaTransacao()
{
    conexao_->rollback();
    conexao_->beginTransaction();
}

Resultado RegrasSqlTeste::abre(const station::sql::Declaracao& declaracao, const QVariantMap& parametros)
{
    return sql::abre(conexao(), declaracao, parametros);
}

void RegrasSqlTeste::executa(const station::sql::Declaracao& declaracao, const QVariantMap& parametros)
{
    sql::executa(conexao(), declaracao, parametros);
}

void RegrasSqlTeste::run(const QString& texto)
{
    sql::executa(conexao(), texto);
}

QVariant RegrasSqlTeste::scalar(const QString& texto)
{
    return sql::escalar(conexao(), texto);
}

} // namespace mirvo::test::regras
