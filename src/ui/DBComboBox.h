#pragma once

#include "database/CachedDataSet.h"

#include <QComboBox>
#include <QString>

namespace mirvo::ui {

// A fixed list of texts editing one text field of a data set's current row: it shows the field's value,
// and a pick by the operator edits the row, sets the field and posts it (an empty item writes null).
class TDBComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TDBComboBox(QWidget* parent = nullptr);
    ~TDBComboBox() override;

    void setDataField(db::CachedDataSet& dataSet, const QString& fieldName);
    db::CachedDataSet* dataSet() const { return dataSet_; }
    // Shows the field's value again.
    void refresh();

Q_SIGNALS:
    // The operator's pick was written to the row (after its post).
    void changed();
    // The row refused the pick; the field keeps its value.
    void refused(const QString& message);

private:
    class Link : public db::DataSetObserver
    {
    public:
        explicit Link(TDBComboBox& combo) : combo_(combo) {}
        void dataSetChanged() override { combo_.refresh(); }
        void rowChanged(int) override { combo_.refresh(); }
        void currentRowChanged(int) override { combo_.refresh(); }
        void dataSetDestroyed() override { combo_.dataSet_ = nullptr; }

    private:
        TDBComboBox& combo_;
    };

    void write(const QString& text);

    db::CachedDataSet* dataSet_ = nullptr;
    QString fieldName_;
    Link link_;
    bool refreshing_ = false;
};

} // namespace mirvo::ui
