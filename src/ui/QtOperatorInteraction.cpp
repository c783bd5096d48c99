/*
 * Implements the operator-interaction interface with modal QMessageBox dialogs parented to the
 * active window. Each message form ends in showCaptionedMessage, with an icon and title chosen
 * from the message kind, and each question ends in askYesNo. The station variants ignore the font
 * size and become plain information boxes.
 */
#include "ui/QtOperatorInteraction.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace mirvo::ui {

using host::MessageKind;

namespace {

QMessageBox::Icon iconOf(MessageKind kind)
{
    if (kind == MessageKind::Warning)
        return QMessageBox::Warning;
    if (kind == MessageKind::Error)
        return QMessageBox::Critical;
    // Any kind other than Warning and Error gets the information icon.
    return QMessageBox::Information;
}

} // namespace

void QtOperatorInteraction::showMessage(MessageKind kind, const QString& text)
{
    // The title follows the same three-way choice as the icon, with Information as the fallback.
    QString title = QStringLiteral("Informação");
    if (kind == MessageKind::Warning)
        title = QStringLiteral("Aviso");
    else if (kind == MessageKind::Error)
        title = QStringLiteral("Erro");
    showCaptionedMessage(kind, title, text);
}

void QtOperatorInteraction::showCaptionedMessage(MessageKind kind, const QString& caption,
                                                 const QString& text)
{
    QMessageBox box(iconOf(kind), caption, text, QMessageBox::Ok, QApplication::activeWindow());
    // The button texts are set by hand, so they read the same whatever translation Qt has loaded.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}

void QtOperatorInteraction::showStationMessage(const QString& text, int /*fontSize*/)
{
    showMessage(MessageKind::Information, text);
}

void QtOperatorInteraction::showAutoClosingMessage(const QString& text, int /*fontSize*/)
{
    showMessage(MessageKind::Information, text);
}

bool QtOperatorInteraction::askConfirmation(const QString& text)
{
    return askYesNo(text);
}

QString QtOperatorInteraction::choosePrinterPort(const QString& text)
{
    showMessage(MessageKind::Information, text);
    // No port is offered for choice: the text is shown, and the fixed port name PRN is always
    // returned.
    return QStringLiteral("PRN");
}

bool QtOperatorInteraction::askYesNo(const QString& text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmação"), text,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sim"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Não"));
    // Any result other than Yes, including closing the box, gives false.
    return box.exec() == QMessageBox::Yes;
}

} // namespace mirvo::ui
