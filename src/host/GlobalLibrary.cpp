/*
 * Holds the module's single database connection. It is created on the first open and reused by
 * later opens with new settings. Every connect runs prepareSession through the connection's
 * after-connect callback, which enables the role, sets language parameters, sets the default
 * company and, for engines other than Oracle, checks the schema version. The global pointer is set
 * and read only through setGlobal_Library and Global_Library.
 */
#include "host/GlobalLibrary.h"

#include "database/Errors.h"
#include "database/SchemaUpgrade.h"
#include "database/ServerRoutines.h"
#include "host/RolePassword.h"

#include <QLocale>

namespace mirvo::host {

namespace {

// Each call wraps the given connection in a fresh ServerRoutines and forwards the request.
class ServerSessionPreparation final : public SessionPreparation
{
public:
    void enableRole(db::Connection& connection, const QString& rolePassword) override
    {
        db::ServerRoutines(connection).enableRole(rolePassword);
    }
    void setNlsParameters(db::Connection& connection) override
    {
        db::ServerRoutines(connection).setNlsParameters();
    }
    void setEmpresa(db::Connection& connection, double company) override
    {
        db::ServerRoutines(connection).setEmpresa(company);
    }
};

TGlobal_Library* globalReference = nullptr;

} // namespace

std::unique_ptr<SessionPreparation> serverSessionPreparation()
{
    return std::make_unique<ServerSessionPreparation>();
}

double companyFromText(const QString& text)
{
    // Like the suite's number conversion: decimal comma, no thousands separators.
    QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // Group separators are rejected, so "1,5" gives 1.5 while "1.000" fails and yields 0.
    brazil.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double company = brazil.toDouble(text, &ok);
    return ok ? company : 0.0;
}

TGlobal_Library::TGlobal_Library(std::unique_ptr<SessionPreparation> preparation, QObject* parent)
    : QObject(parent), preparation_(std::move(preparation))
{
    setObjectName(QStringLiteral("Global_Library"));
}

TGlobal_Library::~TGlobal_Library() = default;

db::Connection& TGlobal_Library::DBXConnection()
{
    if (!connection_)
        throw db::DatabaseError(QStringLiteral("Conexão com o banco de dados fechada."));
    return *connection_;
}

bool TGlobal_Library::isConnected() const
{
    return connection_ && connection_->isOpen();
}

void TGlobal_Library::open(const ConnectionParameters& parameters)
{
    db::ConnectionSettings settings{parameters.serverName, parameters.userName, parameters.password,
                                    parameters.lockWait};
    defaultCompany_ = parameters.defaultCompany;
    // Reusing the existing object keeps references handed out by DBXConnection valid; only its
    // settings change.
    if (connection_) {
        connection_->setSettings(std::move(settings));
    } else {
        auto connection = std::make_unique<db::Connection>(std::move(settings));
        // The callback captures this, which is safe because the connection is owned by this object
        // and cannot outlive it.
        connection->setAfterConnect([this](db::Connection& c) { prepareSession(c); });
        connection_ = std::move(connection);
    }
    connection_->open();
}

void TGlobal_Library::setEmpresa(double company)
{
    // Throws when no connection exists yet, before the preparation is reached.
    preparation_->setEmpresa(DBXConnection(), company);
}

void TGlobal_Library::prepareSession(db::Connection& connection)
{
    // This runs on every connect, so a reconnect brings the session back to the default company
    // and drops any setEmpresa change.
    preparation_->enableRole(connection, rolePasswordSetting());
    preparation_->setNlsParameters(connection);
    preparation_->setEmpresa(connection, companyFromText(defaultCompany_));
    // A database of another schema version would fail later on a missing column; the suite's own Oracle
    // schema is versioned by the suite.
    if (connection.engine() != db::Engine::Oracle)
        db::schema::requireCurrentVersion(connection);
}

TGlobal_Library* Global_Library()
{
    return globalReference;
}

void setGlobal_Library(TGlobal_Library* context)
{
    globalReference = context;
}

} // namespace mirvo::host
