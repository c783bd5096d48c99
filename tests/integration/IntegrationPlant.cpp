/*
 * Sets up each parameterised integration test on the engine under test. It creates a migrated
 * scratch database with one connection, starts the fake loopback services, and builds a demo plant
 * over that connection whose integration settings carry the services' ports. Tests then build
 * clients over the same connection. They read results back through run, scalar and logRows, which
 * all issue their statements on that one shared connection.
 */
#include "IntegrationPlant.h"

#include "database/DemoPlant.h"
#include "database/SqlStatement.h"

#include <QRegularExpression>

namespace mirvo::test {

void IntegrationPlant::SetUp()
{
    MIRVO_REQUIRE_ENGINE(GetParam());
    database_.emplace(GetParam(), ScratchDatabase::Contents::Migrated);
    connection_ = database_->connect();
    db::demo::DemoPlantOptions o;
    o.workstation = QStringLiteral("ESTACAO-INTEGRACAO");
    o.todayRecords = 4;
    o.otherCompanyRecords = 2;
    o.headsPerLot = 2;
    o.serviceUser = kServiceUser;
    o.servicePassword = kServicePassword;
    // The services must be running before the plant is built, because their ports are only known
    // once the process reports them, and the options carry those ports into the plant's
    // integration rows.
    services_.emplace();
    o.traceabilityPort = services_->traceabilityPort();
    o.gradingPort = services_->gradingPort();
    db::demo::buildDemoPlant(*connection_, o);
}

void IntegrationPlant::TearDown()
{
    // Releases the connection before the scratch database it points into, and stops the services
    // in between.
    connection_.reset();
    services_.reset();
    database_.reset();
}

std::unique_ptr<integration::TFMXVandorix> IntegrationPlant::client(int idApi)
{
    auto client = std::make_unique<integration::TFMXVandorix>();
    client->setCodigoEmpresaAutenticacao(1);
    client->setIdApiIntegracao(idApi);
    client->setSQLConexao(connection_.get());
    // Tests compare the IDENTIFICADOR column of log rows against this exact text.
    client->setIdentificador(QString::fromUtf8("Lote 7 - Sequêncial 12 - Banda 1"));
    return client;
}

QString IntegrationPlant::cnpj()
{
    // Keeps only digits, so a CGC stored as "12.345.678/0001-90" comes back as "12345678000190".
    return scalar(QStringLiteral("SELECT CGC FROM MIRVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"))
        .toString()
        .remove(QRegularExpression(QStringLiteral("[^0-9]")));
}

void IntegrationPlant::run(const QString& sql)
{
    db::SqlStatement q(*connection_, sql);
    q.execute();
}

QVariant IntegrationPlant::scalar(const QString& sql)
{
    db::SqlStatement q(*connection_, sql);
    // A query that yields no value gives an invalid QVariant, so callers read 0 or an empty string
    // from it.
    return q.scalar().value_or(QVariant());
}

std::vector<QVariantMap> IntegrationPlant::logRows()
{
    // Ordering by the log id returns the rows in the order they were written.
    db::SqlStatement q(
        *connection_,
        QStringLiteral("SELECT ID_INTEGRACAO_RECURSO, DATA_HORA, IDENTIFICADOR, CHAVE, SITUACAO, "
                       "JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO FROM MIRVO_MAT.INTEGRACAO_LOG "
                       "ORDER BY ID_INTEGRACAO_LOG"));
    q.execute();
    std::vector<QVariantMap> rows;
    while (q.next()) {
        QVariantMap row;
        // Keys are the column names as the statement reports them, one map entry per selected
        // column.
        for (int i = 0; i < q.columnCount(); ++i)
            row.insert(q.column(i).name, q.value(i));
        rows.push_back(row);
    }
    return rows;
}

} // namespace mirvo::test
