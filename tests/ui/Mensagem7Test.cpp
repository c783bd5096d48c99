#include "ui/Mensagem7.h"

#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "host/ScriptedOperatorInteraction.h"
#include "host/SharedRoutines.h"
#include "ui/Mensagem7Interaction.h"
#include "ui/NumEdit.h"

#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using mirvo::host::ScopedOperatorInteraction;
using mirvo::host::ScriptedOperatorInteraction;
using mirvo::test::ScratchDatabase;
using mirvo::test::TestEngine;
using mirvo::ui::TF_Mensagem7;
using mirvo::ui::TF_Mensagem7Interaction;

namespace {

// A window that makes no sound and counts what it would have played.
struct QuietWindow
{
    // Used directly by every test below except the interaction ones, which get their window from
    // the interaction.
    TF_Mensagem7 window;
    // Counts beep calls; the missing-file branch of show is expected to add exactly one.
    int beeps = 0;
    // Each file that playSound was asked to play, in call order.
    QStringList played;

    QuietWindow()
    {
        // A path that cannot exist forces show down the missing-file branch unless a test sets a
        // real file.
        window.playerErroFile = QStringLiteral("/nonexistent/Erro.wav");
        // The hooks capture this, so a QuietWindow must stay where it was built; a copy would keep
        // counting into the original.
        window.beep = [this] { ++beeps; };
        window.playSound = [this](const QString& file) { played << file; };
    }
};

// Plays the operator once the station's message window is up.
void whenShown(TF_Mensagem7Interaction& interaction, std::function<void(TF_Mensagem7&)> act)
{
    // The single shot fires from the event loop that the interaction's modal call runs, which is
    // when F_Mensagem7 is non-null and visible; the references stay valid because that call only
    // returns after the loop ends. A failed ASSERT here only leaves the lambda.
    QTimer::singleShot(0, [&interaction, act = std::move(act)] {
        TF_Mensagem7* window = interaction.F_Mensagem7();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        // The interaction builds its own window without QuietWindow's hooks, so at least the beep
        // is silenced before acting.
        window->beep = [] {};
        act(*window);
    });
}

// Table of answers: OK sets vConfirmado, Cancelar clears it, and closing the window keeps whatever
// the caller set before exec, as the two closing cases with opposite starting values show.
TEST(TF_Mensagem7, QuestionOutcomeFollowsTheButtonAndClosingLeavesTheCallersValue)
{
    struct Case
    {
        const char* name;
        bool before;
        std::function<void(TF_Mensagem7&)> act;
        bool expected;
    };
    const Case cases[] = {
        {"OK", false, [](TF_Mensagem7& w) { w.SpeedButton1->click(); }, true},
        {"Cancelar", true, [](TF_Mensagem7& w) { w.btnCancelar->click(); }, false},
        {"closed, caller false", false, [](TF_Mensagem7& w) { w.close(); }, false},
        {"closed, caller true", true, [](TF_Mensagem7& w) { w.close(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuietWindow quiet;
        TF_Mensagem7& w = quiet.window;
        w.vConfirmado = c.before;
        w.lblMensagem2->setText(QStringLiteral("Confirma?"));
        w.lblMensagem2->show();
        w.btnCancelar->show();
        // Queued so the action runs once exec has entered its loop; exec then returns after the
        // click or close.
        QTimer::singleShot(0, [&w, &c] { c.act(w); });
        w.exec();
        EXPECT_EQ(w.vConfirmado, c.expected);
        EXPECT_FALSE(w.isVisible());
    }
}

// Runs with Cancelar hidden and shown: OK sits at x 296 alone and moves to x 234 to sit beside
// Cancelar. Show also resets the port combo from index 5 to PRN, moves it to (535, 40), hides the
// parameters panel and rewrites the captions and title.
TEST(TF_Mensagem7, ShowPlacesOkAloneOrBesideCancelarAndSelectsTheFirstPort)
{
    for (bool withCancel : {false, true}) {
        QuietWindow quiet;
        TF_Mensagem7& w = quiet.window;
        w.btnCancelar->setVisible(withCancel);
        // Index 5 is set first so the PRN check proves that show changes the selection.
        w.ComboBox1->setCurrentIndex(5);
        w.ComboBox1->move(0, 0);
        w.show();
        EXPECT_EQ(w.SpeedButton1->x(), withCancel ? 234 : 296);
        EXPECT_EQ(w.ComboBox1->currentText(), QStringLiteral("PRN"));
        EXPECT_EQ(w.ComboBox1->pos(), QPoint(535, 40));
        EXPECT_FALSE(w.pnlParametros->isVisible());
        EXPECT_EQ(w.SpeedButton1->text(), QStringLiteral("&OK"));
        EXPECT_EQ(w.btnCancelar->text(), QStringLiteral("&Cancelar"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Mensagem"));
        w.close();
    }
}

// Three windows: a missing file beeps once, plays nothing and disables PlayerErro; an existing
// file is handed to playSound with no beep; a playSound that throws is absorbed by show.
TEST(TF_Mensagem7, MissingSoundFileBeepsAndAnExistingOneIsPlayed)
{
    QuietWindow missing;
    missing.window.show();
    EXPECT_EQ(missing.beeps, 1);
    EXPECT_TRUE(missing.played.isEmpty());
    EXPECT_FALSE(missing.window.PlayerErro->isEnabled());

    QTemporaryFile sound;
    // Opening the temporary file creates it on disk, so its name is an existing file.
    ASSERT_TRUE(sound.open());
    QuietWindow present;
    present.window.playerErroFile = sound.fileName();
    present.window.show();
    EXPECT_EQ(present.beeps, 0);
    EXPECT_EQ(present.played, QStringList{sound.fileName()});
    EXPECT_TRUE(present.window.PlayerErro->isEnabled());

    QuietWindow failing;
    failing.window.playerErroFile = sound.fileName();
    failing.window.playSound = [](const QString&) { throw std::runtime_error("no audio device"); };
    EXPECT_NO_THROW(failing.window.show());
}

// The port goes out through portaEscolhida only because the combo is visible; in the sequence test
// below it stays hidden and nothing is sent. Here the second argument is false and the third
// carries p_AposPesagem; in the maintenance test the second is true.
TEST(TF_Mensagem7, ThePortGoesToTheCallerWithTheWindowsMode)
{
    QuietWindow quiet;
    TF_Mensagem7& w = quiet.window;
    w.p_AposPesagem = true;
    w.ComboBox1->show();
    QSignalSpy chosen(&w, &TF_Mensagem7::portaEscolhida);
    w.show();
    // Index 6 reads COM2; elsewhere in this file index 2 reads LPT1 and index 4 reads LPT3.
    w.ComboBox1->setCurrentIndex(6);
    w.SpeedButton1->click();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("COM2"));
    EXPECT_FALSE(chosen.at(0).at(1).toBool());
    EXPECT_TRUE(chosen.at(0).at(2).toBool());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

// The first click, with edtSeq hidden, sends nothing; after the box is shown and the window shown
// again the same click sends the value as the double 1234.0.
TEST(TF_Mensagem7, TheSequenceGoesToTheCallerOnlyWhenItsBoxIsShown)
{
    QuietWindow quiet;
    TF_Mensagem7& w = quiet.window;
    QSignalSpy sequence(&w, &TF_Mensagem7::sequenciaInformada);
    QSignalSpy port(&w, &TF_Mensagem7::portaEscolhida);
    w.edtSeq->setValue(1234);
    w.show();
    w.SpeedButton1->click();
    EXPECT_EQ(sequence.count(), 0);
    w.edtSeq->show();
    w.show();
    w.SpeedButton1->click();
    ASSERT_EQ(sequence.count(), 1);
    EXPECT_EQ(sequence.at(0).at(0).toDouble(), 1234.0);
    // The combo was never shown, so no port is sent by either click.
    EXPECT_EQ(port.count(), 0);
}

// Runs once per engine given by MIRVO_INSTANTIATE_FOR_ENGINES, each time on a freshly migrated
// scratch database.
class TF_Mensagem7Maintenance : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        database_ = std::make_unique<ScratchDatabase>(GetParam(), ScratchDatabase::Contents::Migrated);
        connection_ = database_->connect();
    }

    // The rows of a key of the IN-clause list, as "N:number" and "C:text", in insertion-independent order.
    QStringList rows(int key)
    {
        // A null NUMERO marks a text row and is written "C:text", otherwise "N:number"; sorting
        // makes the result independent of insertion order.
        mirvo::db::SqlStatement q(*connection_,
                                  QStringLiteral("SELECT NUMERO, CARACTER FROM MIRVO.CLAUSULA_IN "
                                                 "WHERE CHAVE = :CHAVE"));
        q.setParameter(QStringLiteral("CHAVE"), key);
        q.execute();
        QStringList result;
        while (q.next())
            result << (q.value(0).isNull() ? QStringLiteral("C:") + q.value(1).toString()
                                           : QStringLiteral("N:") + QString::number(q.value(0).toDouble()));
        result.sort();
        return result;
    }

    std::unique_ptr<ScratchDatabase> database_;
    std::unique_ptr<mirvo::db::Connection> connection_;
};

// Keys 1 to 3 start with one row each. The first click has no piece ticked and the second no band,
// so each shows one information message through the scripted interaction, the window stays open
// and key 1 keeps N:9. With two pieces and BandaB ticked, key 1 is rebuilt as N:1 and N:3, key 2
// as C:2 and C:B, key 3 is left alone and the port LPT1 goes out with the second argument true.
TEST_P(TF_Mensagem7Maintenance, RefusesWithoutPieceOrBandAndRebuildsTheListsOfTheTickedOnes)
{
    mirvo::host::InsereClausulaIn(*connection_, 1, 9);
    mirvo::host::InsereClausulaIn(*connection_, 2, QStringLiteral("Z"));
    mirvo::host::InsereClausulaIn(*connection_, 3, QStringLiteral("mantida"));

    ScriptedOperatorInteraction scripted;
    // Installing the scripted interaction for this scope records the refusals instead of opening
    // message boxes.
    ScopedOperatorInteraction installed(scripted);
    QuietWindow quiet;
    TF_Mensagem7& w = quiet.window;
    w.connection = connection_.get();
    w.p_manutencao = true;
    w.ComboBox1->show();
    QSignalSpy chosen(&w, &TF_Mensagem7::portaEscolhida);
    w.show();
    EXPECT_TRUE(w.pnlParametros->isVisible());

    w.chkTraserio->setChecked(false);
    w.chkPontaAgulha->setChecked(false);
    w.chkDianteiro->setChecked(false);
    w.SpeedButton1->click();
    w.chkDianteiro->setChecked(true);
    w.chkBandaA->setChecked(false);
    w.chkBandaB->setChecked(false);
    w.SpeedButton1->click();
    ASSERT_EQ(scripted.shown().size(), 2u);
    EXPECT_EQ(
        scripted.texts(),
        (QStringList{QStringLiteral("É necessário informar uma das peças para realizar a impressão!"),
                     QStringLiteral("É necessário informar uma das bandas para realizar a impressão!")}));
    for (const auto& shown : scripted.shown()) {
        EXPECT_EQ(shown.caption, QStringLiteral("..::Informação::.."));
        EXPECT_EQ(shown.kind, mirvo::host::MessageKind::Information);
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.vConfirmado);
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(rows(1), QStringList{QStringLiteral("N:9")});

    w.chkTraserio->setChecked(true);
    w.chkBandaB->setChecked(true);
    w.ComboBox1->setCurrentIndex(2);
    w.SpeedButton1->click();
    EXPECT_TRUE(w.vConfirmado);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(rows(1), (QStringList{QStringLiteral("N:1"), QStringLiteral("N:3")}));
    EXPECT_EQ(rows(2), (QStringList{QStringLiteral("C:2"), QStringLiteral("C:B")}));
    EXPECT_EQ(rows(3), QStringList{QStringLiteral("C:mantida")});
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("LPT1"));
    EXPECT_TRUE(chosen.at(0).at(1).toBool());
    // Still two: the accepted click adds no message.
    EXPECT_EQ(scripted.shown().size(), 2u);
}

// With the boxes as show leaves them, every piece and BandaA are ticked, so unticking BandaB
// leaves pieces 1, 2 and 3 under key 1 and BandaA's two texts, 1 and A, under key 2.
TEST_P(TF_Mensagem7Maintenance, BandAGivesItsTwoTextsAndEveryPieceItsNumber)
{
    QuietWindow quiet;
    TF_Mensagem7& w = quiet.window;
    w.connection = connection_.get();
    w.p_manutencao = true;
    w.ComboBox1->show();
    w.show();
    w.chkBandaB->setChecked(false);
    w.SpeedButton1->click();
    EXPECT_EQ(rows(1), (QStringList{QStringLiteral("N:1"), QStringLiteral("N:2"), QStringLiteral("N:3")}));
    EXPECT_EQ(rows(2), (QStringList{QStringLiteral("C:1"), QStringLiteral("C:A")}));
}

MIRVO_INSTANTIATE_FOR_ENGINES(TF_Mensagem7Maintenance);

// askConfirmation puts the text in lblMensagem2 with Cancelar visible; OK answers true, Cancelar
// and closing answer false, and the window is released once the call returns.
TEST(TF_Mensagem7Interaction, AQuestionAnswersOkTrueCancelarAndClosingFalse)
{
    TF_Mensagem7Interaction interaction;
    QString shownText;
    whenShown(interaction, [&shownText](TF_Mensagem7& w) {
        shownText = w.lblMensagem2->text();
        EXPECT_TRUE(w.lblMensagem2->isVisible());
        EXPECT_TRUE(w.btnCancelar->isVisible());
        w.SpeedButton1->click();
    });
    EXPECT_TRUE(interaction.askConfirmation(QStringLiteral("Deseja continuar? ")));
    EXPECT_EQ(shownText, QStringLiteral("Deseja continuar? "));
    whenShown(interaction, [](TF_Mensagem7& w) { w.btnCancelar->click(); });
    EXPECT_FALSE(interaction.askConfirmation(QStringLiteral("Deseja continuar? ")));
    whenShown(interaction, [](TF_Mensagem7& w) { w.close(); });
    EXPECT_FALSE(interaction.askConfirmation(QStringLiteral("Deseja continuar? ")));
    EXPECT_EQ(interaction.F_Mensagem7(), nullptr);
}

// The text goes to Panel1 with the combo shown; confirming without a choice gives PRN and index 4
// gives LPT3.
TEST(TF_Mensagem7Interaction, ThePortChoiceReturnsPrnWhenNothingIsChosen)
{
    const QString text = QStringLiteral("Selecione a porta da Impressora                 ");
    TF_Mensagem7Interaction interaction;
    QString caption;
    whenShown(interaction, [&caption](TF_Mensagem7& w) {
        caption = w.Panel1->text();
        EXPECT_TRUE(w.ComboBox1->isVisible());
        w.SpeedButton1->click();
    });
    EXPECT_EQ(interaction.choosePrinterPort(text), QStringLiteral("PRN"));
    EXPECT_EQ(caption, text);
    whenShown(interaction, [](TF_Mensagem7& w) {
        w.ComboBox1->setCurrentIndex(4);
        w.SpeedButton1->click();
    });
    EXPECT_EQ(interaction.choosePrinterPort(text), QStringLiteral("LPT3"));
}

// The message opens Timer2 at 2800 ms with Panel1 in the requested point size; calling Timer2Timer
// directly stands in for the tick, which presses OK, so vConfirmado is true and the timer is
// stopped.
TEST(TF_Mensagem7Interaction, AnAutoClosingMessageIsPressedByTheTimerTick)
{
    TF_Mensagem7Interaction interaction;
    bool confirmed = false;
    whenShown(interaction, [&interaction, &confirmed](TF_Mensagem7& w) {
        EXPECT_TRUE(interaction.Timer2.isActive());
        EXPECT_EQ(interaction.Timer2.interval(), 2800);
        EXPECT_EQ(w.Panel1->text(), QStringLiteral("Data Etiqueta Inválida :01/02/2026"));
        EXPECT_EQ(w.Panel1->font().pointSize(), 18);
        interaction.Timer2Timer();
        confirmed = w.vConfirmado;
    });
    interaction.showAutoClosingMessage(QStringLiteral("Data Etiqueta Inválida :01/02/2026"), 18);
    EXPECT_TRUE(confirmed);
    EXPECT_FALSE(interaction.Timer2.isActive());
    EXPECT_EQ(interaction.F_Mensagem7(), nullptr);

    // A tick with no window up only stops the timer.
    interaction.Timer2.start();
    // With no window open the tick has nothing to press and only stops the timer.
    interaction.Timer2Timer();
    EXPECT_FALSE(interaction.Timer2.isActive());
}

// A timer left running from before is stopped when the station message opens, so the message waits
// for the operator; the text goes to the 104-pixel lblMensagem and Panel1 is hidden.
TEST(TF_Mensagem7Interaction, AStationMessageUsesTheLargeLabelAndNeverClosesByItself)
{
    TF_Mensagem7Interaction interaction;
    interaction.Timer2.start();
    bool timerStopped = false;
    whenShown(interaction, [&](TF_Mensagem7& w) {
        timerStopped = !interaction.Timer2.isActive();
        EXPECT_FALSE(w.Panel1->isVisible());
        EXPECT_TRUE(w.lblMensagem->isVisible());
        EXPECT_EQ(w.lblMensagem->text(), QStringLiteral("Capacidade da Câmara Esgotada! "));
        EXPECT_EQ(w.lblMensagem->height(), 104);
        EXPECT_EQ(w.lblMensagem->font().pointSize(), 18);
        w.SpeedButton1->click();
    });
    interaction.showStationMessage(QStringLiteral("Capacidade da Câmara Esgotada! "), 18);
    EXPECT_TRUE(timerStopped);
}

TEST(ScriptedStationMessages, RecordTextsFormsAndSizesAndAnswerAsTold)
{
    ScriptedOperatorInteraction scripted;
    using Form = ScriptedOperatorInteraction::Form;
    scripted.answerNext(false);
    scripted.choosePortNext(QStringLiteral("COM3"));
    scripted.showStationMessage(QStringLiteral("Data inválida"), 18);
    scripted.showAutoClosingMessage(QStringLiteral("Auto "), 12);
    EXPECT_FALSE(scripted.askConfirmation(QStringLiteral("Confirma?")));
    EXPECT_EQ(scripted.choosePrinterPort(QStringLiteral("Porta")), QStringLiteral("COM3"));
    EXPECT_EQ(scripted.choosePrinterPort(QStringLiteral("Porta")), QStringLiteral("PRN"));
    EXPECT_THROW(scripted.askConfirmation(QStringLiteral("Sem resposta")), mirvo::Error);
    ASSERT_EQ(scripted.shown().size(), 6u);
    EXPECT_EQ(scripted.shown()[0].form, Form::StationMessage);
    EXPECT_EQ(scripted.shown()[0].fontSize, 18);
    EXPECT_EQ(scripted.shown()[1].form, Form::AutoClosing);
    EXPECT_EQ(scripted.shown()[1].text, QStringLiteral("Auto "));
    EXPECT_EQ(scripted.shown()[2].form, Form::Confirmation);
    EXPECT_EQ(scripted.shown()[3].form, Form::PrinterPortChoice);
}

} // namespace
