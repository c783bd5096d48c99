#pragma once

#include "ui/DataFieldLink.h"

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

    void setDataField(db::CachedDataSet& dataSet, const QString& fieldName)
    {
        link_.setDataField(dataSet, fieldName);
    }
    db::CachedDataSet* dataSet() const { return link_.dataSet(); }
    const QString& fieldName() const { return link_.fieldName(); }

    // Shows the current value again.
    void refresh();

private:
    DataFieldLink link_;
};

} // namespace mirvo::ui
