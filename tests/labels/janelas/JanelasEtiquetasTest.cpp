// The label dialogs and the GRF windows on real widgets (offscreen), with a scripted operator: what each
// control offers, the checks on leaving and confirming, and what reaches the caller.
#include "LabelPlant.h"
#include "LoopbackPrinter.h"

#include "host/ScriptedOperatorInteraction.h"
#include "labels/PortaImpressaoArquivo.h"
#include "labels/janelas/TF_ClassificacaoFinalLayout.h"
#include "labels/janelas/TF_ClassificacaoFinalPortasImpressoras.h"
#include "labels/janelas/TF_ClassificacaoFinalSegundaVia.h"
#include "labels/janelas/TF_ImpressaoGRF7.h"
#include "labels/janelas/TF_ImpressaoGRF7_Enviar.h"
#include "labels/janelas/TF_PortaImpressao7.h"
#include "support/QtPrinters.h"
#include "ui/NumEdit.h"
#include "ui/PesquisaGlobal7.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

using namespace mirvo::labels;
using mirvo::host::MessageKind;
using mirvo::host::ScriptedOperatorInteraction;
using mirvo::test::LabelPlant;
using mirvo::test::TestEngine;

namespace {

// Looks the widget up by object name and type with findChild, which also searches grandchildren.
// It throws runtime_error naming the widget when nothing matches, so a renamed or retyped control
// fails the test with that name instead of crashing on a null pointer.
template <typename T> T* el(QObject& janela, const char* nome)
{
    T* achado = janela.findChild<T*>(QString::fromLatin1(nome));
    if (!achado)
        throw std::runtime_error(std::string("no element ") + nome);
    return achado;
}

// Parameterized by TestEngine, so each TEST_P runs once for every engine instantiated at the end
// of the file. Every test gets a fresh plant and a fresh scripted operator.
class JanelasEtiquetas : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        // This may skip the test for an engine that is unavailable, and plant is then never
        // created; the derived fixtures check IsSkipped before touching it.
        MIRVO_REQUIRE_ENGINE(GetParam());
        plant = std::make_unique<LabelPlant>(GetParam());
        // Layout 7 is active and layout 90 is stored with ATIVO 0. The tests use them as the
        // accepted and the inactive layout, while number 55 is never inserted and stands for a
        // missing one.
        plant->run(
            QStringLiteral("INSERT INTO MIRVO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, NOVO_LAYOUT, "
                           "ATIVO) VALUES (7, 'ETIQUETA CARCAÇA', 'SELECT 1 FROM DUAL', 0, 1)"));
        plant->run(
            QStringLiteral("INSERT INTO MIRVO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, SQL, NOVO_LAYOUT, "
                           "ATIVO) VALUES (90, 'MODELO ANTIGO', 'SELECT 1 FROM DUAL', 0, 0)"));
    }

    // Created in SetUp, after the engine check, so it stays null in a skipped test.
    std::unique_ptr<LabelPlant> plant;
    // Records every message the dialogs show, with its text and kind; tests call clear() before
    // each step so they see only that step's messages.
    ScriptedOperatorInteraction operador;
    // Declared after operador, so it is built after it and destroyed before it; the installation
    // never outlives the operator it points to.
    mirvo::host::ScopedOperatorInteraction instalado{operador};
};

// Shows the window, makes it active and waits until it is exposed, because focus and key events
// only reach an active, visible window. The ASSERT only ends this helper, not the calling test.
void mostra(QWidget& janela)
{
    janela.show();
    QApplication::setActiveWindow(&janela);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
}

