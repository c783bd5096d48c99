/*
 * Keeps a process-wide, mutex-guarded registry of connection settings keyed by upper-cased name,
 * so lookups ignore case, and opens a fresh connection from it on demand. BancoIntegracao::use
 * runs the work either on a borrowed connection or on such a fresh one.
 */
#include "integration/BancoIntegracao.h"

#include "database/Errors.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace mirvo::integration {

namespace {

struct Registry
{
    QMutex mutex;
    QHash<QString, db::ConnectionSettings> settings;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

} // namespace

void BancosNomeados::registra(const QString& name, const db::ConnectionSettings& settings)
{
    QMutexLocker lock(&registry().mutex);
    registry().settings.insert(name.toUpper(), settings);
}

void BancosNomeados::remove(const QString& name)
{
    QMutexLocker lock(&registry().mutex);
    registry().settings.remove(name.toUpper());
}

std::unique_ptr<db::Connection> BancosNomeados::abre(const QString& name)
{
    db::ConnectionSettings settings;
    {
        QMutexLocker lock(&registry().mutex);
        const auto it = registry().settings.constFind(name.toUpper());
        if (it == registry().settings.constEnd())
            throw db::DatabaseError(QStringLiteral("Banco de dados %1 não cadastrado").arg(name));
        // The settings are copied under the lock and the connection is opened after the lock is
        // released, so a slow open does not block other registry callers.
        settings = *it;
    }
    auto connection = std::make_unique<db::Connection>(settings);
    connection->open();
    return connection;
}

void BancoIntegracao::use(const std::function<void(db::Connection&)>& work) const
{
    if (connection_) {
        work(*connection_);
        return;
    }
    // The opened connection is destroyed when use returns or the work throws; an object with
    // neither a connection nor a name looks up an empty name.
    const std::unique_ptr<db::Connection> own = BancosNomeados::abre(dbName_);
    work(*own);
}

} // namespace mirvo::integration
