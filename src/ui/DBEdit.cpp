/*
 * Shows the linked field as formatted text and replaces the text only when it differs.
 */
#include "ui/DBEdit.h"

#include "ui/DataSetTableModel.h"

namespace mirvo::ui {

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent), link_([this] { refresh(); })
{
    setReadOnly(true);
}

void TDBEdit::refresh()
{
    const QString text = DataSetTableModel::displayText(link_.value(), link_.type());
    if (text != this->text()) {
        setText(text);
        // The cursor goes to the start so long values show their beginning.
        setCursorPosition(0);
    }
}

} // namespace mirvo::ui