TEST_P(JanelasEtiquetas, LayoutDialogChecksTheLayoutOnLeavingTheNumber)
{
    TF_ClassificacaoFinalLayout dialogo(plant->connection());
    dialogo.setLayout(7, QStringLiteral("ETIQUETA CARCAÇA"));
    mostra(dialogo);
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Selecione o Layout para Impressão de Etiquetas"));
    EXPECT_EQ(el<QToolButton>(dialogo, "B_Sair")->text(), QStringLiteral("&OK"));
    EXPECT_EQ(el<QToolButton>(dialogo, "SpeedButton1")->text(), QStringLiteral("&Cancela"));
    auto* quantidade = el<QSpinBox>(dialogo, "ed_quantidade");
    // The copies spin box starts at 2 and allows 0 to 100.
    EXPECT_EQ(quantidade->value(), 2);
    EXPECT_EQ(quantidade->minimum(), 0);
    EXPECT_EQ(quantidade->maximum(), 100);
    // With no port added, the port combo and its label stay hidden.
    EXPECT_FALSE(el<QComboBox>(dialogo, "cmbPortaImpressora")->isVisible());
    EXPECT_FALSE(el<QLabel>(dialogo, "lblPorta")->isVisible());

    // One row of the check table: the number typed, the message expected (empty means none), the
    // text Label2 must show afterwards, and whether the check accepts.
    struct Caso
    {
        std::string nome;
        double layout;
        QString mensagem;
        QString descricao;
        bool aceito;
    };
    // 55 is missing and 90 is inactive, so both are refused with an Error message and Label2
    // resets to "-". Zero is accepted silently with "-", and 7 is accepted with its description.
    // The inactive text ends with a space that must match exactly.
    const std::vector<Caso> casos{
        {"missing", 55, QStringLiteral("Layout (55) inexistente! Por favor, verifique!"), QStringLiteral("-"),
         false},
        {"inactive", 90, QStringLiteral("O Layout (90) encontra-se inativo! Por favor, verifique! "),
         QStringLiteral("-"), false},
        {"zero", 0, QString(), QStringLiteral("-"), true},
        {"active", 7, QString(), QStringLiteral("ETIQUETA CARCAÇA"), true},
    };
    auto* numero = el<mirvo::ui::TNumEdit>(dialogo, "NumEdit1");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        operador.clear();
        numero->setValue(c.layout);
        // Calls the leave handler directly instead of moving focus; its return value is the
        // acceptance.
        EXPECT_EQ(dialogo.NumEdit1Exit(), c.aceito);
        EXPECT_EQ(el<QLabel>(dialogo, "Label2")->text(), c.descricao);
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(operador.shown().empty());
        } else {
            ASSERT_EQ(operador.shown().size(), 1u);
            EXPECT_EQ(operador.shown()[0].text, c.mensagem);
            EXPECT_EQ(operador.shown()[0].kind, MessageKind::Error);
        }
    }

    // F3 opens the search; the chosen layout goes through the same check.
    QString pesquisado;
    // Replaces the real search with a stub that records the SQL it receives and answers 7 as the
    // operator's choice.
    dialogo.setPesquisa([&pesquisado](const QString& sql) {
        pesquisado = sql;
        return QVariant(7);
    });
    numero->setValue(0);
    numero->setFocus();
    QTest::keyClick(numero, Qt::Key_F3);
    // Only active layouts are offered, so the inactive layout 90 can never be picked from the
    // search.
    EXPECT_EQ(pesquisado, QStringLiteral("Select ID_LAYOUT_EXP \"Código\", DESCRICAO \"Descrição\" From "
                                         "Mirvo_Ven.LAYOUT_EXP Where ATIVO = 1"));
    EXPECT_EQ(dialogo.layout(), 7);
    EXPECT_EQ(el<QLabel>(dialogo, "Label2")->text(), QStringLiteral("ETIQUETA CARCAÇA"));

    // A bad number in the field keeps the window open on OK.
    operador.clear();
    numero->setValue(55);
    numero->setFocus();
    // OK must run the same check on the number still in the field: 55 is refused, its message
    // appears exactly once, and the dialog stays open.
    el<QToolButton>(dialogo, "B_Sair")->click();
    EXPECT_TRUE(dialogo.isVisible());
    EXPECT_EQ(operador.texts(),
              QStringList{QStringLiteral("Layout (55) inexistente! Por favor, verifique!")});

    // Cancel closes without checking the field and leaves the result Rejected.
    el<QToolButton>(dialogo, "SpeedButton1")->click();
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(dialogo.result(), QDialog::Rejected);
}

// Runs `passos` on the search dialog once its modal loop runs; one left open is cancelled after a while so
// that a failing test cannot block.
void enquantoPesquisaAberta(QWidget& contexto, std::function<void(mirvo::ui::TF_PesquisaGlobal7&)> passos)
{
    // A zero-delay timer runs at the next turn of the event loop, which is inside the modal loop
    // of the search opened by the following key press or click; the active modal widget is then
    // the search dialog. The timer is tied to contexto, so it is dropped if that window is
    // destroyed first.
    QTimer::singleShot(0, &contexto, [passos = std::move(passos)] {
        auto* pesquisa = qobject_cast<mirvo::ui::TF_PesquisaGlobal7*>(QApplication::activeModalWidget());
        if (!pesquisa) {
            ADD_FAILURE() << "no search dialog open";
            return;
        }
        // The guard is a child of the search dialog and is deleted when the dialog finishes. If
        // the steps leave the dialog open, it fires after 15 seconds, records a failure and
        // rejects the dialog so that exec returns.
        auto* guarda = new QTimer(pesquisa);
        guarda->setSingleShot(true);
        QObject::connect(guarda, &QTimer::timeout, pesquisa, [pesquisa] {
            ADD_FAILURE() << "search dialog left open";
            pesquisa->reject();
        });
        QObject::connect(pesquisa, &QDialog::finished, guarda, &QObject::deleteLater);
        guarda->start(15000);
        passos(*pesquisa);
    });
}

