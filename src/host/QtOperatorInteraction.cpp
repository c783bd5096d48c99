/*
 * Shows plain message boxes and yes/no questions as modal Qt dialogs over the active window, with
 * Portuguese titles and buttons.
 */
#include "host/QtOperatorInteraction.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace mirvo::host {

void QtOperatorInteraction::showMessage(MessageKind kind, const QString& text)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title = QStringLiteral("Informação");
    // Information is the fallback: any kind other than Warning or Error keeps the information icon
    // and title.
    if (kind == MessageKind::Warning) {
        icon = QMessageBox::Warning;
        title = QStringLiteral("Aviso");
    } else if (kind == MessageKind::Error) {
        icon = QMessageBox::Critical;
        title = QStringLiteral("Erro");
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}

bool QtOperatorInteraction::askYesNo(const QString& text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmação"), text,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Não"));
    // Any result other than the Yes button counts as no.
    return box.exec() == QMessageBox::Yes;
}

} // namespace mirvo::host
