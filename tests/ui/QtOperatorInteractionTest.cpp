/*
 * Shows QtOperatorInteraction's real message boxes and answers them from a zero-delay timer that
 * fires inside the box's modal event loop. The timer records the title, text and button captions
 * and clicks the requested button, and each test checks both what the box showed and what the call
 * returned.
 */
#include "ui/QtOperatorInteraction.h"

#include "support/QtPrinters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using mirvo::host::MessageKind;
using mirvo::ui::QtOperatorInteraction;

namespace {

struct SeenBox
{
    QString title;
    QString text;
    QStringList buttons;
};

// Plays the operator: reads the box that is up and presses the button with the given text.
void pressWhenShown(SeenBox& seen, const QString& button)
{
    // The queued timer runs only once the modal box is spinning its event loop. seen is captured
    // by reference, which holds because the showing call returns only after the box closes.
    QTimer::singleShot(0, [&seen, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failed ASSERT here leaves only the lambda.
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.text = box->text();
        // Captions are collected before any click, because clicking closes the box.
        for (QAbstractButton* b : box->buttons())
            seen.buttons << b->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button)
                b->click();
    });
}

TEST(QtOperatorInteraction, AWarningHasItsTextAndASingleOkButton)
{
    QtOperatorInteraction dialogs;
    SeenBox seen;
    pressWhenShown(seen, QStringLiteral("OK"));
    dialogs.showMessage(MessageKind::Warning, QStringLiteral("Texto exato."));
    EXPECT_EQ(seen.title, QStringLiteral("Aviso"));
    EXPECT_EQ(seen.text, QStringLiteral("Texto exato."));
    EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});
}

TEST(QtOperatorInteraction, AQuestionAnswersWithTheButtonPressed)
{
    QtOperatorInteraction dialogs;
    SeenBox yes;
    pressWhenShown(yes, QStringLiteral("Sim"));
    // "Sim" answers true and "Não" answers false.
    EXPECT_TRUE(dialogs.askYesNo(QStringLiteral("Continuar?")));
    EXPECT_EQ(yes.text, QStringLiteral("Continuar?"));
    SeenBox no;
    pressWhenShown(no, QStringLiteral("Não"));
    EXPECT_FALSE(dialogs.askYesNo(QStringLiteral("Continuar?")));
    EXPECT_EQ(no.buttons.size(), 2);
}

} // namespace
