/*
 * Opens station windows made by a factory. Modeless windows are shown and kept in an owned list.
 * Modal windows are shown only when the server and local clocks agree, and a local event loop runs
 * until they are hidden or destroyed. The windows are owned through unique_ptr, and the destroyed
 * signal lets the code forget windows deleted elsewhere so they are never deleted twice.
 */
#include "ui/StationLauncher.h"

#include "database/Errors.h"
#include "host/GlobalLibrary.h"
#include "host/OperatorInteraction.h"
#include "host/SharedRoutines.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <algorithm>

namespace mirvo::ui {

namespace {

// Three hours in milliseconds: 3 × 60 × 60 × 1000 = 10,800,000.
constexpr qint64 kToleranceMs = 3LL * 60 * 60 * 1000; // 0.125 day

// Ends a modal loop when its window is hidden (closed) or destroyed.
class HideWatcher : public QObject
{
public:
    explicit HideWatcher(QEventLoop& loop) : loop_(loop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Any hide ends the loop, whether the window was closed or only hidden.
        if (event->type() == QEvent::Hide)
            loop_.quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& loop_;
};

} // namespace

bool clocksAgree(const QDateTime& server, const QDateTime& local)
{
    // The difference is positive when the server is ahead. For example, a server 3 h 1 min ahead
    // gives 10,860,000 ms, which is outside the inclusive window of ±10,800,000 ms.
    const qint64 ahead = local.msecsTo(server);
    return ahead <= kToleranceMs && ahead >= -kToleranceMs;
}

void showModally(QWidget& window)
{
    // A QDialog runs its own modal loop, so exec() is used and neither the event filter nor the
    // local loop is needed.
    if (auto* dialog = qobject_cast<QDialog*>(&window)) {
        dialog->exec();
        return;
    }
    QEventLoop loop;
    HideWatcher watcher(loop);
    // The guard tells whether the window still exists after the loop, so the filter is removed
    // only from a live window.
    QPointer<QWidget> guard(&window);
    window.installEventFilter(&watcher);
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    // If show() left the window hidden, no hide event would ever quit the loop, so the loop is
    // skipped.
    if (window.isVisible())
        loop.exec();
    if (guard)
        guard->removeEventFilter(&watcher);
}

StationLauncher::StationLauncher(host::TGlobal_Library& context, StationWindowFactory factory,
                                 LocalClock localClock)
    : context_(context), factory_(std::move(factory)), localClock_(std::move(localClock))
{
}

StationLauncher::~StationLauncher()
{
    destroyWindows();
}

void StationLauncher::open(bool modal)
{
    std::unique_ptr<QWidget> window = factory_(context_);
    // A factory that returns no window is an error, not a silent no-op.
    if (!window)
        throw Error(QStringLiteral("A janela da Classificação Final não foi criada."));
    if (!modal) {
        window->show();
        keepModeless(std::move(window));
        return;
    }
    const QDateTime server = host::DataHoraServidor(context_.DBXConnection());
    const QDateTime local = localClock_();
    // The clock check comes after the window is built, so a refused window is destroyed unshown
    // when the unique_ptr goes out of scope.
    if (!clocksAgree(server, local)) {
        host::operatorInteraction().showMessage(
            host::MessageKind::Warning,
            QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    QPointer<QWidget> guard(window.get());
    showModally(*window);
    if (!guard)
        (void)window.release(); // destroyed while it was shown
}

void StationLauncher::keepModeless(std::unique_ptr<QWidget> window)
{
    QWidget* raw = window.get();
    // With tracker_ as the context, the connection is broken when the launcher is destroyed, so
    // the lambda never runs against a dead this.
    QObject::connect(raw, &QObject::destroyed, &tracker_, [this, raw] {
        // Destroyed elsewhere: forget it without deleting it a second time.
        const auto it = std::find_if(modeless_.begin(), modeless_.end(),
                                     [raw](const std::unique_ptr<QWidget>& w) { return w.get() == raw; });
        if (it != modeless_.end()) {
            (void)it->release();
            modeless_.erase(it);
        }
    });
    modeless_.push_back(std::move(window));
}

int StationLauncher::modelessCount() const
{
    return static_cast<int>(modeless_.size());
}

void StationLauncher::destroyWindows()
{
    // Moved out first: a window's destroyed signal then finds nothing left to forget.
    std::vector<std::unique_ptr<QWidget>> windows = std::move(modeless_);
    // A moved-from vector is only guaranteed valid, not empty; clear() makes the member empty for
    // sure.
    modeless_.clear();
    // Deleting the windows fires their destroyed signals, and each lambda searches the now empty
    // list and does nothing.
    windows.clear();
}

} // namespace mirvo::ui
