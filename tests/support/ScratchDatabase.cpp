/*
 * Creates throwaway test databases on SQLite or on a PostgreSQL server. Migrated databases are
 * copied from a template that is migrated once per process or, with a shared template directory,
 * once per program build. On SQLite the template is a file that gets copied; on PostgreSQL it is a
 * database used with CREATE DATABASE … TEMPLATE. Server work goes through one named admin
 * connection, opened on first use from MIRVO_TEST_PG_URL. `releaseTestDatabases` runs the
 * registered hooks, then drops any per-process template, then closes the admin connection.
 */
#include "support/ScratchDatabase.h"

#include "support/ReleaseHooks.h"

#include "database/Migrations.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace mirvo::test {

namespace {

QString adminUrl()
{
    // Empty when the variable is unset, which `postgresConfigured` reads as having no test server.
    return qEnvironmentVariable("MIRVO_TEST_PG_URL");
}

// The connection to the server's maintenance database, opened on first use.
QSqlDatabase adminDatabase()
{
    const QString name = QStringLiteral("mirvo-test-admin");
    // Reuses the registered connection and sets it up only while it is closed. The port defaults
    // to 5432, the URL path without its leading slash names the database, and the password comes
    // from its own variable, not from the URL.
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name)
                                                   : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (!db.isOpen()) {
        const QUrl url(adminUrl());
        db.setHostName(url.host());
        db.setPort(url.port(5432));
        db.setDatabaseName(url.path().mid(1));
        db.setUserName(url.userName());
        db.setPassword(qEnvironmentVariable("MIRVO_TEST_PG_PASSWORD"));
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        QSqlQuery quiet(db);
        // Hides server notices below warning level, such as the one DROP DATABASE IF EXISTS gives
        // for a missing database.
        quiet.exec(QStringLiteral("SET client_min_messages TO warning"));
    }
    return db;
}

// Runs one statement on the maintenance database; returns its first value, if any.
QVariant adminExecute(const QString& sql)
{
    QSqlQuery q(adminDatabase());
    if (!q.exec(sql))
        throw std::runtime_error((sql + QLatin1String(": ") + q.lastError().text()).toStdString());
    // A statement that returns no rows gives an invalid QVariant; callers that use `toInt` read it
    // as 0.
    return q.next() ? q.value(0) : QVariant();
}

QString pgSettingsUrl(const QString& database)
{
    const QUrl url(adminUrl());
    // The URL carries no password; `pgSettings` passes it as a separate field.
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

void migrateSqlite(const QString& path)
{
    db::Connection c({QStringLiteral("sqlite:") + path, QStringLiteral("OPERADOR"), {}});
    c.open(db::OpenMode::CreateIfMissing);
    db::schema::migrate(c);
    // A truncating checkpoint folds the write-ahead log into the main file, so copying the single
    // .db file later carries the whole schema.
    c.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    c.close();
}

void migratePostgres(const QString& name)
{
    // Dropping first lets a leftover half-built database be rebuilt from scratch.
    adminExecute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    adminExecute(QStringLiteral("CREATE DATABASE %1").arg(name));
    {
        db::Connection c(pgSettings(name));
        c.open();
        db::schema::migrate(c);
    }
    // Marked only after migration succeeds, so the `datistemplate` check in `postgresTemplate`
    // treats an unmarked database as unfinished.
    adminExecute(QStringLiteral("ALTER DATABASE %1 IS_TEMPLATE true").arg(name));
}

// The migrated templates that test databases are copied from. CTest runs every case in a process of its own,
// so under CTest (MIRVO_TEST_TEMPLATE_DIR set) the templates are shared by all processes of one build of the
// program: keyed by the program's name and build time, built once under a lock, kept until the test server
// goes. Run by hand, a program builds its own and removes them when it ends.
class Templates
{
public:
    Templates()
    {
        sharedDir_ = qEnvironmentVariable("MIRVO_TEST_TEMPLATE_DIR");
        const QFileInfo program(QCoreApplication::applicationFilePath());
        // Without a shared directory the key is the process id, for example 4321. With one, a
        // program file foo built at second 1234 of the epoch gets the key foo_1234.
        key_ = sharedDir_.isEmpty() ? QString::number(QCoreApplication::applicationPid())
                                    : QStringLiteral("%1_%2")
                                          .arg(program.fileName().toLower())
                                          .arg(program.lastModified().toSecsSinceEpoch());
    }

    void release()
    {
        // Shared templates stay for other processes; only a per-process one is dropped. Errors are
        // swallowed so that teardown goes on.
        if (!pgTemplate_.isEmpty() && sharedDir_.isEmpty()) {
            try {
                adminExecute(QStringLiteral("ALTER DATABASE %1 IS_TEMPLATE false").arg(pgTemplate_));
                adminExecute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgTemplate_));
            } catch (const std::exception&) {
            }
        }
        pgTemplate_.clear();
    }

    QString sqliteTemplate()
    {
        if (!sqliteTemplate_.isEmpty())
            return sqliteTemplate_;
        if (sharedDir_.isEmpty()) {
            sqliteTemplate_ = dir_.filePath(QStringLiteral("template.db"));
            migrateSqlite(sqliteTemplate_);
            return sqliteTemplate_;
        }
        const QString path = QDir(sharedDir_).filePath(key_ + QLatin1String(".db"));
        // Two processes may both find the file missing and both build it. Each stages a copy under
        // a name with its own pid and renames it into place, and a rename replaces the target
        // whole.
        if (!QFile::exists(path)) {
            // Built aside and renamed into place, so a process never copies a half-built template.
            QDir().mkpath(sharedDir_);
            const QString building = dir_.filePath(QStringLiteral("template.db"));
            migrateSqlite(building);
            const QString staged = path + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
            if (!QFile::copy(building, staged) ||
                std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(path).constData()) != 0)
                throw std::runtime_error("could not store the shared SQLite template");
        }
        sqliteTemplate_ = path;
        return sqliteTemplate_;
    }

    QString postgresTemplate()
    {
        if (!pgTemplate_.isEmpty())
            return pgTemplate_;
        const QString name = QStringLiteral("mirvo_tpl_%1").arg(key_);
        if (sharedDir_.isEmpty()) {
            migratePostgres(name);
        } else {
            // A session advisory lock on the hash of the template name makes processes of the same
            // build take turns, so only one of them builds the template.
            const QString lock = QStringLiteral("hashtext('%1')").arg(name);
            adminExecute(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(lock));
            try {
                // A template left half-built by a killed process is not marked as one: built again.
                if (adminExecute(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1' "
                                                "AND datistemplate")
                                     .arg(name))
                        .toInt() == 0)
                    migratePostgres(name);
            } catch (...) {
                // The lock is released before rethrowing; a session lock would otherwise last as
                // long as the admin connection and block other processes.
                adminExecute(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(lock));
                throw;
            }
            adminExecute(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(lock));
        }
        pgTemplate_ = name;
        return pgTemplate_;
    }

