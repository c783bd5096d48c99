#pragma once

#include "ui/DataFieldLink.h"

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

    void setDataField(db::CachedDataSet& dataSet, const QString& fieldName)
    {
        link_.setDataField(dataSet, fieldName);
    }
    db::CachedDataSet* dataSet() const { return link_.dataSet(); }
    // Shows the field's value again.
    void refresh();

Q_SIGNALS:
    // The operator's pick was written to the row (after its post).
    void changed();
    // The row refused the pick; the field keeps its value.
    void refused(const QString& message);

private:
    void write(const QString& text);

    DataFieldLink link_;
    bool refreshing_ = false;
};

} // namespace mirvo::ui
