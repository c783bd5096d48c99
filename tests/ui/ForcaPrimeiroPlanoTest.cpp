/*
 * Checks that ForcaPrimeiroPlano brings a window that sits behind another one back to the front
 * and restores a minimised one, answering true in both cases, and answers false for a null widget.
 * The fixture shows the station window with its line edit focused, then activates a second window,
 * so every fixture test starts with the station inactive.
 */
#include "ui/ForcaPrimeiroPlano.h"

#include "support/QtPrinters.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using mirvo::ui::ForcaPrimeiroPlano;

namespace {

class ForcaPrimeiroPlanoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&station_);
        edit_ = new QLineEdit(&station_);
        layout->addWidget(edit_);
        station_.setWindowTitle(QStringLiteral("station"));
        other_.setWindowTitle(QStringLiteral("other"));
        station_.show();
        edit_->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&station_));
        other_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other_));
        other_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other_));
        // Precondition of every fixture test: the call under test must do real work to pass.
        ASSERT_FALSE(station_.isActiveWindow());
    }

    QWidget station_;
    QWidget other_;
    QLineEdit* edit_ = nullptr;
};

TEST_F(ForcaPrimeiroPlanoTest, BringsTheWindowBackWithTheKeyboardFocus)
{
    EXPECT_TRUE(ForcaPrimeiroPlano(&station_));
    EXPECT_TRUE(station_.isActiveWindow());
    EXPECT_TRUE(edit_->hasFocus());
    // Already in front: nothing to do.
    EXPECT_TRUE(ForcaPrimeiroPlano(edit_));
}

TEST_F(ForcaPrimeiroPlanoTest, RestoresAMinimisedWindow)
{
    station_.showMinimized();
    // The short wait lets the minimised state be applied before the call has to undo it.
    QTest::qWait(20);
    EXPECT_TRUE(ForcaPrimeiroPlano(&station_));
    EXPECT_FALSE(station_.isMinimized());
    EXPECT_TRUE(station_.isVisible());
    EXPECT_TRUE(station_.isActiveWindow());
}

TEST(ForcaPrimeiroPlano, WithoutAWindowAnswersFalse)
{
    // No widget means no window to raise, so the answer is false without touching the screen.
    EXPECT_FALSE(ForcaPrimeiroPlano(nullptr));
}

} // namespace
