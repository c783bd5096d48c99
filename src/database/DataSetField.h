#pragma once

#include "database/SqlStatement.h"

#include <QFlags>
#include <QString>

namespace mirvo::db {

// How a field takes part in the statements that apply a cached data set's changes.
enum ProviderFlag : unsigned
{
    pfInUpdate = 0x1, // written by generated INSERT and UPDATE statements
    pfInWhere = 0x2,  // compared with its old value when rows are identified by every WHERE field
    pfInKey = 0x4,    // part of the row's key
};
Q_DECLARE_FLAGS(ProviderFlags, ProviderFlag)

// How applied changes find their row.
enum class UpdateMode
{
    WhereKeyOnly, // by the pfInKey fields
    WhereAll,     // by every pfInWhere field with its old value
};

// A field of a cached data set: its name and type, and how changes to it are written back.
struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0;           // texts: longest value kept (0 = any length)
    bool fixedChar = false; // fixed-length text: trailing blanks are not part of the value
    ProviderFlags providerFlags = ProviderFlags(pfInUpdate | pfInWhere);
    bool required = false;
    QString engineName = QString(); // as the engine reported the column (empty for fields declared in memory)
};

} // namespace mirvo::db

Q_DECLARE_OPERATORS_FOR_FLAGS(mirvo::db::ProviderFlags)
