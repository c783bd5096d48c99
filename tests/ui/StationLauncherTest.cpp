/*
 * Tests StationLauncher, which builds a station window through a factory and either shows it
 * modally after checking that the server and workstation clocks agree, or shows it modelessly at
 * once and keeps it until destroyWindows. clocksAgree is checked on its own first. The
 * parameterised fixture then opens a migrated database per engine, fixes both clocks and lets
 * recordingFactory log how each window was shown. Messages go to a ScriptedOperatorInteraction, so
 * a clock warning is recorded instead of displayed.
 */
#include "ui/StationLauncher.h"

#include "database/Errors.h"
#include "host/GlobalLibrary.h"
#include "host/ScriptedOperatorInteraction.h"

#include "host/HostTestSupport.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

using mirvo::host::ScopedOperatorInteraction;
using mirvo::host::ScriptedOperatorInteraction;
using mirvo::host::TGlobal_Library;
using mirvo::test::MigratedDatabase;
using mirvo::test::TestEngine;
using mirvo::ui::clocksAgree;
using mirvo::ui::StationLauncher;

namespace {

const QString kClockWarning = QStringLiteral("Data/hora do servidor é muito diferente do computador local.");

TEST(ClockRule, AllowsUpToThreeHoursEitherWay)
{
    const QDateTime local(QDate(2024, 6, 1), QTime(10, 0, 0));
    struct Case
    {
        qint64 serverAheadMs;
        bool agree;
    };
    const qint64 threeHours = 3LL * 3600 * 1000;
    for (const Case& c :
         {Case{0, true}, Case{threeHours, true}, Case{threeHours + 1000, false}, Case{-threeHours, true},
          Case{-threeHours - 1000, false}, Case{threeHours + 1, false}, Case{-threeHours - 1, false},
          Case{-2 * 24 * threeHours, false}}) {
        // clocksAgree takes the server time first and the local time second. The limit of three
        // hours is inclusive, so three hours plus 1 ms already fails, and so does two days off.
        EXPECT_EQ(clocksAgree(local.addMSecs(c.serverAheadMs), local), c.agree) << c.serverAheadMs;
    }
    // Across midnight.
    EXPECT_TRUE(
        clocksAgree(QDateTime(QDate(2024, 6, 2), QTime(1, 30)), QDateTime(QDate(2024, 6, 1), QTime(22, 30))));
}

// What a factory-made window went through.
struct WindowLog
{
    int created = 0;
    int shownModal = 0;
    int shownModeless = 0;
    // Guarded pointers, so an entry reads null once its window is deleted.
    QList<QPointer<QWidget>> windows;
};

// A station window stand-in: records how it was shown and closes itself once shown modally.
template <typename Window> mirvo::ui::StationWindowFactory recordingFactory(WindowLog& log)
{
    return [&log](TGlobal_Library&) -> std::unique_ptr<QWidget> {
        auto window = std::make_unique<Window>();
        ++log.created;
        log.windows << window.get();
        QWidget* raw = window.get();
        // The window is the timer's context, so the call is dropped if the window is destroyed
        // first. For a modal show the call runs inside the modal loop, and close ends that loop.
        QTimer::singleShot(0, raw, [raw, &log] {
            // A window that was never shown is not counted at all.
            if (!raw->isVisible())
                return;
            if (raw->isModal()) {
                ++log.shownModal;
                raw->close();
            } else {
                ++log.shownModeless;
            }
        });
        return window;
    };
}

class StationLauncherTest : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        database_.emplace(GetParam());
        // The library is opened with the migrated database's parameters before any launcher uses
        // its connection.
        global_.open(database_->parameters(QStringLiteral("1")));
    }

    // The workstation clock stands still at `local_` and counts its reads.
    mirvo::ui::LocalClock localClock()
    {
        return [this] {
            ++clockReads_;
            return local_;
        };
    }

    std::optional<MigratedDatabase> database_;
    TGlobal_Library global_;
    ScriptedOperatorInteraction operator_;
    // Declared after operator_, so it is constructed after it and destroyed before it.
    ScopedOperatorInteraction scoped_{operator_};
    QDateTime local_{QDate(2024, 6, 1), QTime(10, 0, 0)};
    int clockReads_ = 0;
};

