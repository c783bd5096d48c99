#pragma once

#include "database/Connection.h"

#include <QList>
#include <QPair>
#include <QString>
#include <chrono>

namespace mirvo::host {

// The connection text the host hands to DBSyncXE: lines separated by CR LF, CR or LF, each a name and a
// value joined by "=" (split at the first one). Names match without case, the first line of a name wins,
// values stay as written (no trimming) and a missing name reads as empty.
class ConnectionText
{
public:
    explicit ConnectionText(const QString& text);

    QString value(const QString& name) const;

private:
    QList<QPair<QString, QString>> lines_;
};

// What the module takes from the connection text.
struct ConnectionParameters
{
    QString serverName;     // "SERVER NAME"
    QString userName;       // "USER NAME"
    QString password;       // "PASSWORD"
    QString defaultCompany; // "DEFAULT COMPANY"
    // "LOCK TIMEOUT": seconds (decimals allowed) a save waits for another station's lock; missing, not a
    // number or not above zero, the default of five seconds.
    std::chrono::milliseconds lockWait = db::kDefaultLockWait;
};

ConnectionParameters readConnectionParameters(const QString& text);

} // namespace mirvo::host
