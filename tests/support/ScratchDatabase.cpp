#include "support/ScratchDatabase.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <stdexcept>

namespace mirvo::test {

namespace {

QString adminUrl()
{
    return qEnvironmentVariable("MIRVO_TEST_PG_URL");
}

// Runs one statement on the server's maintenance database.
void adminExecute(const QString& sql)
{
    const QUrl url(adminUrl());
    const QString name = QStringLiteral("mirvo-test-admin");
    {
        QSqlDatabase db = QSqlDatabase::contains(name)
                              ? QSqlDatabase::database(name)
                              : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        if (!db.isOpen()) {
            db.setHostName(url.host());
            db.setPort(url.port(5432));
            db.setDatabaseName(url.path().mid(1));
            db.setUserName(url.userName());
            db.setPassword(qEnvironmentVariable("MIRVO_TEST_PG_PASSWORD"));
            if (!db.open())
                throw std::runtime_error(db.lastError().text().toStdString());
        }
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw std::runtime_error((sql + QLatin1String(": ") + q.lastError().text()).toStdString());
    }
}

} // namespace

std::string engineName(const testing::TestParamInfo<TestEngine>& info)
{
    return info.param == TestEngine::SQLite ? "SQLite" : "PostgreSQL";
}

bool postgresConfigured()
{
    return !adminUrl().isEmpty();
}

ScratchDatabase::ScratchDatabase(TestEngine engine) : engine_(engine)
{
    if (engine == TestEngine::SQLite) {
        settings_.serverName = QStringLiteral("sqlite:") + dir_.filePath(QStringLiteral("mirvo.db"));
        settings_.userName = QStringLiteral("OPERADOR");
        return;
    }
    static QAtomicInteger<int> counter;
    pgDatabase_ = QStringLiteral("mirvo_t_%1_%2")
                      .arg(QCoreApplication::applicationPid())
                      .arg(counter.fetchAndAddRelaxed(1));
    adminExecute(QStringLiteral("CREATE DATABASE %1").arg(pgDatabase_));
    const QUrl url(adminUrl());
    settings_.serverName = QStringLiteral("postgresql://%1@%2:%3/%4")
                               .arg(url.userName(), url.host())
                               .arg(url.port(5432))
                               .arg(pgDatabase_);
    settings_.userName = url.userName();
    settings_.password = qEnvironmentVariable("MIRVO_TEST_PG_PASSWORD");
}

ScratchDatabase::~ScratchDatabase()
{
    if (!pgDatabase_.isEmpty()) {
        try {
            adminExecute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgDatabase_));
        } catch (const std::exception&) {
        }
    }
}

std::unique_ptr<db::Connection> ScratchDatabase::connect() const
{
    auto connection = std::make_unique<db::Connection>(settings_);
    connection->open(db::OpenMode::CreateIfMissing);
    return connection;
}

} // namespace mirvo::test
