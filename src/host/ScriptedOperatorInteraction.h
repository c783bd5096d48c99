#pragma once

#include "host/OperatorInteraction.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace mirvo::host {

// An operator that answers from a script, for tests and unattended runs: every text shown is recorded
// letter for letter, questions take the next scripted answer. A question without one raises an error
// naming it, so a test that forgot an answer fails instead of blocking.
class ScriptedOperatorInteraction final : public OperatorInteraction
{
public:
    // How a text was shown.
    enum class Form
    {
        MessageBox,       // showMessage / showCaptionedMessage
        YesNo,            // askYesNo
        StationMessage,   // the station's message window
        AutoClosing,      // the station's message window closing by itself
        Confirmation,     // OK / Cancelar in the station's message window
        PrinterPortChoice // the port list
    };

    struct Shown
    {
        bool question = false;
        MessageKind kind = MessageKind::Information; // for messages
        QString text;
        Form form = Form::MessageBox;
        QString caption;  // message boxes with a caption of their own
        int fontSize = 0; // station messages
    };

    void showMessage(MessageKind kind, const QString& text) override;
    bool askYesNo(const QString& text) override;
    void showCaptionedMessage(MessageKind kind, const QString& caption, const QString& text) override;
    void showStationMessage(const QString& text, int fontSize) override;
    void showAutoClosingMessage(const QString& text, int fontSize) override;
    bool askConfirmation(const QString& text) override;
    QString choosePrinterPort(const QString& text) override;

    // Queues the answer of the next question (yes/no and OK/Cancelar alike).
    void answerNext(bool yes) { answers_.push_back(yes); }
    // Queues the port of the next port choice; without one the choice gives the first port, "PRN".
    void choosePortNext(const QString& port) { ports_.push_back(port); }

    // Runs as each text is shown, before a question takes its answer: what the station looked like at that
    // moment, or what changed meanwhile. Kept by clear().
    void whenShown(std::function<void(const Shown&)> hook) { whenShown_ = std::move(hook); }

    const std::vector<Shown>& shown() const { return shown_; }
    QStringList texts() const;
    void clear();

private:
    std::vector<Shown> shown_;
    std::deque<bool> answers_;
    std::deque<QString> ports_;
    std::function<void(const Shown&)> whenShown_;

    void record(Shown shown);
    bool nextAnswer(const QString& text);
};

} // namespace mirvo::host
