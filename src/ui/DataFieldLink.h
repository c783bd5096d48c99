#pragma once

#include "database/CachedDataSet.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace mirvo::ui {

// One field of a data set's current row, as a control shows it: the value, and a call whenever what is
// shown may have changed (another row, an edit of the current one, open, close). Forgets a data set that
// goes away.
class DataFieldLink : private db::DataSetObserver
{
public:
    explicit DataFieldLink(std::function<void()> changed) : changed_(std::move(changed)) {}
    ~DataFieldLink() override;
    DataFieldLink(const DataFieldLink&) = delete;
    DataFieldLink& operator=(const DataFieldLink&) = delete;

    void setDataField(db::CachedDataSet& dataSet, const QString& fieldName);
    db::CachedDataSet* dataSet() const { return dataSet_; }
    const QString& fieldName() const { return fieldName_; }

    // The field's value in the current row; null while the data set is closed, empty or lacks the field.
    QVariant value() const;
    db::FieldType type() const;

private:
    void dataSetChanged() override { changed_(); }
    void rowChanged(int row) override;
    void currentRowChanged(int) override { changed_(); }
    void dataSetDestroyed() override { dataSet_ = nullptr; }
    int fieldIndex() const;

    std::function<void()> changed_;
    db::CachedDataSet* dataSet_ = nullptr;
    QString fieldName_;
};

} // namespace mirvo::ui
