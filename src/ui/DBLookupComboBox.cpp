#include "ui/DBLookupComboBox.h"

#include "ui/DataSetTableModel.h"

namespace mirvo::ui {

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setMaxVisibleItems(20);
    // A pick by the operator moves the list; code that moves the list moves the chooser.
    connect(this, &QComboBox::activated, this, [this](int row) {
        if (model_ && !following_)
            model_->setCurrentRow(row);
    });
}

TDBLookupComboBox::~TDBLookupComboBox() = default;

void TDBLookupComboBox::setListSource(db::CachedDataSet& list, const QString& keyField,
                                      const QString& listField)
{
    keyField_ = keyField;
    auto* model = new DataSetTableModel(list, {{listField, listField}}, this);
    setModel(model); // parented to the combo box, which deletes it
    model_ = model;
    setModelColumn(0);
    connect(model_, &DataSetTableModel::currentRowChanged, this, [this] { followCurrentRow(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { followCurrentRow(); });
    followCurrentRow();
}

db::CachedDataSet* TDBLookupComboBox::listSource() const
{
    return model_ ? model_->dataSet() : nullptr;
}

QVariant TDBLookupComboBox::KeyValue() const
{
    db::CachedDataSet* list = listSource();
    if (!list || !list->isActive() || list->isEmpty())
        return QVariant();
    const int field = list->fieldIndex(keyField_);
    return field < 0 ? QVariant() : list->valueAt(list->currentRow(), field);
}

bool TDBLookupComboBox::setKeyValue(const QVariant& key)
{
    db::CachedDataSet* list = listSource();
    if (!list || !list->isActive() || key.isNull())
        return false;
    const bool found = list->locate(keyField_, key);
    followCurrentRow();
    return found;
}

void TDBLookupComboBox::followCurrentRow()
{
    db::CachedDataSet* list = listSource();
    const int row = list && list->isActive() ? list->currentRow() : -1;
    if (currentIndex() == row)
        return;
    following_ = true;
    setCurrentIndex(row);
    following_ = false;
}

void TDBLookupComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // The pick that closed the list is delivered after this returns: the signal waits for it, so its
    // receivers see the list on the row chosen.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT closeUp(); }, Qt::QueuedConnection);
}

} // namespace mirvo::ui
