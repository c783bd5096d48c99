/*
 * Checks that a scripted operator interaction records each message and question text in call order
 * while a scoped guard installs it as operatorInteraction(). It answers yes/no questions from a
 * queue that answerNext fills, and a question with no queued answer throws mirvo::Error naming
 * that question. Leaving the guard's scope puts back whichever interaction was installed before.
 */
#include "host/ScriptedOperatorInteraction.h"

#include "database/Errors.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using mirvo::host::MessageKind;
using mirvo::host::operatorInteraction;
using mirvo::host::ScopedOperatorInteraction;
using mirvo::host::ScriptedOperatorInteraction;

namespace {

TEST(ScriptedOperatorInteraction, RecordsTextsAndAnswersFromTheScriptWhileInstalled)
{
    ScriptedOperatorInteraction scripted;
    mirvo::host::OperatorInteraction* before = &operatorInteraction();
    {
        ScopedOperatorInteraction installed(scripted);
        EXPECT_EQ(&operatorInteraction(), &scripted);
        // Answers are used in the order they were queued: false goes to the first question and
        // true to the second.
        scripted.answerNext(false);
        scripted.answerNext(true);
        operatorInteraction().showMessage(MessageKind::Error, QStringLiteral("Falhou. "));
        EXPECT_FALSE(operatorInteraction().askYesNo(QStringLiteral("Primeira?")));
        EXPECT_TRUE(operatorInteraction().askYesNo(QStringLiteral("Segunda?")));
        try {
            operatorInteraction().askYesNo(QStringLiteral("Terceira?"));
            ADD_FAILURE() << "answered without a script";
        } catch (const mirvo::Error& e) {
            // The third question still lands in texts() even though it throws, which is why the
            // expected list below has four entries.
            EXPECT_EQ(e.message(), QStringLiteral("Pergunta sem resposta no roteiro: Terceira?"));
        }
    }
    EXPECT_EQ(&operatorInteraction(), before);
    EXPECT_EQ(scripted.texts(), (QStringList{QStringLiteral("Falhou. "), QStringLiteral("Primeira?"),
                                             QStringLiteral("Segunda?"), QStringLiteral("Terceira?")}));
    EXPECT_EQ(scripted.shown()[0].kind, MessageKind::Error);
    EXPECT_FALSE(scripted.shown()[0].question);
    EXPECT_TRUE(scripted.shown()[1].question);
}

} // namespace