TEST_P(StationLauncherTest, ModalOpensWhenTheServerIsExactlyThreeHoursAway)
{
    for (const int direction : {1, -1}) {
        SCOPED_TRACE(direction);
        WindowLog log;
        StationLauncher launcher(global_, recordingFactory<QWidget>(log), localClock());
        // The server clock sits exactly three hours ahead of or behind local_, which is the
        // inclusive limit.
        global_.DBXConnection().setFixedClock(local_.addSecs(direction * 3 * 3600));
        launcher.open(true);
        EXPECT_EQ(log.created, 1);
        EXPECT_EQ(log.shownModal, 1);
        EXPECT_TRUE(operator_.texts().isEmpty());
        // The modal window has already been destroyed when open returns.
        EXPECT_TRUE(log.windows.value(0).isNull()); // destroyed before returning
        EXPECT_EQ(launcher.modelessCount(), 0);
    }
}

TEST_P(StationLauncherTest, ModalWarnsAndNeverShowsTheWindowOneSecondBeyond)
{
    for (const int direction : {1, -1}) {
        SCOPED_TRACE(direction);
        operator_.clear();
        WindowLog log;
        StationLauncher launcher(global_, recordingFactory<QWidget>(log), localClock());
        // One second past the limit: the window is still created but never shown, and a single
        // warning is recorded.
        global_.DBXConnection().setFixedClock(local_.addSecs(direction * (3 * 3600 + 1)));
        launcher.open(true);
        EXPECT_EQ(log.created, 1);
        EXPECT_EQ(log.shownModal, 0);
        ASSERT_EQ(operator_.shown().size(), 1u);
        EXPECT_FALSE(operator_.shown()[0].question);
        EXPECT_EQ(operator_.shown()[0].kind, mirvo::host::MessageKind::Warning);
        EXPECT_EQ(operator_.shown()[0].text, kClockWarning);
        EXPECT_TRUE(log.windows.value(0).isNull());
    }
}

TEST_P(StationLauncherTest, ModalWaitsForADialogWindowToo)
{
    WindowLog log;
    StationLauncher launcher(global_, recordingFactory<QDialog>(log), localClock());
    global_.DBXConnection().setFixedClock(local_);
    launcher.open(true);
    // A QDialog is also shown modally, and open waits for it to close.
    EXPECT_EQ(log.shownModal, 1);
    EXPECT_TRUE(log.windows.value(0).isNull());
}

TEST_P(StationLauncherTest, ModelessShowsAtOnceWithoutLookingAtTheClocks)
{
    WindowLog log;
    StationLauncher launcher(global_, recordingFactory<QWidget>(log), localClock());
    // Two days apart does not matter, because a modeless open never reads the clock.
    global_.DBXConnection().setFixedClock(local_.addDays(2));
    launcher.open(false);
    launcher.open(false);
    EXPECT_EQ(clockReads_, 0);
    EXPECT_TRUE(operator_.texts().isEmpty());
    ASSERT_EQ(launcher.modelessCount(), 2);
    ASSERT_FALSE(log.windows.value(0).isNull());
    EXPECT_TRUE(log.windows[0]->isVisible());
    EXPECT_FALSE(log.windows[0]->isModal());
    // Lets the queued timers run so that the modeless shows get counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(log.shownModeless, 2);

    // Closing hides the window; it lives until the module goes.
    log.windows[0]->close();
    EXPECT_FALSE(log.windows[0].isNull());
    // A window destroyed elsewhere is forgotten, not destroyed twice.
    delete log.windows[1].data();
    // The launcher stops counting the deleted window.
    EXPECT_EQ(launcher.modelessCount(), 1);
    // Deletes the windows it still holds, so the remaining pointer reads null.
    launcher.destroyWindows();
    EXPECT_TRUE(log.windows[0].isNull());
    EXPECT_EQ(launcher.modelessCount(), 0);
}

TEST_P(StationLauncherTest, ErrorsWhileCreatingOrReadingTheServerClockReachTheCaller)
{
    StationLauncher failing(
        global_,
        [](TGlobal_Library&) -> std::unique_ptr<QWidget> {
            throw mirvo::Error(QStringLiteral("sem estação"));
        },
        localClock());
    // An exception from the factory reaches the caller, and no window is kept.
    EXPECT_THROW(failing.open(true), mirvo::Error);
    EXPECT_EQ(failing.modelessCount(), 0);

    WindowLog log;
    StationLauncher launcher(global_, recordingFactory<QWidget>(log), localClock());
    // With the connection closed, reading the server clock throws DatabaseError, and no window is
    // shown.
    global_.DBXConnection().close();
    EXPECT_THROW(launcher.open(true), mirvo::db::DatabaseError);
    EXPECT_EQ(log.shownModal, 0);
    EXPECT_TRUE(log.windows.value(0).isNull());
}

MIRVO_INSTANTIATE_FOR_ENGINES(StationLauncherTest);

} // namespace
