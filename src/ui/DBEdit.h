#pragma once

#include "database/CachedDataSet.h"

#include <QLineEdit>
#include <QString>

namespace mirvo::ui {

// A read-only field showing one field of a data set's current row (empty while the data set is closed or
// has no rows).
class TDBEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TDBEdit(QWidget* parent = nullptr);
    ~TDBEdit() override;

    void setDataField(db::CachedDataSet& dataSet, const QString& fieldName);
    db::CachedDataSet* dataSet() const { return dataSet_; }
    const QString& fieldName() const { return fieldName_; }

    // Shows the current value again.
    void refresh();

private:
    class Link : public db::DataSetObserver
    {
    public:
        explicit Link(TDBEdit& edit) : edit_(edit) {}
        void dataSetChanged() override { edit_.refresh(); }
        void rowChanged(int row) override;
        void currentRowChanged(int) override { edit_.refresh(); }
        void dataSetDestroyed() override { edit_.dataSet_ = nullptr; }

    private:
        TDBEdit& edit_;
    };

    db::CachedDataSet* dataSet_ = nullptr;
    QString fieldName_;
    Link link_;
};

} // namespace mirvo::ui
