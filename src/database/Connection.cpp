#include "database/Connection.h"

#include "database/EngineErrors.h"
#include "database/Errors.h"
#include "database/Migrations.h"
#include "database/OracleFormat.h"
#include "database/PreparedQueries.h"
#include "database/SqliteFunctions.h"
#include "database/SqliteLockWait.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <algorithm>
#include <libpq-fe.h>
#include <optional>
#include <poll.h>
#include <sqlite3.h>

namespace mirvo::db {

namespace {

QString uniqueConnectionName()
{
    // Qt's connection registry is process-wide; the counter's address tells apart the copies of this layer
    // in one process (the loaded module and a host or test that links the layers too).
    static QAtomicInteger<int> counter;
    return QStringLiteral("mirvo-%1-%2")
        .arg(reinterpret_cast<quintptr>(&counter), 0, 16)
        .arg(counter.fetchAndAddRelaxed(1));
}

QString errorText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text;
}

void applyClockFromEnvironment(SessionState& state)
{
    const QString value = qEnvironmentVariable("MIRVO_DB_CLOCK").trimmed();
    if (value.isEmpty())
        return;
    if (value.startsWith(QLatin1Char('+')) || value.startsWith(QLatin1Char('-'))) {
        bool ok = false;
        const qint64 seconds = value.toLongLong(&ok);
        if (ok)
            state.clockOffsetSeconds = seconds;
        return;
    }
    if (const auto fixed = oracle::parseCanonicalDateTime(value))
        state.fixedClock = *fixed;
}

// Whether the server ended the session of a connection that is still registered: the driver found it
// broken, or the server said so and closed while the session was idle (read here without waiting).
bool postgresSessionLost(const QSqlDatabase& db)
{
    if (!db.isOpen())
        return true;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return false;
    PGconn* native = *static_cast<PGconn* const*>(handle.constData());
    if (!native)
        return false;
    // Nothing arrives at an idle session but the server's goodbye, and its end of the stream follows at
    // once: after anything was read, the end is waited for a moment.
    int waitMs = 0;
    for (int reads = 0; reads < 4 && PQstatus(native) == CONNECTION_OK; ++reads) {
        pollfd pending{PQsocket(native), POLLIN, 0};
        if (pending.fd < 0 || ::poll(&pending, 1, waitMs) <= 0)
            break;
        PQconsumeInput(native);
        waitMs = 200;
    }
    return PQstatus(native) == CONNECTION_BAD;
}

// Whether the session is inside a transaction block (PostgreSQL ends the one of a refused COMMIT itself).
bool postgresTransactionOpen(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return true;
    PGconn* native = *static_cast<PGconn* const*>(handle.constData());
    return native && PQtransactionStatus(native) != PQTRANS_IDLE;
}

} // namespace

void Connection::restoreLostSession()
{
    if (engine() != Engine::PostgreSQL || inTransaction())
        return;
    // A connection closed on purpose has no session to restore; one whose reopening failed is marked lost.
    std::optional<qint64> company = lostSessionCompany_;
    {
        const QSqlDatabase db = database();
        if (db.isValid()) {
            if (!postgresSessionLost(db))
                return;
            if (!company)
                company = sessionCompany();
        }
    }
    if (!company)
        return;
    lostSessionCompany_ = company;
    open();
    lostSessionCompany_.reset();
    if (sessionCompany() != *company)
        setSessionCompany(*company);
}

Connection::Connection(ConnectionSettings settings)
    : settings_(std::move(settings)), session_(std::make_unique<SessionState>()),
      name_(uniqueConnectionName())
{
    address_ = parseServerName(settings_.serverName);
    dialect_ = std::make_unique<Dialect>(address_.engine);
    session_->user = settings_.userName;
    applyClockFromEnvironment(*session_);
}

Connection::~Connection()
{
    close();
}

void Connection::setSettings(ConnectionSettings settings)
{
    close();
    settings_ = std::move(settings);
    address_ = parseServerName(settings_.serverName);
    dialect_ = std::make_unique<Dialect>(address_.engine);
    session_->user = settings_.userName;
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(name_, false);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(name_) && database().isOpen();
}

void Connection::raise(const QString& context) const
{
    const QString detail = QSqlDatabase::contains(name_) ? errorText(database().lastError()) : QString();
    throw DatabaseError(detail.isEmpty() ? context : context + QLatin1String(": ") + detail);
}

