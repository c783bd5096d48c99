#include "host/ScriptedOperatorInteraction.h"

#include "database/Errors.h"

namespace mirvo::host {

void ScriptedOperatorInteraction::showMessage(MessageKind kind, const QString& text)
{
    shown_.push_back({false, kind, text});
}

bool ScriptedOperatorInteraction::askYesNo(const QString& text)
{
    shown_.push_back({true, MessageKind::Information, text});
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

void ScriptedOperatorInteraction::clear()
{
    shown_.clear();
    answers_.clear();
}

} // namespace mirvo::host
