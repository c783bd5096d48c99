/*
 * Implements TNumEdit. A key press is reduced to one typed character, which filterKey checks and
 * sometimes rewrites; filterKey may also edit the text itself before the press goes on to
 * QLineEdit. value() parses whatever text is there. setValue, focusInEvent and paintEvent format
 * it back with the fixed decimals: plain while focused, with group separators when painted
 * unfocused. Focus-out can refuse to let go while the value is outside MinValue..MaxValue.
 */
#include "ui/NumEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace mirvo::ui {

namespace {

// Markers for Backspace and the clipboard shortcuts as typedCharacter reports them; they only
// steer filterKey and are never inserted as text.
const QChar kBackspace(8);
const QChar kCopy(3);
const QChar kPaste(22);
const QChar kCut(24);

QChar decimalSeparator()
{
    // Only the first character of the locale's decimal point is used, both for parsing and for key
    // handling.
    return QLocale().decimalPoint().at(0);
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The character a key press types, as the key rules see it; null for keys that type nothing (movement,
// Delete, Enter, editing shortcuts), which the edit handles as usual.
QChar typedCharacter(const QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace)
        return kBackspace;
    if (event->matches(QKeySequence::Copy))
        return kCopy;
    if (event->matches(QKeySequence::Paste))
        return kPaste;
    if (event->matches(QKeySequence::Cut))
        return kCut;
    // Control and Meta combinations are shortcuts (select all, undo); Ctrl+Alt is AltGr and types.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool altGr = modifiers.testFlag(Qt::ControlModifier) && modifiers.testFlag(Qt::AltModifier);
    if (!altGr && (modifiers & (Qt::ControlModifier | Qt::MetaModifier)))
        return QChar();
    // Only control characters type nothing; any other character (a private-use or format one too, which the
    // line edit would insert) goes through the key rules.
    const QString text = event->text();
    if (text.isEmpty() || text.at(0).category() == QChar::Other_Control)
        return QChar();
    return text.at(0);
}

Qt::Alignment qtAlignment(TAlignment alignment)
{
    switch (alignment) {
    case TAlignment::taLeftJustify:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case TAlignment::taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case TAlignment::taRightJustify:
        break;
    }
    // taRightJustify, and any value not listed, falls through to right alignment.
    return Qt::AlignRight | Qt::AlignVCenter;
}

} // namespace

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent)
{
    // Applies the default alignment directly, since setTextAlignment returns early when the value
    // equals FAlignment.
    QLineEdit::setAlignment(qtAlignment(FAlignment));
}

double TNumEdit::value() const
{
    const QString text = this->text();
    // A freshly placed control shows its own name.
    if (!objectName().isEmpty() && text == objectName())
        return 0;
    const QChar separator = decimalSeparator();
    QString number = QStringLiteral("0");
    bool appended = false;
    bool separatorSeen = false;
    for (const QChar c : text) {
        if (isDigit(c)) {
            number += c;
            appended = true;
        } else if (c == separator && !separatorSeen) {
            number += QLatin1Char('.');
            separatorSeen = true;
            appended = true;
        }
    }
    double value = number.toDouble();
    if (appended && text.startsWith(QLatin1Char('-')))
        value = -value;
    return value;
}

QString TNumEdit::fixedText(double value) const
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // value == 0 turns -0.0 into 0.0 so no "-0" is shown. With comma decimals, 1234.5 at 2
    // decimals becomes "1234,50".
    return locale.toString(value == 0 ? 0.0 : value, 'f', FDecimals);
}