void Connection::open(OpenMode mode)
{
    close();
    session_->company = 0;
    switch (address_.engine) {
    case Engine::SQLite: {
        if (mode == OpenMode::ExistingDatabase && !QFileInfo::exists(address_.path))
            throw DatabaseError(QStringLiteral("Banco de dados não encontrado: %1").arg(address_.path));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(address_.path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(settings_.lockWait.count()));
        openOrRaise(db, QStringLiteral("Não foi possível abrir o banco de dados %1").arg(address_.path));
        break;
    }
    case Engine::PostgreSQL: {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        db.setHostName(address_.host);
        db.setPort(address_.port);
        db.setDatabaseName(address_.database);
        db.setUserName(settings_.userName.isEmpty() ? address_.user : settings_.userName);
        db.setPassword(settings_.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=5;application_name=mirvo-classificacao-final"));
        openOrRaise(db, QStringLiteral("Não foi possível conectar ao PostgreSQL em %1:%2/%3")
                            .arg(address_.host)
                            .arg(address_.port)
                            .arg(address_.database));
        if (session_->user.isEmpty())
            session_->user = db.userName();
        break;
    }
    case Engine::Oracle: {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QOCI")))
            throw DatabaseError(QStringLiteral(
                "O driver Oracle do Qt (QOCI) não está instalado nesta estação. Informe em \"SERVER NAME\" "
                "um banco sqlite:CAMINHO ou postgresql://USUARIO@SERVIDOR:PORTA/BANCO, ou instale o "
                "driver."));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QOCI"), name_);
        db.setDatabaseName(address_.database);
        db.setUserName(settings_.userName);
        db.setPassword(settings_.password);
        openOrRaise(db, QStringLiteral("Não foi possível conectar ao Oracle"));
        break;
    }
    }
    try {
        if (address_.engine == Engine::SQLite)
            prepareSqliteSession();
        else if (address_.engine == Engine::PostgreSQL)
            preparePostgresSession();
        if (afterConnect_)
            afterConnect_(*this);
    } catch (...) {
        close();
        throw;
    }
}

void Connection::openOrRaise(QSqlDatabase& db, const QString& context)
{
    if (db.open())
        return;
    const QString message = context + QLatin1String(": ") + errorText(db.lastError());
    // A failed open leaves no registered connection behind.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    throw DatabaseError(message);
}

void Connection::close()
{
    inTransaction_ = false;
    if (!QSqlDatabase::contains(name_))
        return;
    prepared::drop(name_);
    {
        QSqlDatabase db = database();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

void Connection::prepareSqliteSession()
{
    QSqlDatabase db = database();
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DatabaseError(QStringLiteral("Driver SQLite sem acesso ao manipulador nativo."));
    sqlite3* native = *static_cast<sqlite3* const*>(handle.constData());
    registerSqliteFunctions(native, session_.get());
    waitForLocksInShortSteps(native, &settings_.lockWait);
    // Oracle compares LIKE patterns with case; WAL lets readers work while the station writes; FULL waits
    // for the disk at each commit, so a save the operator saw confirmed and labelled survives a power cut.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA foreign_keys=ON", "PRAGMA synchronous=FULL",
                               "PRAGMA case_sensitive_like=ON"}) {
        QSqlQuery q(db);
        if (!q.exec(QString::fromLatin1(pragma)))
            throw DatabaseError(
                QStringLiteral("%1: %2").arg(QString::fromLatin1(pragma), errorText(q.lastError())));
    }
    schema::installSessionTriggers(*this);
}

void Connection::preparePostgresSession()
{
    QSqlDatabase db = database();
    QSqlQuery q(db);
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    const QStringList statements{
        QStringLiteral("SET search_path TO mirvo_compat, oracle, pg_catalog, public"),
        QStringLiteral("SET DateStyle TO ISO, DMY"),
        QStringLiteral("SET client_min_messages TO warning"),
        // The station prepares each statement once per session; planning it again at every execution for
        // the parameters' values costs more than the plan saves (tens of milliseconds a save).
        QStringLiteral("SET plan_cache_mode TO force_generic_plan"),
        QStringLiteral("SELECT set_config('TimeZone', '%1', false)")
            .arg(QString::fromLatin1(zone).remove(QLatin1Char('\''))),
    };
    for (const QString& sql : statements) {
        if (!q.exec(sql))
            throw DatabaseError(
                QStringLiteral("Preparação da sessão PostgreSQL: %1").arg(errorText(q.lastError())));
    }
    applyPostgresClock();
    applyPostgresCompany();
    applyPostgresDateLanguage();
    applyPostgresLockWait();
}

void Connection::applyPostgresLockWait()
{
    // Without it a save that meets another station's row lock waits as long as that save lasts.
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT set_config('lock_timeout', ?, false)"));
    q.addBindValue(QStringLiteral("%1ms").arg(std::max<qint64>(1, settings_.lockWait.count())));
    if (!q.exec())
        raise(QStringLiteral("Espera por bloqueios da sessão"));
}

void Connection::applyPostgresClock()
{
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT set_config('mirvo.relogio_fixo', ?, false), "
                             "set_config('mirvo.relogio_deslocamento', ?, false)"));
    q.addBindValue(session_->fixedClock ? oracle::canonicalDateTime(*session_->fixedClock) : QString());
    q.addBindValue(QString::number(session_->clockOffsetSeconds));
    if (!q.exec())
        raise(QStringLiteral("Relógio da sessão"));
}

