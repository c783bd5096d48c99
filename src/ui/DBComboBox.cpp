/*
 * Keeps the combo box on the item matching the linked field and writes an operator's pick back by
 * editing, setting and posting the row. A refused post cancels the open edit, shows the stored
 * value again and sends the message.
 */
#include "ui/DBComboBox.h"

#include "database/Errors.h"

namespace mirvo::ui {

TDBComboBox::TDBComboBox(QWidget* parent) : QComboBox(parent), link_([this] { refresh(); })
{
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this](int index) { write(itemText(index)); });
}

void TDBComboBox::refresh()
{
    if (refreshing_)
        return;
    refreshing_ = true;
    // The match ignores case, and a value missing from the list gives index -1, which clears the
    // box.
    setCurrentIndex(findText(link_.value().toString(), Qt::MatchFixedString));
    refreshing_ = false;
}

void TDBComboBox::write(const QString& text)
{
    db::CachedDataSet* dataSet = link_.dataSet();
    if (!dataSet || !dataSet->isActive() || dataSet->isEmpty() || refreshing_)
        return;
    try {
        if (dataSet->state() == db::CachedDataSet::State::Browse)
            dataSet->edit();
        dataSet->setValue(link_.fieldName(), text.isEmpty() ? QVariant() : QVariant(text));
        dataSet->post();
    } catch (const Error& e) {
        // The edit is cancelled only if it is still open, for example when edit() itself succeeded
        // but post() failed.
        if (dataSet->state() != db::CachedDataSet::State::Browse)
            dataSet->cancel();
        refresh();
        Q_EMIT refused(e.message());
        return;
    }
    Q_EMIT changed();
}

} // namespace mirvo::ui
