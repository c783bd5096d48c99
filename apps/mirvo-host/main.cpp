// The stand-in for the suite's host application: loads the classification module, hands it the
// connection text and calls its exports in the host's order.
#include "HostOptions.h"
#include "MessageLog.h"
#include "ModuleLibrary.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <stdexcept>

namespace {

// Message boxes are shown only when a person may be watching: never with --quit-after, and never
// on the offscreen or minimal platforms, where a box would wait for a click that cannot come.
bool interactive(const HostOptions& options)
{
    const QString platform = QGuiApplication::platformName();
    return options.quitAfterMs < 0 && platform != QLatin1String("offscreen") &&
           platform != QLatin1String("minimal");
}

// Runtime failures always end with exit code 1, while usage errors end with 2 in main.
int reportError(const HostOptions& options, const QString& message)
{
    std::fprintf(stderr, "mirvo-host: %s\n", message.toLocal8Bit().constData());
    if (interactive(options))
        QMessageBox::critical(nullptr, QStringLiteral("Classificação Final"), message);
    return 1;
}

QWidget* firstVisibleWindow()
{
    // An active modal window is preferred, so a modal station, or a message over it, is chosen
    // before other top-level widgets.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow())
            return w;
    return nullptr;
}

// Writes a PNG of the first window the module shows, once it has had time to lay itself out.
class Screenshot : public QObject
{
public:
    // Taken when the window has appeared, or only by takeNow() when atQuit.
    Screenshot(QString path, bool atQuit) : path_(std::move(path))
    {
        // The timer runs only when the picture is taken on appearance; with atQuit it is never
        // started and takeNow() alone saves.
        connect(&poll_, &QTimer::timeout, this, [this] { tick(); });
        if (!atQuit)
            poll_.start(100);
    }
    bool taken() const { return taken_; }
    bool failed() const { return failed_; }

    void takeNow()
    {
        // A picture already taken on appearance is not replaced at quit time.
        if (taken_)
            return;
        if (QWidget* window = firstVisibleWindow())
            save(window);
    }

private:
    void tick()
    {
        QWidget* window = firstVisibleWindow();
        if (!window)
            return;
        // Only ticks that find a window count: at the 100 ms interval the fourth such tick saves,
        // giving the window a few ticks to lay itself out.
        if (++seen_ < 4) // about 300 ms after it appeared
            return;
        save(window);
    }
    void save(QWidget* window)
    {
        // Polling stops and taken_ is set even when saving fails, so a bad path is reported once
        // and never retried.
        poll_.stop();
        taken_ = true;
        if (!window->grab().save(path_, "PNG")) {
            failed_ = true;
            std::fprintf(stderr, "mirvo-host: não foi possível gravar %s\n", path_.toLocal8Bit().constData());
            return;
        }
        std::printf("screenshot: %s\n", path_.toLocal8Bit().constData());
        std::fflush(stdout);
    }

    QString path_;
    QTimer poll_;
    int seen_ = 0;
    bool taken_ = false;
    bool failed_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    // The command line is read before any window system is asked for: help, version and usage errors print
    // on a machine without a display too.
    std::optional<HostOptions> parsed;
    {
        // This core application is destroyed at the end of the block, before QApplication is
        // built, so only one application object exists at a time.
        const QCoreApplication commandLine(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("mirvo-host"));
        QCoreApplication::setApplicationVersion(QStringLiteral(MIRVO_VERSION));
        QString usageError;
        QString help;
        parsed = parseHostOptions(QCoreApplication::arguments(), usageError, help);
        if (!parsed) {
            if (usageError.isEmpty()) {
                std::printf("%s", help.toLocal8Bit().constData());
                return 0;
            }
            std::fprintf(stderr, "mirvo-host: %s\n\n%s", usageError.toLocal8Bit().constData(),
                         help.toLocal8Bit().constData());
            // Exit codes: 0 after help or version, 2 after a usage error.
            return 2;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mirvo-host"));
    QApplication::setApplicationVersion(QStringLiteral(MIRVO_VERSION));
    const HostOptions& options = *parsed;

    QByteArray connectionText;
    try {
        connectionText = buildConnectionText(options);
    } catch (const std::runtime_error& e) {
        return reportError(options, QString::fromStdString(e.what()));
    }

    ModuleLibrary module(options.modulePath.isEmpty() ? ModuleLibrary::defaultPath() : options.modulePath);
    if (!module.load())
        return reportError(options, module.errorString());

    std::unique_ptr<Screenshot> screenshot;
    if (!options.screenshotPath.isEmpty())
        screenshot = std::make_unique<Screenshot>(options.screenshotPath,
                                                  options.screenshotAtQuit && options.quitAfterMs >= 0);
    std::unique_ptr<MessageLog> messageLog;
    if (!options.messageLogPath.isEmpty()) {
        try {
            messageLog = std::make_unique<MessageLog>(options.messageLogPath, options.dismissMessages
                                                                                  ? MessageLog::Mode::Dismiss
                                                                                  : MessageLog::Mode::Keep);
        } catch (const std::runtime_error& e) {
            return reportError(options, QString::fromStdString(e.what()));
        }
    }
    bool inMainLoop = false;
    QTimer quitTimer;
    quitTimer.setSingleShot(true);
    // The timer can fire inside the module's own modal loop as well as inside exec(); closing the
    // windows ends either loop, and quit() is called only while this program's exec() runs.
    QObject::connect(&quitTimer, &QTimer::timeout, [&] {
        if (screenshot)
            screenshot->takeNow();
        QApplication::closeAllWindows();
        if (inMainLoop)
            QApplication::quit();
    });
    if (options.quitAfterMs >= 0)
        quitTimer.start(options.quitAfterMs);

    // Calls follow the host's order, and each step runs only if the previous one returned no
    // error; the first error is kept.
    QString error = module.dbSyncXE(connectionText);
    if (error.isEmpty() && options.empresa)
        error = module.setEmpresa(*options.empresa);
    // The window is usable once the first event after the call is handled: it is shown and its start-up
    // steps have run.
    QElapsedTimer startup;
    if (options.reportStartup)
        QTimer::singleShot(0, [&startup] {
            std::printf("janela utilizável em %lld ms\n", static_cast<long long>(startup.elapsed()));
            std::fflush(stdout);
        });
    startup.start();
    if (error.isEmpty())
        error = module.exFClassificacaoFinal(options.modal);
    // A modal call has already run its own loop and returned; exec() is entered only for a
    // non-modal window that is actually showing.
    if (error.isEmpty() && !options.modal && firstVisibleWindow()) {
        inMainLoop = true;
        QApplication::exec();
        inMainLoop = false;
    }
    // LibExit runs whatever happened before, and its error is reported only when no earlier call
    // failed.
    const QString exitError = module.libExit();
    module.unload();
    if (!error.isEmpty())
        return reportError(options, error);
    if (!exitError.isEmpty())
        return reportError(options, exitError);
    // Asking for a screenshot that was never taken, or failed to save, turns an otherwise clean
    // run into exit code 1.
    if (screenshot && (!screenshot->taken() || screenshot->failed()))
        return reportError(
            options, QStringLiteral("Nenhuma janela foi capturada para %1.").arg(options.screenshotPath));
    return 0;
}