TEST_P(JanelasEtiquetas, F3SearchesTheLayoutInTheModulesWordSearchDialog)
{
    // The first pass registers a search dialog for the module, which must be reused; the second
    // registers none, so the layout dialog must create its own search as its child.
    for (const bool doModulo : {true, false}) {
        SCOPED_TRACE(doModulo ? "module's dialog" : "no module");
        operador.clear();
        mirvo::ui::TF_PesquisaGlobal7 daBiblioteca(plant->connection());
        mirvo::ui::setF_PesquisaGlobal7(doModulo ? &daBiblioteca : nullptr);
        // The guard clears the global registration when the pass ends, even on an early ASSERT
        // return. It is declared after daBiblioteca, so it runs before that dialog is destroyed
        // and no dangling pointer remains.
        const auto desfaz = qScopeGuard([] { mirvo::ui::setF_PesquisaGlobal7(nullptr); });
        TF_ClassificacaoFinalLayout dialogo(plant->connection());
        dialogo.setLayout(0, QStringLiteral("-"));
        mostra(dialogo);
        auto* numero = el<mirvo::ui::TNumEdit>(dialogo, "NumEdit1");

        // Word search on the active layouts, offered by description, "Iniciado"; one hit closes it.
        mirvo::ui::TF_PesquisaGlobal7* aberta = nullptr;
        QObject* donoDaAberta = nullptr;
        QStringList colunas;
        QString colunaOferecida;
        QString operadorOferecido;
        bool barraVisivel = false;
        enquantoPesquisaAberta(dialogo, [&](mirvo::ui::TF_PesquisaGlobal7& pesquisa) {
            aberta = &pesquisa;
            donoDaAberta = pesquisa.parent();
            for (int i = 0; i < pesquisa.ComboBox1->count(); ++i)
                colunas << pesquisa.ComboBox1->itemText(i);
            colunaOferecida = pesquisa.ComboBox1->currentText();
            operadorOferecido = pesquisa.ComboBox2->currentText();
            barraVisivel = pesquisa.Panel1->isVisible();
            // Typing "etiq" and Return leaves exactly one active row, layout 7, and a single hit
            // closes the search with that choice.
            QTest::keyClicks(pesquisa.Word_Search, QStringLiteral("etiq"));
            QTest::keyClick(pesquisa.Word_Search, Qt::Key_Return);
        });
        numero->setFocus();
        QTest::keyClick(numero, Qt::Key_F3);

        ASSERT_NE(aberta, nullptr);
        if (doModulo) {
            EXPECT_EQ(aberta, &daBiblioteca);
        } else {
            EXPECT_EQ(donoDaAberta, &dialogo);
        }
        EXPECT_EQ(colunas, (QStringList{QStringLiteral("Código"), QStringLiteral("Descrição")}));
        EXPECT_EQ(colunaOferecida, QStringLiteral("Descrição"));
        EXPECT_EQ(operadorOferecido, QStringLiteral("Iniciado"));
        EXPECT_TRUE(barraVisivel);
        // The reused module dialog is hidden again once the choice is made.
        EXPECT_FALSE(daBiblioteca.isVisible());
        EXPECT_EQ(dialogo.layout(), 7);
        EXPECT_EQ(el<QLabel>(dialogo, "Label2")->text(), QStringLiteral("ETIQUETA CARCAÇA"));
        EXPECT_TRUE(operador.shown().empty());
        // Focus returns to the number field after the search closes.
        EXPECT_EQ(dialogo.focusWidget(), numero);

        // An inactive layout is not offered; cancelling keeps the layout.
        int linhas = -1;
        // "modelo" matches only the inactive layout 90, which the search query excludes, so the
        // grid has no rows and Escape cancels the search.
        enquantoPesquisaAberta(dialogo, [&](mirvo::ui::TF_PesquisaGlobal7& pesquisa) {
            QTest::keyClicks(pesquisa.Word_Search, QStringLiteral("modelo"));
            QTest::keyClick(pesquisa.Word_Search, Qt::Key_Return);
            linhas = pesquisa.cdsMain().recordCount();
            QTest::keyClick(pesquisa.DBGrid1, Qt::Key_Escape);
        });
        // This button opens the same search as F3; a cancelled search changes neither the number,
        // nor the description, nor the messages.
        el<QToolButton>(dialogo, "SpeedButton3")->click();
        EXPECT_EQ(linhas, 0);
        EXPECT_EQ(dialogo.layout(), 7);
        EXPECT_EQ(el<QLabel>(dialogo, "Label2")->text(), QStringLiteral("ETIQUETA CARCAÇA"));
        EXPECT_TRUE(operador.shown().empty());
    }
}

