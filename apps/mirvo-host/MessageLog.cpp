#include "MessageLog.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTime>
#include <stdexcept>

MessageLog::MessageLog(const QString& path) : file_(path)
{
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        throw std::runtime_error(
            QStringLiteral("Não foi possível abrir %1: %2").arg(path, file_.errorString()).toStdString());
    qApp->installEventFilter(this);
}

bool MessageLog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show)
        return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow())
        return false;
    // The station's own window is a dialog too: only message boxes and the suite's message window, whose
    // text is its panel "Panel1", are messages.
    QString text;
    if (auto* box = qobject_cast<QMessageBox*>(dialog))
        text = box->text();
    else if (const auto* panel = dialog->findChild<QLabel*>(QStringLiteral("Panel1")))
        text = panel->text();
    text = text.simplified();
    if (text.isEmpty())
        return false;
    const QString line = QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') + text +
                         QLatin1Char('\n');
    file_.write(line.toUtf8());
    file_.flush();
    return false;
}
