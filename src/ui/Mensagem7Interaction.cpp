/*
 * Implements the station's operator-interaction calls on TF_Mensagem7. Each call builds a fresh
 * window through OneMessage, shows only the parts it needs, runs it modally and reads the answer
 * before the window is destroyed. dialog_ points at the window only while it is up, which lets
 * Timer2Timer press its OK after 2800 ms for auto-closing messages.
 */
#include "ui/Mensagem7Interaction.h"

#include "ui/Mensagem7.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace mirvo::ui {

namespace {

// The window for one message: owned here, parented to the active window, and forgotten afterwards.
class OneMessage
{
public:
    // The window is parented to the active window (null when none) and registered in slot_ so
    // F_Mensagem7() and Timer2Timer can reach it; the destructor body clears slot_ before dialog_
    // deletes the window.
    explicit OneMessage(QPointer<TF_Mensagem7>& slot)
        : slot_(slot), dialog_(std::make_unique<TF_Mensagem7>(QApplication::activeWindow()))
    {
        slot_ = dialog_.get();
    }
    ~OneMessage() { slot_ = nullptr; }
    OneMessage(const OneMessage&) = delete;
    OneMessage& operator=(const OneMessage&) = delete;
    TF_Mensagem7& operator*() const { return *dialog_; }
    TF_Mensagem7* operator->() const { return dialog_.get(); }

private:
    QPointer<TF_Mensagem7>& slot_;
    std::unique_ptr<TF_Mensagem7> dialog_;
};

void setPointSize(QWidget* widget, int points)
{
    // Zero or a negative size keeps the font the window gave the label.
    if (points <= 0)
        return;
    QFont font = widget->font();
    font.setPointSize(points);
    widget->setFont(font);
}

} // namespace

TF_Mensagem7Interaction::TF_Mensagem7Interaction(QObject* parent) : QObject(parent)
{
    Timer2.setObjectName(QStringLiteral("Timer2"));
    Timer2.setInterval(2800);
    connect(&Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
}

void TF_Mensagem7Interaction::Timer2Timer()
{
    // click() runs SpeedButton1Click as if the operator pressed OK. If the window is already gone,
    // there is nothing to press and the timer just stops.
    if (dialog_ && dialog_->isVisible())
        dialog_->SpeedButton1->click();
    Timer2.stop();
}

void TF_Mensagem7Interaction::showStationMessage(const QString& text, int fontSize)
{
    // These messages never close by themselves.
    Timer2.stop();
    OneMessage message(dialog_);
    message->Panel1->hide();
    message->lblMensagem->setFixedHeight(104);
    message->lblMensagem->setText(text);
    setPointSize(message->lblMensagem, fontSize);
    message->lblMensagem->show();
    message->exec();
}

void TF_Mensagem7Interaction::showAutoClosingMessage(const QString& text, int fontSize)
{
    OneMessage message(dialog_);
    message->Panel1->setText(text);
    setPointSize(message->Panel1, fontSize);
    // Starting restarts the 2800 ms count, so it runs from this message's opening.
    Timer2.start();
    message->exec();
}

bool TF_Mensagem7Interaction::askConfirmation(const QString& text)
{
    OneMessage message(dialog_);
    message->lblMensagem2->setText(text);
    message->lblMensagem2->show();
    message->btnCancelar->show();
    message->exec();
    // True only through OK. Cancelar, Escape and the window's close button all end in reject and
    // leave vConfirmado false.
    return message->vConfirmado;
}

QString TF_Mensagem7Interaction::choosePrinterPort(const QString& text)
{
    OneMessage message(dialog_);
    message->Panel1->setText(text);
    message->ComboBox1->show();
    message->exec();
    // The combo's text is read however the window was closed.
    return message->ComboBox1->currentText();
}

} // namespace mirvo::ui
