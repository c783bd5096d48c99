#include "MessageLog.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTime>
#include <QTimer>
#include <stdexcept>

namespace {

// The station's window and its search windows are dialogs too: only message boxes and the suite's message
// window are messages; the message window shows its text in one of its labels, which one depending on the
// kind of message. Empty when the window is none of them.
QString messageText(QObject* window)
{
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        QString text = box->text();
        if (!box->informativeText().isEmpty())
            text += QStringLiteral(" | ") + box->informativeText();
        return text;
    }
    auto* dialog = qobject_cast<QDialog*>(window);
    if (!dialog || !dialog->isWindow() || !dialog->inherits("mirvo::ui::TF_Mensagem7"))
        return {};
    QStringList texts;
    for (const QLabel* label : dialog->findChildren<QLabel*>())
        if (label->isVisibleTo(dialog) && !label->text().isEmpty())
            texts << label->text();
    return texts.join(QStringLiteral(" | "));
}

QString escaped(QString text)
{
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return text;
}

} // namespace

MessageLog::MessageLog(const QString& path, Mode mode) : file_(path), mode_(mode)
{
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append))
        throw std::runtime_error(QStringLiteral("Não foi possível abrir o registro de mensagens %1: %2")
                                     .arg(path, file_.errorString())
                                     .toStdString());
    qApp->installEventFilter(this);
}

bool MessageLog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    // The message window gets its text in its own show steps: read it when they are done, inside the loop
    // that waits for the window.
    QPointer<QWidget> window = static_cast<QWidget*>(watched);
    QTimer::singleShot(0, this, [this, window] {
        if (!window || !window->isVisible())
            return;
        const QString text = messageText(window);
        if (text.isEmpty())
            return;
        const QString line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') +
                             escaped(text) + QLatin1Char('\n');
        file_.write(line.toUtf8());
        file_.flush();
        if (mode_ == Mode::Dismiss)
            dismiss(window);
    });
    return false;
}

void MessageLog::dismiss(QWidget* message)
{
    if (auto* dialog = qobject_cast<QDialog*>(message))
        dialog->reject();
    else
        message->close();
    // The offscreen platform gives the focus back to no window, and the station would take its next reader
    // packets with no field in focus.
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != message && other->isVisible() && messageText(other).isEmpty()) {
            other->activateWindow();
            break;
        }
}
