#pragma once

#include "database/CachedDataSet.h"

#include <QComboBox>
#include <QString>
#include <QVariant>

namespace mirvo::ui {

class DataSetTableModel;

// A chooser over a lookup list: shows the list's field `listField` and always stands on the list's current
// row, so the row the operator picks becomes the list's current row (the choice the station posts).
class TDBLookupComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TDBLookupComboBox(QWidget* parent = nullptr);
    ~TDBLookupComboBox() override;

    void setListSource(db::CachedDataSet& list, const QString& keyField, const QString& listField);
    db::CachedDataSet* listSource() const;
    const QString& keyField() const { return keyField_; }

    // The key of the list's current row; null while the list is closed or empty.
    QVariant KeyValue() const;
    // Moves the list to the row with this key; false (and the list stays) when there is none.
    bool setKeyValue(const QVariant& key);
    // Shows the list's current row again (after the list was opened or moved by code).
    void followCurrentRow();
    void hidePopup() override;

Q_SIGNALS:
    // The drop-down list closed, with or without a pick; sent once the pick has moved the list.
    void closeUp();

private:
    DataSetTableModel* model_ = nullptr;
    QString keyField_;
    bool following_ = false;
};

} // namespace mirvo::ui
