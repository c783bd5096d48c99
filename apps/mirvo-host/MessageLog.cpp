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

// The station's own window is a dialog too: only message boxes and the suite's message window, whose text
// is its panel "Panel1", are messages. Empty when the window is none of them.
QString messageText(QObject* window)
{
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        QString text = box->text();
        if (!box->informativeText().isEmpty())
            text += QStringLiteral(" | ") + box->informativeText();
        return text;
    }
    auto* dialog = qobject_cast<QDialog*>(window);
    if (!dialog || !dialog->isWindow())
        return {};
    const auto* panel = dialog->findChild<QLabel*>(QStringLiteral("Panel1"));
    return panel ? panel->text() : QString();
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
    if (event->type() != QEvent::Show)
        return false;
    const QString text = messageText(watched);
    if (text.isEmpty())
        return false;
    const QString line =
        QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') + escaped(text) + '\n';
    file_.write(line.toUtf8());
    file_.flush();
    if (mode_ == Mode::Dismiss) {
        // After the window's own show steps, inside the loop that waits for it.
        QPointer<QWidget> message = static_cast<QWidget*>(watched);
        QTimer::singleShot(0, this, [this, message] {
            if (message && message->isVisible())
                dismiss(message);
        });
    }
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