void Connection::applyPostgresCompany()
{
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT set_config('mirvo.empresa', ?, false)"));
    q.addBindValue(QString::number(session_->company));
    if (!q.exec())
        raise(QStringLiteral("Empresa da sessão"));
}

void Connection::applyPostgresDateLanguage()
{
    QSqlQuery q(database());
    q.prepare(QStringLiteral("SELECT set_config('mirvo.nls_date_language', ?, false)"));
    q.addBindValue(session_->dateLanguage == oracle::DateLanguage::American
                       ? QStringLiteral("AMERICAN")
                       : QStringLiteral("BRAZILIAN PORTUGUESE"));
    if (!q.exec())
        raise(QStringLiteral("Idioma da sessão"));
}

void Connection::setDateLanguage(oracle::DateLanguage language)
{
    session_->dateLanguage = language;
    if (address_.engine == Engine::PostgreSQL && isOpen())
        applyPostgresDateLanguage();
}

void Connection::setSessionCompany(qint64 company)
{
    session_->company = company;
    if (address_.engine == Engine::PostgreSQL && isOpen())
        applyPostgresCompany();
}

void Connection::setFixedClock(const QDateTime& value)
{
    session_->fixedClock = value;
    session_->clockOffsetSeconds = 0;
    if (address_.engine == Engine::PostgreSQL && isOpen())
        applyPostgresClock();
}

void Connection::setClockOffset(qint64 seconds)
{
    session_->fixedClock.reset();
    session_->clockOffsetSeconds = seconds;
    if (address_.engine == Engine::PostgreSQL && isOpen())
        applyPostgresClock();
}

void Connection::resetClock()
{
    setClockOffset(0);
}

void Connection::beginTransaction()
{
    if (inTransaction_)
        return;
    restoreLostSession();
    QSqlDatabase db = database();
    if (address_.engine == Engine::SQLite) {
        // Takes the write lock at once: two stations that both read first and then write would otherwise
        // deadlock, and one fails with "database is locked" whatever the busy time-out.
        QSqlQuery begin(db);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            raiseEngineError(address_.engine, begin.lastError(),
                             QStringLiteral("Não foi possível iniciar a transação: ") +
                                 errorText(begin.lastError()));
    } else if (!db.transaction()) {
        raise(QStringLiteral("Não foi possível iniciar a transação"));
    }
    inTransaction_ = true;
}

void Connection::commit()
{
    if (!inTransaction_)
        return;
    QSqlDatabase db = database();
    if (db.commit()) {
        inTransaction_ = false;
        return;
    }
    // SQLite keeps the transaction of a refused COMMIT open (a deferred constraint); PostgreSQL has ended
    // it already. Either way none is left behind, or the next BEGIN would be skipped.
    const QSqlError error = db.lastError();
    inTransaction_ = false;
    if (address_.engine != Engine::PostgreSQL || postgresTransactionOpen(db))
        db.rollback();
    const QString detail = errorText(error);
    const QString context = QStringLiteral("Não foi possível confirmar a transação");
    raiseEngineError(address_.engine, error,
                     detail.isEmpty() ? context : context + QLatin1String(": ") + detail);
}

void Connection::rollback()
{
    if (!inTransaction_)
        return;
    inTransaction_ = false;
    QSqlDatabase db = database();
    if (!db.rollback())
        raise(QStringLiteral("Não foi possível desfazer a transação"));
}

void Connection::execute(const QString& suiteSql)
{
    restoreLostSession();
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Conexão com o banco de dados fechada."));
    QSqlQuery q(database());
    const PreparedText text = dialect_->prepare(suiteSql);
    if (!text.occurrences.isEmpty())
        throw DatabaseError(QStringLiteral("Comando com parâmetros executado sem valores."));
    if (!q.exec(text.sql))
        raiseEngineError(address_.engine, q.lastError(), errorText(q.lastError()));
}

} // namespace mirvo::db
