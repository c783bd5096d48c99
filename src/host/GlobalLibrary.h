#pragma once

#include "database/Connection.h"
#include "host/ConnectionText.h"

#include <QObject>
#include <QString>
#include <memory>

namespace mirvo::host {

// What every new session gets, in this order. The module runs the suite's server routines; tests put
// a recorder in their place.
class SessionPreparation
{
public:
    virtual ~SessionPreparation() = default;
    virtual void enableRole(db::Connection& connection, const QString& rolePassword) = 0;
    virtual void setNlsParameters(db::Connection& connection) = 0;
    virtual void setEmpresa(db::Connection& connection, double company) = 0;
};

// The suite's server routines (role, language settings, company).
std::unique_ptr<SessionPreparation> serverSessionPreparation();

// "DEFAULT COMPANY" as a company code: read with the Brazilian number format; 0 when empty or not a number.
double companyFromText(const QString& text);

// The module's one global data context: it owns the only working connection, DBXConnection, closed
// until the host connects, and prepares every new session on it (role, language settings, company).
class TGlobal_Library : public QObject
{
    Q_OBJECT

public:
    explicit TGlobal_Library(std::unique_ptr<SessionPreparation> preparation = serverSessionPreparation(),
                             QObject* parent = nullptr);
    ~TGlobal_Library() override;

    // The connection, created by the first open and kept from then on (windows hold on to it). Raises
    // "Conexão com o banco de dados fechada." before the host has connected.
    db::Connection& DBXConnection();
    bool isConnected() const;

    // Takes login and default company from the host's parameters and opens the connection. Errors (an
    // unusable server name, the connect, the session preparation) reach the caller and leave the
    // connection closed; the next open starts clean.
    void open(const ConnectionParameters& parameters);
    // The session's company until the next reconnect; the default company stays as it was.
    void setEmpresa(double company);

    const QString& defaultCompany() const { return defaultCompany_; }

private:
    void prepareSession(db::Connection& connection);

    std::unique_ptr<SessionPreparation> preparation_;
    std::unique_ptr<db::Connection> connection_; // null until the first open
    QString defaultCompany_; // the connection parameter "DEFAULT COMPANY", as the host wrote it
};

// The library's global reference to its data context (null before load and after LibExit).
TGlobal_Library* Global_Library();
void setGlobal_Library(TGlobal_Library* context);

} // namespace mirvo::host
