#pragma once

#include "ui/QtOperatorInteraction.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

namespace mirvo::ui {

class TF_Mensagem7;

// The operator interaction of the station: its messages, auto-closing messages, OK/Cancelar questions
// and the printer-port choice shown in the message window TF_Mensagem7; plain boxes as in the host.
class TF_Mensagem7Interaction : public QObject, public QtOperatorInteraction
{
    Q_OBJECT

public:
    explicit TF_Mensagem7Interaction(QObject* parent = nullptr);

    void showStationMessage(const QString& text, int fontSize) override;
    void showAutoClosingMessage(const QString& text, int fontSize) override;
    bool askConfirmation(const QString& text) override;
    QString choosePrinterPort(const QString& text) override;

    // Presses the OK of the message window when it exists and is showing, then stops.
    void Timer2Timer();

    // The message window while one is up (null otherwise).
    TF_Mensagem7* F_Mensagem7() const { return dialog_; }

    QTimer Timer2; // 2800 ms, started by every auto-closing message

private:
    QPointer<TF_Mensagem7> dialog_;
};

} // namespace mirvo::ui
