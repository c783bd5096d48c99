#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace mirvo::host {
class TGlobal_Library;
}

namespace mirvo::ui {

// Creates a station window; its creation steps run inside (errors reach the caller). The station layer
// provides it, so nothing here depends on the station.
using StationWindowFactory = std::function<std::unique_ptr<QWidget>(host::TGlobal_Library& context)>;

// The workstation's clock, replaceable in tests.
using LocalClock = std::function<QDateTime()>;

// The clocks of the server and of the workstation may differ by up to 3 hours (0.125 day), inclusive.
bool clocksAgree(const QDateTime& server, const QDateTime& local);

// Opens station windows for the host: modal ones after the clock check, modeless ones kept until the
// module is unloaded.
class StationLauncher
{
public:
    StationLauncher(host::TGlobal_Library& context, StationWindowFactory factory,
                    LocalClock localClock = &QDateTime::currentDateTime);
    ~StationLauncher();
    StationLauncher(const StationLauncher&) = delete;
    StationLauncher& operator=(const StationLauncher&) = delete;

    // Creates a new window. Modeless: shows it and returns at once, without a clock check. Modal: when the
    // clocks agree shows it and waits until it closes, else warns and never shows it; the window is
    // destroyed before returning.
    void open(bool modal);

    // The modeless windows still alive.
    int modelessCount() const;
    // Destroys the modeless windows.
    void destroyWindows();

private:
    void keepModeless(std::unique_ptr<QWidget> window);

    host::TGlobal_Library& context_;
    StationWindowFactory factory_;
    LocalClock localClock_;
    std::vector<std::unique_ptr<QWidget>> modeless_;
    QObject tracker_; // connection context for the windows' destroyed signals
};

// Shows a window modally and returns once it is hidden or destroyed.
void showModally(QWidget& window);

} // namespace mirvo::ui