// Another window taking the focus is not leaving the number: a wrong number is told once, on OK or on the
// search's choice, never as the focus goes to the other window or to the search.
TEST_P(JanelasEtiquetas, LayoutNumberIsNotCheckedWhenAnotherWindowTakesTheFocus)
{
    // Layout 55 is never inserted, so this is the missing-layout message.
    const QString inexistente = QStringLiteral("Layout (55) inexistente! Por favor, verifique!");
    TF_ClassificacaoFinalLayout dialogo(plant->connection());
    dialogo.setLayout(55, QStringLiteral("-"));
    mostra(dialogo);
    auto* numero = el<mirvo::ui::TNumEdit>(dialogo, "NumEdit1");
    numero->setFocus();
    ASSERT_TRUE(numero->hasFocus());

    // A separate top-level window whose line edit takes activation and focus away from the dialog.
    QWidget outra;
    QLineEdit campo(&outra);
    mostra(outra);
    campo.setFocus();
    // Focus leaving for another window must not count as leaving the number.
    EXPECT_TRUE(operador.shown().empty()) << "the other window took the focus";

    // Reactivating the dialog restores its focus widget, so OK runs its check with the number as
    // the focused field.
    mostra(dialogo);
    ASSERT_EQ(dialogo.focusWidget(), numero);
    el<QToolButton>(dialogo, "B_Sair")->click();
    EXPECT_TRUE(dialogo.isVisible());
    EXPECT_EQ(operador.texts(), QStringList{inexistente}) << "OK tells it once";

    // F3 with the wrong number still in the field: the search opens without a word, the choice is checked.
    operador.clear();
    // No module dialog is registered, so F3 builds its own search.
    mirvo::ui::setF_PesquisaGlobal7(nullptr);
    bool aberta = false;
    // The stale 55 does not stop the search; the chosen 7 replaces it and passes the check without
    // any message.
    enquantoPesquisaAberta(dialogo, [&](mirvo::ui::TF_PesquisaGlobal7& pesquisa) {
        aberta = true;
        QTest::keyClicks(pesquisa.Word_Search, QStringLiteral("etiq"));
        QTest::keyClick(pesquisa.Word_Search, Qt::Key_Return);
    });
    numero->setFocus();
    QTest::keyClick(numero, Qt::Key_F3);
    EXPECT_TRUE(aberta);
    EXPECT_EQ(dialogo.layout(), 7);
    EXPECT_EQ(el<QLabel>(dialogo, "Label2")->text(), QStringLiteral("ETIQUETA CARCAÇA"));
    EXPECT_TRUE(operador.shown().empty());
}

TEST_P(JanelasEtiquetas, LayoutDialogWithPortsNeedsOneChosen)
{
    TF_ClassificacaoFinalLayout dialogo(plant->connection());
    dialogo.setLayout(7, QStringLiteral("ETIQUETA CARCAÇA"));
    // Adding ports makes the port combo and its label visible; OK then requires a port to be
    // chosen.
    dialogo.adicionaPorta(QStringLiteral("LPT1"));
    dialogo.adicionaPorta(QStringLiteral("LPT2"));
    mostra(dialogo);
    auto* portas = el<QComboBox>(dialogo, "cmbPortaImpressora");
    EXPECT_TRUE(portas->isVisible());
    EXPECT_TRUE(el<QLabel>(dialogo, "lblPorta")->isVisible());
    EXPECT_EQ(portas->count(), 2);

    // With no port chosen yet, OK shows one Warning and keeps the dialog open.
    el<QToolButton>(dialogo, "B_Sair")->click();
    EXPECT_TRUE(dialogo.isVisible());
    ASSERT_EQ(operador.shown().size(), 1u);
    EXPECT_EQ(operador.shown()[0].text,
              QStringLiteral("É necessário informar a porta onde será realizada a impressão."));
    EXPECT_EQ(operador.shown()[0].kind, MessageKind::Warning);

    // Choosing index 1 and 5 copies lets OK accept; layout(), copias() and porta() then return the
    // number, the copies and the chosen port text.
    portas->setCurrentIndex(1);
    el<QSpinBox>(dialogo, "ed_quantidade")->setValue(5);
    el<QToolButton>(dialogo, "B_Sair")->click();
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    EXPECT_EQ(dialogo.layout(), 7);
    EXPECT_EQ(dialogo.copias(), 5);
    EXPECT_EQ(dialogo.porta(), QStringLiteral("LPT2"));
}

// Needs no database, so it is a plain TEST run once.
TEST(JanelaPortasImpressoras, BothPortsOrOneAndF9Prints)
{
    TF_ClassificacaoFinalPortasImpressoras dialogo({QStringLiteral("LPT1"), QStringLiteral("ZEBRA2")});
    mostra(dialogo);
    EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Classificação Final Portas Impressoras"));
    EXPECT_EQ(el<QToolButton>(dialogo, "B_Imprime")->text(), QStringLiteral("<F9> &Imprime"));
    auto* todas = el<QRadioButton>(dialogo, "rdbTodas");
    auto* porta = el<QRadioButton>(dialogo, "rdbPorta");
    auto* lista = el<QComboBox>(dialogo, "cmbPortas");
    // "All ports" starts checked with the list disabled, and an empty portaEscolhida means every
    // port.
    EXPECT_TRUE(todas->isChecked());
    EXPECT_FALSE(lista->isEnabled());
    EXPECT_EQ(dialogo.portaEscolhida(), QString());

    // Picking a single port enables the list and selects its first entry; switching back to all
    // clears the selection to -1 and disables the list again.
    porta->click();
    EXPECT_TRUE(lista->isEnabled());
    EXPECT_EQ(lista->currentText(), QStringLiteral("LPT1"));
    lista->setCurrentIndex(1);
    EXPECT_EQ(dialogo.portaEscolhida(), QStringLiteral("ZEBRA2"));
    todas->click();
    EXPECT_EQ(lista->currentIndex(), -1);
    EXPECT_FALSE(lista->isEnabled());
    // Picking a single port again selects the first entry once more, so F9 accepts with LPT1.
    porta->click();

    QTest::keyClick(&dialogo, Qt::Key_F9);
    EXPECT_EQ(dialogo.result(), QDialog::Accepted);
    EXPECT_EQ(dialogo.portaEscolhida(), QStringLiteral("LPT1"));

    TF_ClassificacaoFinalPortasImpressoras sair({QStringLiteral("LPT1"), QStringLiteral("LPT2")});
    mostra(sair);
    // Leaving with B_Sair sets the dialog's own ResultadoNao code rather than Rejected.
    el<QToolButton>(sair, "B_Sair")->click();
    EXPECT_EQ(sair.result(), TF_ClassificacaoFinalPortasImpressoras::ResultadoNao);
}

