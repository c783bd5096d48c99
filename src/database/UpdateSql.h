#pragma once

#include "database/DataSetField.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace mirvo::db {

// A generated statement that writes one changed row, in the suite's SQL with bound values.
struct UpdateSql
{
    struct Binding
    {
        QString name;
        QVariant value;
        FieldType type;
    };
    QString sql; // empty: the row changes nothing that is written
    std::vector<Binding> bindings;
};

// UPDATE of the pfInUpdate fields whose value changed; the row is found as the update mode says.
UpdateSql updateSql(const QString& table, const std::vector<FieldDef>& fields,
                    const std::vector<QVariant>& oldValues, const std::vector<QVariant>& newValues,
                    UpdateMode mode);
// INSERT of the pfInUpdate fields that have a value.
UpdateSql insertSql(const QString& table, const std::vector<FieldDef>& fields,
                    const std::vector<QVariant>& newValues);
UpdateSql deleteSql(const QString& table, const std::vector<FieldDef>& fields,
                    const std::vector<QVariant>& oldValues, UpdateMode mode);

} // namespace mirvo::db
