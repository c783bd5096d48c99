/*
 * Checks the TNumEdit number edit under a Brazilian locale: the rules applied to typed keys,
 * reading the text as a number, writing a value with a fixed number of decimals, selecting
 * everything on entry, refusing to lose focus while out of range, and painting thousand separators
 * only while unfocused. The fixture puts the edit and a plain QLineEdit in one active window; the
 * plain edit holds the focus at the start so that tests can watch the edit's entry and exit
 * behaviour, and the beep hook only counts.
 */
#include "ui/NumEdit.h"

#include "BrazilianLocale.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using mirvo::ui::TNumEdit;

namespace {

class NumEditTest : public mirvo::test::BrazilianLocale
{
protected:
    void SetUp() override
    {
        BrazilianLocale::SetUp();
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        edit_ = new TNumEdit(window_.get());
        other_ = new QLineEdit(window_.get());
        layout->addWidget(edit_);
        layout->addWidget(other_);
        edit_->setBeep([this] { ++beeps_; });
        window_->show();
        // The window has to be active for setFocus to take effect and for focus events to reach
        // the edit.
        QApplication::setActiveWindow(window_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        // Focus starts away from the edit, so the first setFocus on it runs its entry behaviour.
        other_->setFocus();
    }

    void TearDown() override
    {
        window_.reset();
        BrazilianLocale::TearDown();
    }

    // Focuses the edit and puts text, caret and selection in place.
    void prepare(const QString& text, int caret, int selectionStart = -1, int selectionLength = 0)
    {
        // Focus comes first because entering rewrites the text and selects it whole; setting the
        // text afterwards keeps the case's text, caret and selection as given. A failed ASSERT
        // here only returns from prepare.
        edit_->setFocus();
        ASSERT_TRUE(edit_->hasFocus());
        edit_->setText(text);
        if (selectionStart >= 0)
            edit_->setSelection(selectionStart, selectionLength);
        else
            edit_->setCursorPosition(caret);
    }

    std::unique_ptr<QWidget> window_;
    TNumEdit* edit_ = nullptr;
    QLineEdit* other_ = nullptr;
    int beeps_ = 0;
};

// Worked cases with two decimals: in "12,34" a digit typed at caret 4 replaces the last decimal,
// giving "12,35", but at caret 5 it is refused with a beep. A comma typed at 2 in "12345" keeps
// two decimals and drops the rest, giving "12,34". The minus key toggles the sign from any caret,
// does nothing on "0", and a digit in front of the minus is refused.
TEST_F(NumEditTest, TypedKeysFollowTheNumberRules)
{
    struct Case
    {
        const char* what;
        int decimals;
        QString text;
        int caret;
        int selectionStart; // -1: nothing selected
        int selectionLength;
        int key; // a character, or a Qt key code
        QString expectedText;
        int expectedCaret;
        bool beep;
    };
    const QString all;
    const std::vector<Case> cases{
        {"digit among full decimals takes the place of the last", 2, "12,34", 4, -1, 0, '5', "12,35", 5,
         false},
        {"digit after full decimals at the end", 2, "12,34", 5, -1, 0, '5', "12,34", 5, true},
        {"digit among decimals that are not full", 2, "12,3", 4, -1, 0, '5', "12,35", 5, false},
        {"digit before the separator", 2, "12,34", 1, -1, 0, '9', "192,34", 2, false},
        {"separator cuts what lies beyond the decimals", 2, "12345", 2, -1, 0, ',', "12,34", 3, false},
        {"separator with room enough", 2, "1234", 2, -1, 0, ',', "12,34", 3, false},
        {"point becomes the separator", 2, "12", 2, -1, 0, '.', "12,", 3, false},
        {"second separator jumps past the first", 2, "12,34", 1, -1, 0, ',', "12,34", 3, false},
        {"separator over the whole selection", 2, "12,34", 0, 0, 5, ',', ",", 1, false},
        {"separator without decimals", 0, "12", 2, -1, 0, ',', "12", 2, true},
        {"letter", 2, "12", 2, -1, 0, 'a', "12", 2, true},
        {"blank", 2, "12", 2, -1, 0, ' ', "12", 2, true},
        {"nothing in front of the minus sign", 2, "-15", 0, -1, 0, '1', "-15", 0, true},
        {"whole negative text selected is replaced", 2, "-15", 0, 0, 3, '1', "1", 1, false},
        {"minus on zero", 2, "0", 1, -1, 0, '-', "0", 1, false},
        {"minus on a positive value", 2, "15", 2, -1, 0, '-', "-15", 3, false},
        {"minus on a negative value", 2, "-15", 3, -1, 0, '-', "15", 2, false},
        {"minus on a negative value with the caret in front", 2, "-15", 0, -1, 0, '-', "15", 0, false},
        {"minus over the whole selection", 2, "15", 0, 0, 2, '-', "-", 1, false},
        {"backspace among full decimals removes one character only", 2, "12,34", 4, -1, 0, Qt::Key_Backspace,
         "12,4", 3, false},
        {"backspace at the end of full decimals", 2, "12,34", 5, -1, 0, Qt::Key_Backspace, "12,3", 4, false},
        {"delete key is the edit's own", 2, "12,34", 0, -1, 0, Qt::Key_Delete, "2,34", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edit_->setDecimals(c.decimals);
        prepare(c.text, c.caret, c.selectionStart, c.selectionLength);
        beeps_ = 0;
        // Printable keys go as characters; Backspace and Delete are Qt key codes above 0x100.
        if (c.key < 0x100)
            QTest::keyClick(edit_, static_cast<char>(c.key));
        else
            QTest::keyClick(edit_, static_cast<Qt::Key>(c.key));
        EXPECT_EQ(edit_->text(), c.expectedText);
        EXPECT_EQ(edit_->cursorPosition(), c.expectedCaret);
        EXPECT_EQ(beeps_, c.beep ? 1 : 0);
    }

    // Characters a keyboard layout or an input method may send that are neither digits nor controls: a
    // private-use one, a zero-width space. The line edit would insert them; the key rules refuse them.
    for (const char16_t estranho : {u'\ue71c', u'\u200b'}) {
        prepare(QStringLiteral("12"), 2, -1, 0);
        beeps_ = 0;
        // Sent as a raw event with key code 0 and only the text, which keyClick cannot express.
        QKeyEvent tecla(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(estranho)));
        QCoreApplication::sendEvent(edit_, &tecla);
        EXPECT_EQ(edit_->text(), QStringLiteral("12")) << static_cast<int>(estranho);
        EXPECT_EQ(beeps_, 1);
    }
}

// Points are skipped, the first comma is the decimal separator and later ones are skipped, blanks
// are skipped, and text with no number reads 0: "12,3,4" reads 12.34 and "1 2" reads 12.
TEST_F(NumEditTest, TextIsReadAsANumber)
{
    const std::vector<std::pair<QString, double>> cases{
        {"1.234,56", 1234.56}, {"-12", -12}, {"abc", 0}, {"12,3,4", 12.34}, {"-", 0}, {"", 0},
        {"-0,5", -0.5},        {"1 2", 12},
    };
    for (const auto& [text, value] : cases) {
        edit_->setText(text);
        EXPECT_DOUBLE_EQ(edit_->value(), value) << text.toStdString();
    }
    edit_->setObjectName(QStringLiteral("NumEdit1"));
    edit_->setText(QStringLiteral("NumEdit1"));
    // Text equal to the control's object name reads 0 like any other non-numeric text.
    EXPECT_DOUBLE_EQ(edit_->value(), 0);
}

// Two decimals by default: 1234567.5 is written "1234567,50". Changing the decimals rewrites the
// text from the current value, so 12.75 becomes "13" at zero decimals and then "13,000" at three,
// the rounded 13 not regaining the 0.75.
TEST_F(NumEditTest, ValueAndDecimalsWriteTheTextInFixedNotation)
{
    edit_->setValue(1234567.5);
    EXPECT_EQ(edit_->text(), QStringLiteral("1234567,50"));
    edit_->setValue(-0.25);
    EXPECT_EQ(edit_->text(), QStringLiteral("-0,25"));
    edit_->setValue(12.75);
    edit_->setDecimals(0);
    EXPECT_EQ(edit_->text(), QStringLiteral("13"));
    edit_->setDecimals(3);
    EXPECT_EQ(edit_->text(), QStringLiteral("13,000"));

    // Focused: the written value is selected whole.
    edit_->setFocus();
    edit_->setValue(7);
    EXPECT_EQ(edit_->selectedText(), QStringLiteral("7,000"));
}

TEST_F(NumEditTest, EnteringShowsThePlainNumberAllSelected)
{
    // Entering turns "1.234,5" into the plain "1234,50", padded to the two decimals, and selects
    // it all.
    edit_->setText(QStringLiteral("1.234,5"));
    edit_->setFocus();
    EXPECT_EQ(edit_->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(edit_->selectedText(), QStringLiteral("1234,50"));

    // A click on the unfocused control selects everything instead of placing the caret.
    other_->setFocus();
    QTest::mouseClick(edit_, Qt::LeftButton, Qt::NoModifier, QPoint(5, edit_->height() / 2));
    EXPECT_TRUE(edit_->hasFocus());
    EXPECT_EQ(edit_->selectedText(), QStringLiteral("1234,50"));
    // A click on the focused control places the caret.
    QTest::mouseClick(edit_, Qt::LeftButton, Qt::NoModifier, QPoint(5, edit_->height() / 2));
    EXPECT_FALSE(edit_->hasSelectedText());
}

// With bounds 1 and 100, both inclusive, Tab from 0 or 100.01 keeps the focus, calls the handler
// once with the edit, emits no editingFinished and reselects the whole text; 1 and 100 leave
// normally.
TEST_F(NumEditTest, LeavingOutOfRangeKeepsTheFocusAndCallsOnOutOfRange)
{
    int outOfRange = 0;
    edit_->setMinValue(1);
    edit_->setMaxValue(100);
    edit_->setOnOutOfRange([&](TNumEdit& sender) {
        EXPECT_EQ(&sender, edit_);
        ++outOfRange;
    });
    QSignalSpy exits(edit_, &QLineEdit::editingFinished);

    const std::vector<std::pair<double, bool>> cases{{0, false}, {100.01, false}, {1, true}, {100, true}};
    for (const auto& [value, leaves] : cases) {
        SCOPED_TRACE(value);
        edit_->setFocus();
        edit_->setValue(value);
        outOfRange = 0;
        exits.clear();
        QTest::keyClick(edit_, Qt::Key_Tab);
        EXPECT_EQ(edit_->hasFocus(), !leaves);
        EXPECT_EQ(other_->hasFocus(), leaves);
        EXPECT_EQ(outOfRange, leaves ? 0 : 1);
        EXPECT_EQ(exits.count(), leaves ? 1 : 0);
        if (!leaves) {
            EXPECT_EQ(edit_->selectedText(), edit_->text());
        }
    }

    // Without a handler the refusal beeps.
    edit_->setOnOutOfRange(nullptr);
    edit_->setFocus();
    edit_->setValue(500);
    beeps_ = 0;
    QTest::keyClick(edit_, Qt::Key_Tab);
    EXPECT_TRUE(edit_->hasFocus());
    EXPECT_EQ(beeps_, 1);

    // Both bounds 0: no range check.
    edit_->setMinValue(0);
    edit_->setMaxValue(0);
    QTest::keyClick(edit_, Qt::Key_Tab);
    EXPECT_TRUE(other_->hasFocus());
}

// Unfocused, the painted text carries point thousand separators while text() stays plain, so the
// grabbed images differ; -1234.5 at one decimal paints "-1.234,5".
TEST_F(NumEditTest, UnfocusedItShowsTheNumberWithBrazilianSeparators)
{
    edit_->setValue(1234567.5);
    EXPECT_FALSE(edit_->hasFocus());
    EXPECT_EQ(edit_->paintedText(), QStringLiteral("1.234.567,50"));
    const QImage withSeparators = edit_->grab().toImage();

    edit_->setShowSeparator(false);
    EXPECT_EQ(edit_->paintedText(), QStringLiteral("1234567,50"));
    const QImage plain = edit_->grab().toImage();
    // The edit text is the same in both cases: only the painting differs.
    EXPECT_EQ(edit_->text(), QStringLiteral("1234567,50"));
    EXPECT_NE(withSeparators, plain);

    edit_->setShowSeparator(true);
    edit_->setValue(-1234.5);
    edit_->setDecimals(1);
    EXPECT_EQ(edit_->paintedText(), QStringLiteral("-1.234,5"));

    // Focused, it is an ordinary edit showing its text.
    edit_->setFocus();
    EXPECT_EQ(edit_->text(), QStringLiteral("-1234,5"));
}

// Right justification is the default and each TAlignment value maps to the matching Qt horizontal
// flag.
TEST_F(NumEditTest, AlignmentIsTheEditsAlignment)
{
    EXPECT_EQ(edit_->textAlignment(), mirvo::ui::TAlignment::taRightJustify);
    EXPECT_TRUE(edit_->alignment() & Qt::AlignRight);
    edit_->setTextAlignment(mirvo::ui::TAlignment::taCenter);
    EXPECT_TRUE(edit_->alignment() & Qt::AlignHCenter);
    edit_->setTextAlignment(mirvo::ui::TAlignment::taLeftJustify);
    EXPECT_TRUE(edit_->alignment() & Qt::AlignLeft);
}

} // namespace