// Second-copy fixture: it marks slaughter record 1 as classified and appends "/15" to its badge,
// then builds the dialog with a print callback. The callback records "badge|port|band" and returns
// imprime, so a test can make printing fail.
class JanelaSegundaVia : public JanelasEtiquetas
{
protected:
    void SetUp() override
    {
        JanelasEtiquetas::SetUp();
        // A skipped base SetUp leaves plant null, so nothing below may run.
        if (IsSkipped())
            return;
        plant->run(
            QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CRACHA = CRACHA || '/15', CLASSIFICADO = 1, "
                           "DATA_CLASSIFICACAO = SYSDATE WHERE ID_REGISTRO_ABATE = 1"));
        dialogo = std::make_unique<TF_ClassificacaoFinalSegundaVia>(
            plant->connection(), LabelPlant::dataAbate(),
            [this](const QString& cracha, const QString& porta, const QString& banda) {
                impressoes << cracha + QLatin1Char('|') + porta + QLatin1Char('|') + banda;
                return imprime;
            });
        dialogo->Form = QStringLiteral("F_ClassificacaoFinal");
    }
    QLineEdit* cracha() { return el<QLineEdit>(*dialogo, "EditCracha"); }
    // Clears the field, focuses it and types key by key, so the field's key filtering applies,
    // unlike setText.
    void digita(const QString& texto)
    {
        cracha()->clear();
        cracha()->setFocus();
        QTest::keyClicks(cracha(), texto);
    }

    std::unique_ptr<TF_ClassificacaoFinalSegundaVia> dialogo;
    QStringList impressoes;
    bool imprime = true;
};

TEST_P(JanelaSegundaVia, BadgeFieldTakesDigitsAAndBOnly)
{
    mostra(*dialogo);
    EXPECT_EQ(dialogo->windowTitle(), QStringLiteral("Classificação Final Segunda Via"));
    EXPECT_FALSE(el<QWidget>(*dialogo, "pnlPortas")->isVisible());
    // From "01a-b/0B5x A" only the digits and the upper-case A and B survive, giving "010B5A";
    // lower-case a and b, punctuation and spaces are dropped.
    digita(QStringLiteral("01a-b/0B5x A"));
    EXPECT_EQ(cracha()->text(), QStringLiteral("010B5A"));
    // Backspace is not filtered out and still removes the last character.
    QTest::keyClick(cracha(), Qt::Key_Backspace);
    EXPECT_EQ(cracha()->text(), QStringLiteral("010B5"));
}

TEST_P(JanelaSegundaVia, BadgeChecksAndTheirMessages)
{
    mostra(*dialogo);
    // Only the badge number: found by prefix, then the date characters are missing.
    digita(QStringLiteral("0101"));
    QTest::keyClick(cracha(), Qt::Key_F9);
    EXPECT_EQ(operador.texts(), QStringList{QStringLiteral("Data inválida")});
    EXPECT_EQ(operador.shown()[0].kind, MessageKind::Warning);
    EXPECT_TRUE(dialogo->isVisible());

    operador.clear();
    // The date part does not match the record, so an Error names the date as day/month/year,
    // clears the field and puts focus back in it.
    digita(QStringLiteral("010106122025A"));
    el<QToolButton>(*dialogo, "B_Imprime")->click();
    EXPECT_EQ(operador.texts(), QStringList{QStringLiteral("Data Etiqueta Inválida :06/12/2025")});
    EXPECT_EQ(operador.shown()[0].kind, MessageKind::Error);
    EXPECT_EQ(cracha()->text(), QString());
    EXPECT_TRUE(cracha()->hasFocus());
    EXPECT_TRUE(dialogo->isVisible());

    // The layout check stops the print: the window stays.
    operador.clear();
    // The callback returns false: print is attempted with the record's full badge "0101/15", an
    // empty port because no port panel is shown, and band B, yet the window stays open.
    imprime = false;
    digita(QStringLiteral("010105122025B"));
    QTest::keyClick(cracha(), Qt::Key_F9);
    EXPECT_EQ(impressoes, QStringList{QStringLiteral("0101/15||B")});
    EXPECT_TRUE(dialogo->isVisible());

    // The same text is still in the field, so F9 prints a second time; this time it succeeds and
    // the dialog closes Accepted without messages.
    imprime = true;
    QTest::keyClick(cracha(), Qt::Key_F9);
    EXPECT_FALSE(dialogo->isVisible());
    EXPECT_EQ(dialogo->result(), QDialog::Accepted);
    EXPECT_TRUE(operador.texts().isEmpty());

    // Nothing typed: nothing happens.
    EXPECT_EQ(impressoes.size(), 2);
}

