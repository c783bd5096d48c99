#include "ui/DBEdit.h"

#include "ui/DataSetTableModel.h"

namespace mirvo::ui {

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent), link_(*this)
{
    setReadOnly(true);
}

TDBEdit::~TDBEdit()
{
    if (dataSet_)
        dataSet_->removeObserver(&link_);
}

void TDBEdit::setDataField(db::CachedDataSet& dataSet, const QString& fieldName)
{
    if (dataSet_)
        dataSet_->removeObserver(&link_);
    dataSet_ = &dataSet;
    fieldName_ = fieldName;
    dataSet_->addObserver(&link_);
    refresh();
}

void TDBEdit::refresh()
{
    QString text;
    if (dataSet_ && dataSet_->isActive() && !dataSet_->isEmpty()) {
        const int field = dataSet_->fieldIndex(fieldName_);
        if (field >= 0)
            text = DataSetTableModel::displayText(dataSet_->valueAt(dataSet_->currentRow(), field),
                                                  dataSet_->fieldDef(field).type);
    }
    if (text != this->text()) {
        setText(text);
        setCursorPosition(0);
    }
}

void TDBEdit::Link::rowChanged(int row)
{
    if (edit_.dataSet_ && row == edit_.dataSet_->currentRow())
        edit_.refresh();
}

} // namespace mirvo::ui
