/*
 * Records every text shown and answers questions from queues filled beforehand, consuming them in
 * the order they were queued.
 */
#include "host/ScriptedOperatorInteraction.h"

#include "database/Errors.h"

namespace mirvo::host {

void ScriptedOperatorInteraction::showMessage(MessageKind kind, const QString& text)
{
    record({false, kind, text, Form::MessageBox, {}, 0});
}

bool ScriptedOperatorInteraction::askYesNo(const QString& text)
{
    record({true, MessageKind::Information, text, Form::YesNo, {}, 0});
    return nextAnswer(text);
}

void ScriptedOperatorInteraction::showCaptionedMessage(MessageKind kind, const QString& caption,
                                                       const QString& text)
{
    record({false, kind, text, Form::MessageBox, caption, 0});
}

void ScriptedOperatorInteraction::showStationMessage(const QString& text, int fontSize)
{
    record({false, MessageKind::Information, text, Form::StationMessage, {}, fontSize});
}

void ScriptedOperatorInteraction::showAutoClosingMessage(const QString& text, int fontSize)
{
    record({false, MessageKind::Information, text, Form::AutoClosing, {}, fontSize});
}

bool ScriptedOperatorInteraction::askConfirmation(const QString& text)
{
    record({true, MessageKind::Information, text, Form::Confirmation, {}, 0});
    return nextAnswer(text);
}

QString ScriptedOperatorInteraction::choosePrinterPort(const QString& text)
{
    record({true, MessageKind::Information, text, Form::PrinterPortChoice, {}, 0});
    // An empty port queue gives "PRN" without any error, unlike a yes/no question with no answer
    // left.
    if (ports_.empty())
        return QStringLiteral("PRN");
    const QString port = ports_.front();
    ports_.pop_front();
    return port;
}

// The hook sees the entry only after it has been stored, and questions record before taking an
// answer, so a question with no scripted answer still appears in shown() when nextAnswer throws.
void ScriptedOperatorInteraction::record(Shown shown)
{
    shown_.push_back(std::move(shown));
    if (whenShown_)
        whenShown_(shown_.back());
}

bool ScriptedOperatorInteraction::nextAnswer(const QString& text)
{
    // One queue serves both askYesNo and askConfirmation: queuing true then false answers
    // whichever two questions come next, in that order.
    if (answers_.empty())
        throw Error(QStringLiteral("Pergunta sem resposta no roteiro: %1").arg(text));
    const bool answer = answers_.front();
    answers_.pop_front();
    return answer;
}

QStringList ScriptedOperatorInteraction::texts() const
{
    QStringList texts;
    for (const Shown& s : shown_)
        texts << s.text;
    return texts;
}

// Recorded texts and unused answers and ports are cleared together, so leftovers from one step
// cannot answer the next.
void ScriptedOperatorInteraction::clear()
{
    shown_.clear();
    answers_.clear();
    ports_.clear();
}

} // namespace mirvo::host
