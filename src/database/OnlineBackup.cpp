#include "database/OnlineBackup.h"

#include "database/Connection.h"
#include "database/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QThread>
#include <QUrl>
#include <memory>
#include <sqlite3.h>

namespace mirvo::db {

namespace {

// Works only when the driver's handle QVariant reports the type name "sqlite3*"; any other driver
// raises DatabaseError.
sqlite3* nativeHandle(Connection& c)
{
    const QVariant handle = c.database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DatabaseError(QStringLiteral("Driver SQLite sem acesso ao manipulador nativo."));
    return *static_cast<sqlite3* const*>(handle.constData());
}

struct CloseDatabase
{
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

// Step -1 asks for every page at once. BUSY or LOCKED is retried up to 200 times, 50 ms apart,
// which is about 10 seconds. sqlite3_backup_finish is called on every path that gets past init,
// and any final code other than SQLITE_DONE raises.
void copyInto(sqlite3* source, sqlite3* destination)
{
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup)
        throw DatabaseError(
            QStringLiteral("Cópia de segurança: %1").arg(QString::fromUtf8(sqlite3_errmsg(destination))));
    int rc = SQLITE_OK;
    // All pages in one step: one read snapshot of the source; writers go on in WAL mode meanwhile.
    for (int attempt = 0; attempt < 200; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        QThread::msleep(50);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw DatabaseError(
            QStringLiteral("Cópia de segurança interrompida: %1").arg(QString::fromUtf8(sqlite3_errstr(rc))));
}

// Returns the first row of integrity_check, which is "ok" for a sound file. A prepare or step
// failure returns SQLite's error text instead, which the caller also treats as a failure.
QString integrity(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK)
        return QString::fromUtf8(sqlite3_errmsg(db));
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> owner(statement, &sqlite3_finalize);
    if (sqlite3_step(statement) != SQLITE_ROW)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
}

} // namespace

// Order: reject non-SQLite sources and existing destinations, clear any leftover partial file,
// copy and check, close, delete the side files, then rename.
void backupSqlite(Connection& source, const QString& destinationPath)
{
    if (source.engine() != Engine::SQLite)
        throw DatabaseError(postgresBackupNote(source.settings().serverName));
    if (QFileInfo::exists(destinationPath))
        throw DatabaseError(QStringLiteral("O destino da cópia já existe: %1").arg(destinationPath));
    const QString partial = destinationPath + QStringLiteral(".parcial");
    // Clears a ".parcial" file left by an earlier failed run, so the copy starts empty.
    QFile::remove(partial);
    {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(QFile::encodeName(partial).constData(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // Takes ownership even when the open fails, since the handle is still read for the error
        // message. The database is closed at the end of the block, before the rename.
        const std::unique_ptr<sqlite3, CloseDatabase> destination(raw);
        if (rc != SQLITE_OK)
            throw DatabaseError(QStringLiteral("Não foi possível criar %1: %2")
                                    .arg(partial, QString::fromUtf8(sqlite3_errmsg(raw))));
        try {
            copyInto(nativeHandle(source), destination.get());
            const QString result = integrity(destination.get());
            if (result != QLatin1String("ok"))
                throw DatabaseError(
                    QStringLiteral("A cópia não passou na verificação de integridade: %1").arg(result));
        } catch (...) {
            QFile::remove(partial);
            throw;
        }
    }
    // The partial database is closed by now, so its -wal and -shm side files can be removed before
    // the rename.
    QFile::remove(partial + QStringLiteral("-wal"));
    QFile::remove(partial + QStringLiteral("-shm"));
    // If the rename fails, the partial file is deleted, so nothing is left beside the destination.
    if (!QFile::rename(partial, destinationPath)) {
        QFile::remove(partial);
        throw DatabaseError(QStringLiteral("Não foi possível gravar a cópia em %1").arg(destinationPath));
    }
}

// Reads the server setting as a URL. The port defaults to 5432, an empty user becomes the
// placeholder USUARIO, and the database name is the URL path without its leading slash.
QString postgresBackupNote(const QString& serverName)
{
    const QUrl url(serverName);
    return QStringLiteral(
               "No PostgreSQL a cópia de segurança é a do próprio servidor: use pg_dump (por exemplo "
               "\"pg_dump -Fc -h %1 -p %2 -U %3 -f mirvo.dump %4\", restaurada com pg_restore) ou a "
               "cópia contínua do servidor (pg_basebackup com arquivamento do WAL).")
        .arg(url.host())
        .arg(url.port(5432))
        .arg(url.userName().isEmpty() ? QStringLiteral("USUARIO") : url.userName(), url.path().mid(1));
}

} // namespace mirvo::db