TEST_P(JanelaSegundaVia, UnknownBadgeClosesAndPortPanelChoosesThePort)
{
    // Showing the port panel makes the chosen port reach the callback; LPT2 is at index 1.
    dialogo->mostraPortas({QStringLiteral("LPT1"), QStringLiteral("LPT2")});
    mostra(*dialogo);
    EXPECT_TRUE(el<QWidget>(*dialogo, "pnlPortas")->isVisible());
    el<QRadioButton>(*dialogo, "rdbPorta")->click();
    el<QComboBox>(*dialogo, "cmbPortas")->setCurrentIndex(1);
    digita(QStringLiteral("010105122025A"));
    el<QToolButton>(*dialogo, "B_Imprime")->click();
    EXPECT_EQ(impressoes, QStringList{QStringLiteral("0101/15|LPT2|A")});

    TF_ClassificacaoFinalSegundaVia outro(
        plant->connection(), LabelPlant::dataAbate(),
        [](const QString&, const QString&, const QString&) { return true; });
    outro.Form = QStringLiteral("F_ClassificacaoFinal");
    mostra(outro);
    // Badge 0999 is not in the plant; the dialog says so and closes rather than waiting for
    // another badge.
    el<QLineEdit>(outro, "EditCracha")->setText(QStringLiteral("0999"));
    el<QToolButton>(outro, "B_Imprime")->click();
    EXPECT_EQ(operador.texts(), QStringList{QStringLiteral("Cracha não encontrado!")});
    EXPECT_FALSE(outro.isVisible());
}

// Needs no database, so it installs its own scripted operator for this test only.
TEST(JanelaPortaImpressao, WritesThePortFileAndShowsItAgain)
{
    ScriptedOperatorInteraction operador;
    mirvo::host::ScopedOperatorInteraction instalado(operador);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("PORT.INI"));
    {
        TF_PortaImpressao7 dialogo(arquivo);
        mostra(dialogo);
        EXPECT_EQ(dialogo.windowTitle(), QStringLiteral("Porta Impressão"));
        auto* combo = el<QComboBox>(dialogo, "ComboBox1");
        // The combo offers ten fixed ports, and index 5 is LPT4.
        EXPECT_EQ(combo->count(), 10);
        EXPECT_EQ(combo->itemText(5), QStringLiteral("LPT4"));
        // With nothing chosen, OK refuses, keeps the window open and writes no file.
        el<QToolButton>(dialogo, "B_OK")->click();
        EXPECT_EQ(operador.texts(), QStringList{QStringLiteral("A porta de impressão não foi selecionada!")});
        EXPECT_TRUE(dialogo.isVisible());
        EXPECT_FALSE(QFile::exists(arquivo));
        // Text typed into the editable combo counts as the choice, so OK closes the dialog.
        combo->setEditText(QStringLiteral("LPT2"));
        el<QToolButton>(dialogo, "B_OK")->click();
        EXPECT_FALSE(dialogo.isVisible());
    }
    // The inner block has destroyed the first dialog, so the file is read after it is gone; it
    // holds exactly "[PORTA] LPT2". A new dialog then reads the port back from that file.
    EXPECT_EQ(mirvo::test::readAll(arquivo), QByteArray("[PORTA] LPT2"));
    TF_PortaImpressao7 deNovo(arquivo);
    mostra(deNovo);
    EXPECT_EQ(el<QComboBox>(deNovo, "ComboBox1")->currentText(), QStringLiteral("LPT2"));
}

// GRF fixture: three packages, with package 2 holding two files and linked to layout 7, plus a
// CLAUSULA_IN row under key 99. LPT1 is mapped to a file in the temporary folder so the bytes sent
// can be read back.
class JanelasGrf : public JanelasEtiquetas
{
protected:
    void SetUp() override
    {
        JanelasEtiquetas::SetUp();
        if (IsSkipped())
            return;
        for (const char* sql : {
                 "INSERT INTO MIRVO_PCP.PACOTE_GRF (ID_PACOTE_GRF, DESCRICAO) VALUES (1, 'LOGOTIPO')",
                 "INSERT INTO MIRVO_PCP.PACOTE_GRF (ID_PACOTE_GRF, DESCRICAO) VALUES (2, 'SELOS')",
                 "INSERT INTO MIRVO_PCP.PACOTE_GRF (ID_PACOTE_GRF, DESCRICAO) VALUES (3, 'EXPORTACAO')",
                 "INSERT INTO MIRVO_PCP.ARQUIVOS_GRF (ID_ARQUIVOS_GRF, ID_PACOTE_GRF, NOME_ARQUIVO, ARQUIVO) "
                 "VALUES (21, 2, 'SIF.GRF', '~DGR:SIF.GRF,00002,001,0FF0')",
                 "INSERT INTO MIRVO_PCP.ARQUIVOS_GRF (ID_ARQUIVOS_GRF, ID_PACOTE_GRF, NOME_ARQUIVO, ARQUIVO) "
                 "VALUES (22, 2, 'SIFMI.GRF', '~DGR:SIFMI.GRF,00002,001,F0F0')",
                 "INSERT INTO MIRVO_VEN.LAYOUT_EXP_GRF (ID_LAYOUT_EXP, ID_PACOTE_GRF) VALUES (7, 2)",
                 "INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (99, 7)",
             })
            plant->run(QLatin1String(sql));
        // A failed ASSERT here ends SetUp, and the test body is not run.
        ASSERT_TRUE(pasta.isValid());
        portas.setPort(QStringLiteral("LPT1"), pasta.filePath(QStringLiteral("lpt1.prn")));
    }
    // Lists the check state of column 0 for every row, 1 for checked and 0 otherwise, in row
    // order.
    static QList<int> marcas(QTableWidget& grade)
    {
        QList<int> m;
        for (int r = 0; r < grade.rowCount(); ++r)
            m << (grade.item(r, 0)->checkState() == Qt::Checked ? 1 : 0);
        return m;
    }

