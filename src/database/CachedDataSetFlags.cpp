/*
 * Sets provider flags on a data set's fields by name.
 */
#include "database/CachedDataSet.h"

namespace mirvo::db {

// Each named field gets the given flags and is made optional, so `post` accepts a null in it.
void SetFlagField(CachedDataSet& dataSet, const QStringList& fields, ProviderFlags flags)
{
    for (const QString& name : fields) {
        Field field = dataSet.fieldByName(name);
        field.setProviderFlags(flags);
        field.setRequired(false);
    }
}

void SetFlagKey(CachedDataSet& dataSet, const QStringList& keys)
{
    // Several keys all become key fields (callers pass one).
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        const FieldDef& field = dataSet.fieldDef(i);
        if (keys.contains(field.name, Qt::CaseSensitive)) {
            // Key fields get exactly these three flags; any other field keeps its flags but loses
            // `pfInWhere`.
            dataSet.setProviderFlags(i, ProviderFlags(pfInUpdate | pfInWhere | pfInKey));
        } else {
            ProviderFlags flags = field.providerFlags;
            flags.setFlag(pfInWhere, false);
            dataSet.setProviderFlags(i, flags);
        }
    }
}

} // namespace mirvo::db
