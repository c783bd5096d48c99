/*
 * Observes one data set at a time and turns its notifications into the control's single changed
 * callback, giving null values while there is nothing to read.
 */
#include "ui/DataFieldLink.h"

namespace mirvo::ui {

DataFieldLink::~DataFieldLink()
{
    if (dataSet_)
        dataSet_->removeObserver(this);
}

void DataFieldLink::setDataField(db::CachedDataSet& dataSet, const QString& fieldName)
{
    // The old data set is left first, so only the new one keeps notifying this link.
    if (dataSet_)
        dataSet_->removeObserver(this);
    dataSet_ = &dataSet;
    fieldName_ = fieldName;
    dataSet_->addObserver(this);
    changed_();
}

int DataFieldLink::fieldIndex() const
{
    if (!dataSet_ || !dataSet_->isActive() || dataSet_->isEmpty())
        return -1;
    return dataSet_->fieldIndex(fieldName_);
}

QVariant DataFieldLink::value() const
{
    const int field = fieldIndex();
    return field < 0 ? QVariant() : dataSet_->valueAt(dataSet_->currentRow(), field);
}

db::FieldType DataFieldLink::type() const
{
    const int field = fieldIndex();
    return field < 0 ? db::FieldType::String : dataSet_->fieldDef(field).type;
}

void DataFieldLink::rowChanged(int row)
{
    // Edits of rows other than the current one change nothing shown, so they are ignored.
    if (dataSet_ && row == dataSet_->currentRow())
        changed_();
}

} // namespace mirvo::ui
