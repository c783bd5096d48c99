#pragma once

#include "database/Engine.h"

#include <QString>
#include <QStringList>
#include <map>

namespace mirvo::db {
class Connection;
}

// What a database holds of the suite's schema, read from the engine's own catalogue, in one form for both
// engines: tables, columns, keys, indexes, views, triggers, sequences and (PostgreSQL) SQL functions.
namespace mirvo::db::schema {

struct Catalogue
{
    // Key: kind and engine-neutral name, e.g. "coluna mirvo_pec.registro_abate.classificado". Value: what
    // only the same engine can compare (declared type, nullability, default, routine body).
    std::map<QString, QString> objects;

    QStringList keys() const;
};

struct CatalogueDifference
{
    QStringList missing; // in the expected catalogue, not in the database
    QStringList extra;   // in the database, not expected
    QStringList changed; // same key, different details

    bool empty() const { return missing.isEmpty() && extra.isEmpty() && changed.isEmpty(); }
};

Catalogue readCatalogue(Connection& connection);

// Keys only, unless the details of both sides come from the same engine.
CatalogueDifference compareCatalogues(const Catalogue& expected, const Catalogue& actual, bool withDetails);

// The schema this build creates on the engine: built at the latest version in a private in-memory database.
// On PostgreSQL only the keys can be compared (the model is an SQLite database), its triggers are those of
// PostgreSQL and its SQL functions are left out (see expectedFunctionNames).
Catalogue expectedCatalogue(Engine engine);

// Schema-qualified names of the SQL functions the schema creates on the engine ("mirvo_compat.nvl").
QStringList expectedFunctionNames(Engine engine);

} // namespace mirvo::db::schema
