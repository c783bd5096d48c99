#pragma once

#include "host/OperatorInteraction.h"

namespace mirvo::ui {

// Message boxes and questions as modal Qt dialogs over the active window, with Portuguese buttons. The
// station's own message window lives in the ui layer (TF_Mensagem7Interaction, which derives from this);
// here the station's messages fall back to plain boxes.
class QtOperatorInteraction : public host::OperatorInteraction
{
public:
    void showMessage(host::MessageKind kind, const QString& text) override;
    bool askYesNo(const QString& text) override;
    void showCaptionedMessage(host::MessageKind kind, const QString& caption, const QString& text) override;

    void showStationMessage(const QString& text, int fontSize) override;
    void showAutoClosingMessage(const QString& text, int fontSize) override;
    bool askConfirmation(const QString& text) override;
    QString choosePrinterPort(const QString& text) override;
};

} // namespace mirvo::ui
