#include "support/ScratchDatabase.h"

#include "database/Migrations.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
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
            QSqlQuery quiet(db);
            quiet.exec(QStringLiteral("SET client_min_messages TO warning"));
        }
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw std::runtime_error((sql + QLatin1String(": ") + q.lastError().text()).toStdString());
    }
}

QString pgSettingsUrl(const QString& database)
{
    const QUrl url(adminUrl());
    return QStringLiteral("postgresql://%1@%2:%3/%4")
        .arg(url.userName(), url.host())
        .arg(url.port(5432))
        .arg(database);
}

db::ConnectionSettings pgSettings(const QString& database)
{
    return {pgSettingsUrl(database), QUrl(adminUrl()).userName(),
            qEnvironmentVariable("MIRVO_TEST_PG_PASSWORD")};
}

// The migrated template of this test program, built on first use and removed when the program ends.
class Templates
{
public:
    void release()
    {
        if (!pgTemplate_.isEmpty()) {
            try {
                adminExecute(QStringLiteral("ALTER DATABASE %1 IS_TEMPLATE false").arg(pgTemplate_));
                adminExecute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgTemplate_));
            } catch (const std::exception&) {
            }
            pgTemplate_.clear();
        }
    }

    QString sqliteTemplate()
    {
        if (sqliteTemplate_.isEmpty()) {
            const QString path = dir_.filePath(QStringLiteral("template.db"));
            db::Connection c({QStringLiteral("sqlite:") + path, QStringLiteral("OPERADOR"), {}});
            c.open(db::OpenMode::CreateIfMissing);
            db::schema::migrate(c);
            c.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            c.close();
            sqliteTemplate_ = path;
        }
        return sqliteTemplate_;
    }

    QString postgresTemplate()
    {
        if (pgTemplate_.isEmpty()) {
            const QString name = QStringLiteral("mirvo_tpl_%1").arg(QCoreApplication::applicationPid());
            adminExecute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
            adminExecute(QStringLiteral("CREATE DATABASE %1").arg(name));
            {
                db::Connection c(pgSettings(name));
                c.open();
                db::schema::migrate(c);
            }
            adminExecute(QStringLiteral("ALTER DATABASE %1 IS_TEMPLATE true").arg(name));
            pgTemplate_ = name;
        }
        return pgTemplate_;
    }

private:
    QTemporaryDir dir_;
    QString sqliteTemplate_;
    QString pgTemplate_;
};

Templates& templates()
{
    static Templates instance;
    return instance;
}

} // namespace

void releaseTestDatabases()
{
    templates().release();
    const QString name = QStringLiteral("mirvo-test-admin");
    if (QSqlDatabase::contains(name)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

std::string engineName(const testing::TestParamInfo<TestEngine>& info)
{
    return info.param == TestEngine::SQLite ? "SQLite" : "PostgreSQL";
}

bool postgresConfigured()
{
    return !adminUrl().isEmpty();
}

ScratchDatabase::ScratchDatabase(TestEngine engine, Contents contents) : engine_(engine)
{
    if (engine == TestEngine::SQLite) {
        const QString path = dir_.filePath(QStringLiteral("mirvo.db"));
        settings_.serverName = QStringLiteral("sqlite:") + path;
        settings_.userName = QStringLiteral("OPERADOR");
        if (contents == Contents::Migrated && !QFile::copy(templates().sqliteTemplate(), path))
            throw std::runtime_error("could not copy the migrated template");
        return;
    }
    static QAtomicInteger<int> counter;
    pgDatabase_ = QStringLiteral("mirvo_t_%1_%2")
                      .arg(QCoreApplication::applicationPid())
                      .arg(counter.fetchAndAddRelaxed(1));
    if (contents == Contents::Migrated)
        adminExecute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                         .arg(pgDatabase_, templates().postgresTemplate()));
    else
        adminExecute(QStringLiteral("CREATE DATABASE %1").arg(pgDatabase_));
    settings_ = pgSettings(pgDatabase_);
}

ScratchDatabase::ScratchDatabase(const ScratchDatabase& source, Copy) : engine_(source.engine_)
{
    if (engine_ == TestEngine::SQLite) {
        const QString path = dir_.filePath(QStringLiteral("mirvo.db"));
        settings_ = source.settings_;
        settings_.serverName = QStringLiteral("sqlite:") + path;
        if (!QFile::copy(source.settings_.serverName.mid(7), path))
            throw std::runtime_error("could not copy the scratch database");
        return;
    }
    static QAtomicInteger<int> counter;
    pgDatabase_ = QStringLiteral("mirvo_c_%1_%2")
                      .arg(QCoreApplication::applicationPid())
                      .arg(counter.fetchAndAddRelaxed(1));
    adminExecute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(pgDatabase_, source.pgDatabase_));
    settings_ = pgSettings(pgDatabase_);
}

std::unique_ptr<ScratchDatabase> ScratchDatabase::copyOf(const ScratchDatabase& source)
{
    return std::unique_ptr<ScratchDatabase>(new ScratchDatabase(source, Copy{}));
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
