#include "ui/DBComboBox.h"

#include "database/Errors.h"

namespace mirvo::ui {

TDBComboBox::TDBComboBox(QWidget* parent) : QComboBox(parent), link_(*this)
{
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this](int index) { write(itemText(index)); });
}

TDBComboBox::~TDBComboBox()
{
    if (dataSet_)
        dataSet_->removeObserver(&link_);
}

void TDBComboBox::setDataField(db::CachedDataSet& dataSet, const QString& fieldName)
{
    if (dataSet_)
        dataSet_->removeObserver(&link_);
    dataSet_ = &dataSet;
    fieldName_ = fieldName;
    dataSet_->addObserver(&link_);
    refresh();
}

void TDBComboBox::refresh()
{
    if (refreshing_)
        return;
    QString text;
    if (dataSet_ && dataSet_->isActive() && !dataSet_->isEmpty()) {
        const int field = dataSet_->fieldIndex(fieldName_);
        if (field >= 0)
            text = dataSet_->valueAt(dataSet_->currentRow(), field).toString();
    }
    refreshing_ = true;
    const int index = findText(text, Qt::MatchFixedString);
    setCurrentIndex(index);
    refreshing_ = false;
}

void TDBComboBox::write(const QString& text)
{
    if (!dataSet_ || !dataSet_->isActive() || dataSet_->isEmpty() || refreshing_)
        return;
    try {
        if (dataSet_->state() == db::CachedDataSet::State::Browse)
            dataSet_->edit();
        dataSet_->setValue(fieldName_, text.isEmpty() ? QVariant() : QVariant(text));
        dataSet_->post();
    } catch (const Error& e) {
        if (dataSet_->state() != db::CachedDataSet::State::Browse)
            dataSet_->cancel();
        refresh();
        Q_EMIT refused(e.message());
        return;
    }
    Q_EMIT changed();
}

} // namespace mirvo::ui