private:
    QTemporaryDir dir_;
    QString sharedDir_;
    QString key_;
    QString sqliteTemplate_;
    QString pgTemplate_;
};

Templates& templates()
{
    // Built on first use, which must come after the application object exists, because the
    // constructor reads the program path and pid.
    static Templates instance;
    return instance;
}

} // namespace

std::vector<std::function<void()>>& releaseHooks()
{
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

void onReleaseTestDatabases(std::function<void()> release)
{
    releaseHooks().push_back(std::move(release));
}

// Hooks run first, so databases kept in statics close while the server and the admin connection
// are still up. Only then are the templates and the admin connection released.
void releaseTestDatabases()
{
    for (const auto& release : releaseHooks())
        release();
    releaseHooks().clear();
    templates().release();
    const QString name = QStringLiteral("mirvo-test-admin");
    if (QSqlDatabase::contains(name)) {
        // Passing false fetches the connection without opening it again just to close it.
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
        // With empty contents nothing is copied; `connect` creates the file later through
        // CreateIfMissing.
        if (contents == Contents::Migrated && !QFile::copy(templates().sqliteTemplate(), path))
            throw std::runtime_error("could not copy the migrated template");
        return;
    }
    // The atomic counter keeps names unique within one process and the pid keeps them unique
    // across processes, for example mirvo_t_4321_0 and then mirvo_t_4321_1.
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
        // `mid(7)` drops the seven characters of "sqlite:" to leave the source file's path.
        if (!QFile::copy(source.settings_.serverName.mid(7), path))
            throw std::runtime_error("could not copy the scratch database");
        return;
    }
    static QAtomicInteger<int> counter;
    pgDatabase_ = QStringLiteral("mirvo_c_%1_%2")
                      .arg(QCoreApplication::applicationPid())
                      .arg(counter.fetchAndAddRelaxed(1));
    // Uses the source database itself as the template, so no other session may be connected to the
    // source during the copy.
    adminExecute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(pgDatabase_, source.pgDatabase_));
    settings_ = pgSettings(pgDatabase_);
}

std::unique_ptr<ScratchDatabase> ScratchDatabase::copyOf(const ScratchDatabase& source)
{
    return std::unique_ptr<ScratchDatabase>(new ScratchDatabase(source, Copy{}));
}

ScratchDatabase::~ScratchDatabase()
{
    // A SQLite file goes away with `dir_`. A PostgreSQL database is dropped WITH (FORCE), which
    // ends any sessions still connected; errors are ignored so the destructor never throws.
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
    // Each call returns a new connection, already open and owned by the caller.
    connection->open(db::OpenMode::CreateIfMissing);
    return connection;
}

} // namespace mirvo::test