    QTemporaryDir pasta;
    PrinterPortMap portas;
};

TEST_P(JanelasGrf, PackagesWindowPreSelectsAndSelects)
{
    TF_ImpressaoGRF7 janela(plant->connection(), portas, pasta.filePath(QStringLiteral("PORT.INI")));
    mostra(janela);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Impressão Etiquetas GRF"));
    auto* grade = el<QTableWidget>(janela, "gridPacotes");
    // Only the second row, package 2, starts checked; that is the package linked to layout 7.
    EXPECT_EQ(marcas(*grade), (QList<int>{0, 1, 0}));
    EXPECT_EQ(grade->item(1, 2)->text(), QStringLiteral("SELOS"));
    EXPECT_EQ(el<QTableWidget>(janela, "gridLayouts")->item(0, 1)->text(),
              QStringLiteral("ETIQUETA CARCAÇA"));
    EXPECT_TRUE(el<QToolButton>(janela, "btnConfirmar")->isEnabled());

    // Invert flips each row, clear unchecks all and select-all checks all.
    el<QToolButton>(janela, "b_InverterSelecao")->click();
    EXPECT_EQ(marcas(*grade), (QList<int>{1, 0, 1}));
    el<QToolButton>(janela, "b_DesmarcarTodos")->click();
    EXPECT_EQ(marcas(*grade), (QList<int>{0, 0, 0}));
    el<QToolButton>(janela, "b_SelecionarTodos")->click();
    EXPECT_EQ(marcas(*grade), (QList<int>{1, 1, 1}));
    // Unchecking the grid cell directly is reflected in pacotes(), so the package list follows the
    // grid.
    grade->item(0, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(janela.pacotes()[0].selecionado, 0);

    // No port file yet.
    el<QToolButton>(janela, "btnConfirmar")->click();
    EXPECT_EQ(operador.texts(), QStringList{QStringLiteral("A porta de impressão não foi selecionada!")});

    // After leaving, no CLAUSULA_IN row with key 99 remains.
    el<QToolButton>(janela, "B_Sair")->click();
    EXPECT_EQ(
        plant->scalar(QStringLiteral("SELECT COUNT(*) FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 99")).toInt(), 0);
}

TEST_P(JanelasGrf, SendWindowShowsStatusesAndMemo)
{
    std::vector<ArquivoGrf> arquivos{
        {1, 21, QStringLiteral("SIF.GRF"), QString(254, u' '), QStringLiteral("SELOS")},
        {1, 22, QStringLiteral("SIFMI.GRF"), QString(254, u' '), QStringLiteral("SELOS")}};
    TF_ImpressaoGRF7_Enviar janela(plant->connection(), portas, arquivos);
    janela.sPorta = QStringLiteral("GENERIC");
    mostra(janela);
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("Selecionar Arquivos"));
    auto* grade = el<QTableWidget>(janela, "grid");
    // The unchecked second row is skipped by the send, so its status stays empty.
    grade->item(1, 0)->setCheckState(Qt::Unchecked);

    // "GENERIC" is refused, so the first file is marked "Falhou" and the memo records the failure
    // with the port and the file name.
    el<QToolButton>(janela, "btnConfirmar")->click();
    EXPECT_EQ(grade->item(0, 4)->text(), QStringLiteral("Falhou"));
    EXPECT_EQ(grade->item(1, 4)->text(), QString());
    EXPECT_EQ(el<QPlainTextEdit>(janela, "Memo1")->toPlainText(),
              QStringLiteral("FALHA: Porta inválida! (GENERIC). Arquivo SIF.GRF"));

    operador.clear();
    // A second send with LPT1 replaces the memo text rather than appending to it. The sent row is
    // unchecked afterwards, and the printer file holds exactly the ARQUIVO text of file 21.
    janela.sPorta = QStringLiteral("LPT1");
    el<QToolButton>(janela, "btnConfirmar")->click();
    EXPECT_EQ(grade->item(0, 4)->text(), QStringLiteral("Enviado com sucesso!"));
    EXPECT_EQ(grade->item(0, 0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(el<QPlainTextEdit>(janela, "Memo1")->toPlainText(),
              QStringLiteral("SUCESSO: Arquivo SIF.GRF OK!"));
    EXPECT_EQ(operador.texts(), QStringList{QStringLiteral("Procedimento de Envio concluído!")});
    EXPECT_EQ(mirvo::test::readAll(pasta.filePath(QStringLiteral("lpt1.prn"))),
              QByteArray("~DGR:SIF.GRF,00002,001,0FF0"));
}

TEST_P(JanelasGrf, SendWindowShowsEachFileBeforeTheNextGoes)
{
    // One scenario: the port, the memo, status and messages expected after the first file, and the
    // memo and summary box expected at the end.
    struct Caso
    {
        std::string nome;
        QString porta;
        QString memoNoMeio;
        QStringList mensagensNoMeio;
        QString statusPrimeiro;
        QString memoFinal;
        QString caixaFinal;
    };
    // With LPT1 both files succeed. With "GENERIC" each file fails with its own port message, and
    // the summary reports failures.
    const std::vector<Caso> casos{
        {"sent",
         QStringLiteral("LPT1"),
         QStringLiteral("SUCESSO: Arquivo SIF.GRF OK!"),
         {},
         QStringLiteral("Enviado com sucesso!"),
         QStringLiteral("SUCESSO: Arquivo SIF.GRF OK!\nSUCESSO: Arquivo SIFMI.GRF OK!"),
         QStringLiteral("Procedimento de Envio concluído!")},
        {"refused",
         QStringLiteral("GENERIC"),
         QStringLiteral("FALHA: Porta inválida! (GENERIC). Arquivo SIF.GRF"),
         {QStringLiteral("Porta inválida! (GENERIC)")},
         QStringLiteral("Falhou"),
         QStringLiteral("FALHA: Porta inválida! (GENERIC). Arquivo SIF.GRF\n"
                        "FALHA: Porta inválida! (GENERIC). Arquivo SIFMI.GRF"),
         QStringLiteral("Procedimento de Envio concluído com falhas, verifique e tente novamente!")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        operador.clear();
        std::vector<ArquivoGrf> arquivos{
            {1, 21, QStringLiteral("SIF.GRF"), QString(254, u' '), QStringLiteral("SELOS")},
            {1, 22, QStringLiteral("SIFMI.GRF"), QString(254, u' '), QStringLiteral("SELOS")}};
        TF_ImpressaoGRF7_Enviar janela(plant->connection(), portas, arquivos);
        janela.sPorta = c.porta;
        mostra(janela);
        auto* grade = el<QTableWidget>(janela, "grid");
        auto* memo = el<QPlainTextEdit>(janela, "Memo1");
        auto* enviar = el<QToolButton>(janela, "btnConfirmar");

        // A zero timer runs at the first turn of the event loop: between the two files when the window
        // lets itself repaint, only after the whole loop when it does not.
        bool noMeio = false;
        QString memoNoMeio;
        QStringList statusNoMeio;
        QStringList mensagensNoMeio;
        QByteArray impressoraNoMeio;
        bool enviarLiberado = true;
        // The timer fires between the two files only if the window processes events after each
        // one. It then captures the state after the first file alone: memo, both statuses,
        // messages so far, printer bytes and whether the button is enabled.
        QTimer::singleShot(0, &janela, [&] {
            noMeio = true;
            memoNoMeio = memo->toPlainText();
            statusNoMeio = QStringList{grade->item(0, 4)->text(), grade->item(1, 4)->text()};
            mensagensNoMeio = operador.texts();
            impressoraNoMeio = mirvo::test::readAll(pasta.filePath(QStringLiteral("lpt1.prn")));
            enviarLiberado = enviar->isEnabled();
        });
        enviar->click();

        // Fails if the timer never ran during the send, which means the window did not repaint
        // between files.
        ASSERT_TRUE(noMeio);
        EXPECT_EQ(memoNoMeio, c.memoNoMeio);
        EXPECT_EQ(statusNoMeio, (QStringList{c.statusPrimeiro, QString()}));
        EXPECT_EQ(mensagensNoMeio, c.mensagensNoMeio);
        // The send button is disabled while sending, so a second click cannot start another round.
        EXPECT_FALSE(enviarLiberado);
        if (c.porta == QLatin1String("LPT1")) {
            EXPECT_EQ(impressoraNoMeio, QByteArray("~DGR:SIF.GRF,00002,001,0FF0"));
        }

        EXPECT_EQ(memo->toPlainText(), c.memoFinal);
        EXPECT_EQ(grade->item(1, 4)->text(), c.statusPrimeiro);
        // Each refused file shows its port message once, so the failing case has it twice before
        // the summary; the successful case has only the summary.
        EXPECT_EQ(operador.texts(), c.mensagensNoMeio + c.mensagensNoMeio + QStringList{c.caixaFinal});
        // At the end the button is enabled again and the current row goes back to the first file.
        EXPECT_TRUE(enviar->isEnabled());
        EXPECT_EQ(grade->currentRow(), 0);
    }
}

} // namespace

// Creates the engine instances for each parameterized fixture; the port-dialog TESTs above need
// none.
MIRVO_INSTANTIATE_FOR_ENGINES(JanelasEtiquetas);
MIRVO_INSTANTIATE_FOR_ENGINES(JanelaSegundaVia);
MIRVO_INSTANTIATE_FOR_ENGINES(JanelasGrf);
