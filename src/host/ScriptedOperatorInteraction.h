#pragma once

#include "host/OperatorInteraction.h"

#include <QStringList>
#include <deque>
#include <vector>

namespace mirvo::host {

// An operator that answers from a script, for tests and unattended runs: every text shown is recorded
// letter for letter, questions take the next scripted answer. A question without one raises an error
// naming it, so a test that forgot an answer fails instead of blocking.
class ScriptedOperatorInteraction final : public OperatorInteraction
{
public:
    struct Shown
    {
        bool question = false;
        MessageKind kind = MessageKind::Information; // for messages
        QString text;
    };

    void showMessage(MessageKind kind, const QString& text) override;
    bool askYesNo(const QString& text) override;

    // Queues the answer of the next question.
    void answerNext(bool yes) { answers_.push_back(yes); }

    const std::vector<Shown>& shown() const { return shown_; }
    QStringList texts() const;
    void clear();

private:
    std::vector<Shown> shown_;
    std::deque<bool> answers_;
};

} // namespace mirvo::host