void TNumEdit::setValue(double value)
{
    setText(fixedText(value));
    // While focused the new value stays entirely selected, as after focusInEvent.
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setDecimals(int decimals)
{
    // The value is read before the decimal count changes and written back with the new count; a
    // negative count becomes 0. Going to 0 decimals, "3,75" becomes "4".
    const double current = value();
    FDecimals = std::max(0, decimals);
    setValue(current);
}

void TNumEdit::setTextAlignment(TAlignment alignment)
{
    if (alignment == FAlignment)
        return;
    FAlignment = alignment;
    QLineEdit::setAlignment(qtAlignment(alignment));
    if (hasFocus())
        selectAll();
}

void TNumEdit::setShowSeparator(bool show)
{
    if (show == FShowSeparator)
        return;
    FShowSeparator = show;
    update();
}

QString TNumEdit::paintedText() const
{
    if (!FShowSeparator)
        return fixedText(value());
    QLocale locale;
    // DefaultNumberOptions includes group separators: 1234.5 at 2 decimals paints as "1.234,50"
    // with dot grouping and comma decimals.
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    const double v = value();
    return locale.toString(v == 0 ? 0.0 : v, 'f', FDecimals);
}

void TNumEdit::beep()
{
    if (FBeep)
        FBeep();
    else
        QApplication::beep();
}

bool TNumEdit::filterKey(QChar& key)
{
    const QChar separator = decimalSeparator();
    // Either '.' or ',' types the locale's separator; when the key changes, keyPressEvent sends a
    // rewritten event.
    if (key == QLatin1Char(',') || key == QLatin1Char('.'))
        key = separator;
    const bool clipboardOrBackspace = key == kBackspace || key == kCopy || key == kPaste || key == kCut;
    const bool allowed = isDigit(key) || key == separator || key == QLatin1Char('-') || clipboardOrBackspace;
    const QString text = this->text();
    const qsizetype selLength = hasSelectedText() ? selectedText().size() : 0;
    const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    const bool allSelected = selLength == text.size();

    // Refused with a beep: any character other than digits, the separator, '-' and the markers;
    // anything but '-' at the very start of a negative number with no selection, where it would
    // land before the minus; and the separator when there are no decimals.
    if (!allowed || (value() < 0 && selStart == 0 && selLength == 0 && key != QLatin1Char('-')) ||
        (key == separator && FDecimals == 0)) {
        beep();
        return false;
    }

    // With the whole text selected, '-' is typed normally and replaces it. Otherwise it toggles
    // the sign in place and is itself dropped: "12" with the caret at 2 becomes "-12" with the
    // caret at 3. "-12" goes back the same way, and a zero value is left as it is.
    if (key == QLatin1Char('-')) {
        if (allSelected)
            return true; // replaces the selection like any character
        const double current = value();
        const int caret = cursorPosition();
        if (current > 0) {
            setText(QLatin1Char('-') + text);
            setCursorPosition(caret + 1);
        } else if (current < 0) {
            setText(text.mid(1));
            setCursorPosition(std::max(0, caret - 1));
        }
        return false;
    }

    const qsizetype separatorAt = text.indexOf(separator);
    if (key == separator) {
        // A second separator is not typed; the caret jumps just past the existing one.
        if (separatorAt >= 0 && !allSelected) {
            setCursorPosition(static_cast<int>(separatorAt) + 1);
            return false;
        }
        // Otherwise room is made for the decimals. With 2 decimals, "12345" with the caret at 2
        // has 3 characters after it, so the text is cut to "1234". The separator then typed at 2
        // gives "12,34".
        if (!allSelected && text.size() - selStart > FDecimals) {
            setText(text.left(selStart + FDecimals));
            setCursorPosition(selStart);
        }
        return true;
    }

    // Backspace and the clipboard keys never drop a decimal to make room.
    if (clipboardOrBackspace)
        return true;
    // A digit typed after the separator when the decimals are already full is refused at the end
    // of the text. Elsewhere the last digit is dropped: with 2 decimals, "1,23" with the caret
    // before the 3 becomes "1,29" when 9 is typed.
    if (separatorAt >= 0 && selLength == 0 && selStart > separatorAt &&
        text.size() - separatorAt - 1 >= FDecimals) {
        if (selStart >= text.size()) {
            beep();
            return false;
        }
        // The typed digit takes the place of the last one.
        setText(text.left(text.size() - 1));
        setCursorPosition(selStart);
    }
    return true;
}

void TNumEdit::keyPressEvent(QKeyEvent* event)
{
    QChar key = typedCharacter(event);
    // Keys that type nothing keep the line edit's own handling, such as Delete, arrows and
    // shortcuts.
    if (key.isNull()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar typed = key;
    if (!filterKey(key)) {
        // A dropped character is accepted, so it travels no further.
        event->accept();
        return;
    }
    if (key == typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Only a rewritten character needs a new event; its text carries the locale's separator, and
    // its acceptance is copied back to the original event.
    QKeyEvent replaced(event->type(), event->key(), event->modifiers(), QString(key), event->isAutoRepeat(),
                       static_cast<ushort>(event->count()));
    QLineEdit::keyPressEvent(&replaced);
    event->setAccepted(replaced.isAccepted());
}

void TNumEdit::focusInEvent(QFocusEvent* event)
{
    // Typed text is normalised to the fixed decimals on entry: "1,5" with 2 decimals becomes
    // "1,50".
    setText(fixedText(value()));
    QLineEdit::focusInEvent(event);
    // Selecting after the base handler leaves the whole text selected, whatever the base did.
    selectAll();
    // A mouse focus arrives before the press that caused it is delivered, so that same press finds
    // the flag in mousePressEvent.
    FClickedIn = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent* event)
{
    FClickedIn = false;
    // Another window or a pop-up taking the focus is not leaving the field.
    const bool leaving =
        event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
    // Both bounds at 0 switch the check off. With MinValue 1 and MaxValue 10, leaving at 12 calls
    // the handler or beeps, selects all and takes the focus back, and the base focus-out is
    // skipped.
    if (leaving && !(FMinValue == 0 && FMaxValue == 0)) {
        const double current = value();
        if (current > FMaxValue || current < FMinValue) {
            if (FOnOutOfRange)
                FOnOutOfRange(*this);
            else
                beep();
            selectAll();
            setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    QLineEdit::focusOutEvent(event);
    update();
}

void TNumEdit::mousePressEvent(QMouseEvent* event)
{
    // The click that brought the focus selects everything instead of placing the caret.
    if (FClickedIn && event->button() == Qt::LeftButton) {
        FClickedIn = false;
        selectAll();
        event->accept();
        return;
    }
    FClickedIn = false;
    QLineEdit::mousePressEvent(event);
}

void TNumEdit::paintEvent(QPaintEvent* event)
{
    // Focused, the line edit draws the raw text with its caret. Unfocused, the style draws only
    // the frame and paintedText is drawn over it.
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    // Where the edit itself puts its text, so the number does not jump when the focus comes and goes.
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    area = area.marginsRemoved(textMargins()).adjusted(2, 1, -2, -1);
    // The pen takes the disabled text colour when the edit is disabled.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(area, static_cast<int>(qtAlignment(FAlignment)), paintedText());
}

} // namespace mirvo::ui
