#pragma once

#include <QString>
#include <QStringList>

namespace mirvo::db {
class Connection;
}

// The least-privilege login role of the stations on PostgreSQL: what the station reads and writes, and
// nothing else.
namespace mirvo::db::grants {

// The role a plant creates for its stations unless it names another.
QString defaultStationRole();

// A role name the tool accepts: a plain lower-case identifier, not one of the server's own (pg_*).
bool isPlainRoleName(const QString& role);

// Creates the login role, or updates it, with exactly the station's rights: it loses any other right on
// the suite's objects, its memberships and any role attribute beyond LOGIN. The password is turned into
// a SCRAM verifier on this side, so it never travels or lands in the server's logs in clear. One
// transaction. Raises DatabaseError (refusals before any SQL runs).
void grantStation(Connection& admin, const QString& role, const QString& password);

// The role's rights on the database, one line each ("UPDATE (ID_IDADE, ...) em mirvo_pec.registro_abate").
QStringList describeGrants(Connection& admin, const QString& role);

// What differs from the station's rights (missing, extra, attributes, memberships); empty when exact.
// A role that does not exist is one problem.
QStringList grantProblems(Connection& admin, const QString& role);

} // namespace mirvo::db::grants
