/*
 * Creates and drops a PostgreSQL login role that belongs to the whole server, through a
 * short-lived connection built from MIRVO_TEST_PG_URL and MIRVO_TEST_PG_PASSWORD. The constructor
 * first drops any role already under the same name, and the destructor drops it again.
 */
#include "support/ScratchRole.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>

namespace mirvo::test {

namespace {

// Adds a named connection for each call and removes it afterwards. If the server cannot be opened,
// the statement is not run and no error is raised.
void onServer(const QString& sql)
{
    const QUrl url(qEnvironmentVariable("MIRVO_TEST_PG_URL"));
    const QString name = QStringLiteral("mirvo-test-roles");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(url.host());
        // A URL with no port falls back to 5432.
        db.setPort(url.port(5432));
        // The URL path holds the database name after its leading slash, so "/tests" gives "tests".
        db.setDatabaseName(url.path().mid(1));
        db.setUserName(url.userName());
        db.setPassword(qEnvironmentVariable("MIRVO_TEST_PG_PASSWORD"));
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SET client_min_messages TO warning"));
            q.exec(sql);
        }
    }
    // The inner block ends first so that no QSqlDatabase handle to this connection is still alive
    // when it is removed.
    QSqlDatabase::removeDatabase(name);
}

} // namespace

ScratchRole::ScratchRole(const QString& purpose)
    : name_(QStringLiteral("mirvo_t_%1_%2").arg(purpose).arg(QCoreApplication::applicationPid()))
{
    onServer(QStringLiteral("DROP ROLE IF EXISTS %1").arg(name_));
}

ScratchRole::~ScratchRole()
{
    onServer(QStringLiteral("DROP ROLE IF EXISTS %1").arg(name_));
}

} // namespace mirvo::test
