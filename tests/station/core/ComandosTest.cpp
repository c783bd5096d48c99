// The command interpreter's decisions, the key collector, the badge field's filter and the typing-reader
// tick, as plain functions; the date dialog's answer and select by key on a plant.
#include "NucleoPlanta.h"

#include "host/SharedRoutines.h"
#include "station/core/ComandosEstacao.h"

#include <string>
#include <vector>

using mirvo::station::coletaTecla;
using mirvo::station::EstadoComandos;
using mirvo::station::Passo;
using mirvo::station::SegundaEtapa;
using mirvo::test::nucleo::kRelogio;
using mirvo::test::nucleo::NucleoTeste;
using Acao = SegundaEtapa::Acao;

namespace {

// Fixture for the engine-parameterised tests below; they use its nucleo() and ajusta(), and the
// MIRVO_INSTANTIATE_FOR_ENGINES at the end of the namespace runs each of them once per engine.
class Comandos : public NucleoTeste
{
};

// Table of collected codes run through primeiraEtapa, which returns a step and the code left for
// the next stage. Commands with a parameter (F6, F7, F10, F11) leave only what follows the
// command, so "XF612" leaves "12". F8 leaves nothing. A code that yields no step, whether
// disabled, unknown, too long or empty, comes back whole. "#ALTU" shows that the first character
// is not checked.
TEST_P(Comandos, FirstStageOfCommandCodes)
{
    // nome labels the trace, codigo is the input, estado holds the window's flags, and passo and
    // resto are the expected step and leftover code.
    struct Caso
    {
        std::string nome;
        QString codigo;
        EstadoComandos estado;
        Passo passo;
        QString resto;
    };
    // A default EstadoComandos is the normal window. The table shows that it allows manual entry,
    // printing, saving and species focus, and has the age panel off, since "XF107" gives no step
    // under it.
    EstadoComandos normal;
    EstadoComandos desabilitado;
    // A chained assignment turns all three enables off at once. Together with especieFocavel this
    // state cancels XF2, XF9 and XF5, while the other commands still resolve.
    desabilitado.manualHabilitado = desabilitado.impressaoHabilitada = desabilitado.gravaHabilitado = false;
    desabilitado.especieFocavel = false;
    EstadoComandos comIdade;
    comIdade.painelIdade = true;
    const std::vector<Caso> casos{
        {"reader setup", "XALTC", normal, Passo::BotaoPorta, "XALTC"},
        {"last label, any prefix", "#ALTU", normal, Passo::UltimaEtiqueta, "#ALTU"},
        {"blank label", "XALTB", normal, Passo::EtiquetaBranco, "XALTB"},
        {"second copy", "XALTV", normal, Passo::SegundaVia, "XALTV"},
        {"manual", "XF2", normal, Passo::AlternaManual, "XF2"},
        {"manual disabled", "XF2", desabilitado, Passo::Nenhum, "XF2"},
        {"automatic printing", "XF4", normal, Passo::AlternaImpressao, "XF4"},
        {"save", "XF9", normal, Passo::Grava, "XF9"},
        {"save disabled", "XF9", desabilitado, Passo::Nenhum, "XF9"},
        {"species, gender not chosen here", "XF5", normal, Passo::Especie, "XF5"},
        {"species not focusable", "XF5", desabilitado, Passo::Nenhum, "XF5"},
        {"destination keeps the key", "XF612", normal, Passo::Destino, "12"},
        {"carcass typification", "XF73", normal, Passo::TipificacaoCarcaca, "3"},
        {"quality", "XF8", normal, Passo::Qualidade, ""},
        {"F10 without the age panel", "XF107", normal, Passo::Nenhum, "XF107"},
        {"F10 with the age panel", "XF107", comIdade, Passo::Idade, "7"},
        {"F11 with addressing", "XF114", normal, Passo::Endereco, "4"},
        {"F12 is not a first-stage command", "XF12-AB", normal, Passo::Nenhum, "XF12-AB"},
        {"unknown", "XZZZZ", normal, Passo::Nenhum, "XZZZZ"},
        {"over-long", QStringLiteral("X") + QString(4000, QLatin1Char('Q')), normal, Passo::Nenhum,
         QStringLiteral("X") + QString(4000, QLatin1Char('Q'))},
        {"empty", "", normal, Passo::Nenhum, ""},
    };
    // SCOPED_TRACE puts the case name on every failure inside this iteration.
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const mirvo::station::PrimeiraEtapa etapa =
            mirvo::station::primeiraEtapa(caso.codigo, caso.estado, nucleo());
        EXPECT_EQ(etapa.passo, caso.passo);
        EXPECT_EQ(etapa.codigo, caso.resto);
    }
    // F11 only where the plant addresses here.
    ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET UTILIZA_END_CLASS_FINAL = 0"));
    // The table gave Endereco for this same code under the plant's default parameters, so after
    // ajusta the F11 result follows the addressing parameter.
    EXPECT_EQ(mirvo::station::primeiraEtapa(QStringLiteral("XF114"), normal, nucleo()).passo, Passo::Nenhum);
    // With the gender chosen here, a closed species chooser drops the command from the code.
    ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET INFORMA_GENERO_PRIMEIRO_PONTO = 1, "
                          "CONFIRMAR_GENERO_CLAS_FINAL = 1"));
    // Normal state has especieAberta false, so the "XF5" part is dropped and only the digit after
    // it is left.
    EXPECT_EQ(mirvo::station::primeiraEtapa(QStringLiteral("XF52"), normal, nucleo()).codigo,
              QStringLiteral("2"));
    // An open chooser keeps the whole code, so the second stage still sees the command.
    EstadoComandos aberta;
    aberta.especieAberta = true;
    EXPECT_EQ(mirvo::station::primeiraEtapa(QStringLiteral("XF52"), aberta, nucleo()).codigo,
              QStringLiteral("XF52"));
}

// Same decisions reached through passoDaTecla from a key and its modifiers. After that, every
// entry of comandosEstacao is checked against both mappers, so the help list and the interpreter
// cannot drift apart.
TEST_P(Comandos, FunctionKeysAndTheirConditions)
{
    struct Caso
    {
        const char* nome;
        int tecla;
        Qt::KeyboardModifiers mods;
        EstadoComandos estado;
        Passo passo;
    };
    EstadoComandos normal;
    EstadoComandos paineis;
    // Both panels on, so F10, F12 and Alt+F12 resolve. The help-list loop uses this state so that
    // every listed command is reachable.
    paineis.painelIdade = paineis.painelOcorrencias = true;
    EstadoComandos semCracha;
    semCracha.crachaFocavel = false;
    const Caso casos[] = {
        {"F2", Qt::Key_F2, Qt::NoModifier, normal, Passo::AlternaManual},
        {"F3", Qt::Key_F3, Qt::NoModifier, normal, Passo::FocoCracha},
        {"F3 without the badge field", Qt::Key_F3, Qt::NoModifier, semCracha, Passo::Nenhum},
        {"Shift+F9 still saves", Qt::Key_F9, Qt::ShiftModifier, normal, Passo::Grava},
        {"F10 without the age panel", Qt::Key_F10, Qt::NoModifier, normal, Passo::Nenhum},
        {"F10 with it", Qt::Key_F10, Qt::NoModifier, paineis, Passo::Idade},
        {"F11 with addressing", Qt::Key_F11, Qt::NoModifier, normal, Passo::Endereco},
        {"F12 without the occurrence panel", Qt::Key_F12, Qt::NoModifier, normal, Passo::Nenhum},
        {"F12", Qt::Key_F12, Qt::NoModifier, paineis, Passo::FocoBanda},
        {"Alt+F12", Qt::Key_F12, Qt::AltModifier, paineis, Passo::FocoOcorrencia},
        {"Ctrl+Shift+D", Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, normal, Passo::DataAbate},
        {"Ctrl+D", Qt::Key_D, Qt::ControlModifier, normal, Passo::Nenhum},
        {"D", Qt::Key_D, Qt::NoModifier, normal, Passo::Nenhum},
        {"F1", Qt::Key_F1, Qt::NoModifier, normal, Passo::Ajuda},
        {"Ctrl+P", Qt::Key_P, Qt::ControlModifier, normal, Passo::PreviaEtiquetas},
        {"P", Qt::Key_P, Qt::NoModifier, normal, Passo::Nenhum},
    };
    // Modifiers matter only where the table says so: Shift+F9 still saves, but D needs both Ctrl
    // and Shift, and P needs Ctrl.
    for (const Caso& c : casos)
        EXPECT_EQ(mirvo::station::passoDaTecla(c.tecla, c.mods, c.estado, nucleo()), c.passo) << c.nome;

    // Every key and every code the help lists does what it says.
    for (const mirvo::station::DefinicaoComando& d : mirvo::station::comandosEstacao()) {
        SCOPED_TRACE(d.descricao.toStdString());
        EXPECT_FALSE(d.descricao.isEmpty());
        // Each definition must have a key, a code, or both; one with neither could not be checked.
        EXPECT_TRUE(d.tecla != 0 || !d.codigo.isEmpty());
        if (d.tecla != 0) {
            // Only definitions with a key go through passoDaTecla, using the all-panels state.
            EXPECT_EQ(mirvo::station::passoDaTecla(d.tecla, d.modificadores, paineis, nucleo()), d.passo);
        }
        if (!d.codigo.isEmpty()) {
            // Listed codes carry no leading X, so one is prefixed here the way the collector
            // delivers them.
            EXPECT_EQ(mirvo::station::primeiraEtapa(QStringLiteral("X") + d.codigo, paineis, nucleo()).passo,
                      d.passo);
        }
    }
}

// segundaEtapa needs no nucleus: it turns the leftover code and the state into an action and a
// value. The cases show that surrounding spaces and a trailing CR/LF are ignored. Removal mode
// changes only when the state differs from what is asked. Anything unmatched falls back to select
// by key with every X removed, e.g. "XAXBX\r\n" gives "AB".
TEST(ComandosSegundaEtapa, OccurrencesBandsBadgeAndSelectByKey)
{
    struct Caso
    {
        std::string nome;
        QString codigo;
        EstadoComandos estado;
        Acao acao;
        QString valor;
    };
    EstadoComandos painel;
    // exclusao copies painel and adds only the removal flag, so the two states differ in that one
    // field.
    painel.painelOcorrencias = painel.bandaFocavel = painel.ocorrenciaFocavel = true;
    EstadoComandos exclusao = painel;
    exclusao.modoExclusao = true;
    EstadoComandos semPainel;
    EstadoComandos semCracha;
    semCracha.crachaFocavel = false;
    const std::vector<Caso> casos{
        {"removal mode on", "XF12-EX", painel, Acao::AtivaExclusao, ""},
        {"removal mode already on", "XF12-EX", exclusao, Acao::Nenhuma, ""},
        {"removal mode without the panel", "XF12-EX", semPainel, Acao::Nenhuma, ""},
        {"removal mode off", " XF12-C-EX ", exclusao, Acao::DesativaExclusao, ""},
        {"removal off when it is off", "XF12-C-EX", painel, Acao::Nenhuma, ""},
        {"band AB", "XF12-AB", painel, Acao::FocoBanda, "AB"},
        {"band Z (the window picks A)", "XF12-Z", painel, Acao::FocoBanda, "Z"},
        {"band without the panel", "XF12-B", semPainel, Acao::Nenhuma, ""},
        {"occurrence", "XALT+F12-HEM01\r\n", painel, Acao::AdicionaOcorrencia, "HEM01"},
        {"occurrence without the panel", "XALT+F12-HEM01", semPainel, Acao::Nenhuma, ""},
        {"badge field", "XF3", painel, Acao::FocoCracha, ""},
        {"badge field that cannot take the focus", "XF3", semCracha, Acao::SelecionaPorChave, "F3"},
        {"key left by the first stage", "12", painel, Acao::SelecionaPorChave, "12"},
        {"every X goes", "XAXBX\r\n", painel, Acao::SelecionaPorChave, "AB"},
        {"unknown", "XZZZZ", painel, Acao::SelecionaPorChave, "ZZZZ"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The call sees only the code and the state; the plant plays no part at this stage.
        const SegundaEtapa etapa = mirvo::station::segundaEtapa(caso.codigo, caso.estado);
        EXPECT_EQ(etapa.acao, caso.acao);
        EXPECT_EQ(etapa.valor, caso.valor);
    }
}

// coletaTecla carries the collector string from one keystroke to the next, so the rows run in
// order and each one depends on what the row before left in coletor.
TEST(ColetorComando, AnXStartsACodeThatEnterRuns)
{
    QString coletor;
    // This local Passo hides mirvo::station::Passo, brought in at the top, for the rest of this
    // test.
    struct Passo
    {
        QChar caractere;
        bool enter;
        bool consumida;
        QString comando; // empty: none
        // Set when a key outside a code should move the focus to the badge field.
        bool focaCracha;
        QString coletorDepois;
    };
    // Trace: '5' with an empty collector is not taken but asks for the badge field; 'x' starts
    // "x"; 'X' replaces it, since "x" does not begin with an upper-case X. The code then grows to
    // "Xf6X", and Enter returns it upper-cased as "XF6X" and empties the collector.
    const std::vector<Passo> passos{
        {QLatin1Char('5'), false, false, {}, true, ""},  // a digit elsewhere moves to the badge field
        {QLatin1Char('a'), false, false, {}, false, ""}, // other keys go on
        {QLatin1Char('x'), false, true, {}, false, "x"}, // a lower-case x starts a code too
        {QLatin1Char('X'), false, true, {}, false, "X"}, // and an X restarts one not beginning with X
        {QLatin1Char('f'), false, true, {}, false, "Xf"},
        {QLatin1Char('6'), false, true, {}, false, "Xf6"},
        {QLatin1Char('X'), false, true, {}, false, "Xf6X"}, // inside a code an X is just a character
        {QLatin1Char('\r'), true, true, "XF6X", false, ""},
        {QLatin1Char('\r'), true, false, {}, false, ""}, // Enter without a code goes on
    };
    for (const Passo& p : passos) {
        // The trace shows the character itself, which for '\r' is a control character.
        SCOPED_TRACE(std::string(1, p.caractere.toLatin1()));
        const mirvo::station::TeclaColetada t = coletaTecla(coletor, p.caractere, p.enter);
        EXPECT_EQ(t.consumida, p.consumida);
        // value_or lets an absent command compare equal to the rows' empty QString.
        EXPECT_EQ(t.comando.value_or(QString()), p.comando);
        EXPECT_EQ(t.focaCracha, p.focaCracha);
        EXPECT_EQ(coletor, p.coletorDepois);
    }
}

// Outside a code only digits, A and B (a and b are upper-cased), backspace and the clipboard
// control characters pass; every other character gives an empty optional.
TEST(FiltroCracha, DigitsABAndClipboardKeysPass)
{
    using mirvo::station::filtraTeclaCracha;
    for (const char c : {'0', '9', 'A', 'B', '\b', '\x03', '\x18', '\x16'})
        EXPECT_EQ(filtraTeclaCracha(QLatin1Char(c), false), QChar(QLatin1Char(c))) << int(c);
    EXPECT_EQ(filtraTeclaCracha(QLatin1Char('a'), false), QChar(QLatin1Char('A')));
    EXPECT_EQ(filtraTeclaCracha(QLatin1Char('b'), false), QChar(QLatin1Char('B')));
    for (const char c : {'C', 'x', '.', ' ', '-', '\0'})
        EXPECT_FALSE(filtraTeclaCracha(QLatin1Char(c), false).has_value()) << int(c);
    // While a command code is collected every character passes.
    EXPECT_EQ(filtraTeclaCracha(QLatin1Char('-'), true), QChar(QLatin1Char('-')));
}

// tickLeitorTeclado(manual, nucleo) reports whether to wipe the field and whether to stop the
// timer. The default plant wipes and stops. Manual entry does neither. Gender confirmation 1 or 2
// stops without wiping. Reader type 'S' does neither.
TEST_P(Comandos, TypingReaderTickWipesOnlyATypingReadersFieldWithoutGenderConfirmation)
{
    using mirvo::station::tickLeitorTeclado;
    // The plant's reader types into the field ("L").
    auto tick = tickLeitorTeclado(false, nucleo());
    EXPECT_TRUE(tick.limpaCampo);
    EXPECT_TRUE(tick.para);
    tick = tickLeitorTeclado(true, nucleo());
    EXPECT_FALSE(tick.limpaCampo);
    EXPECT_FALSE(tick.para) << "with manual entry the timer keeps running";
    for (const int confirmar : {1, 2}) {
        ajusta(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET CONFIRMAR_GENERO_CLAS_FINAL = %1")
                   .arg(confirmar));
        tick = tickLeitorTeclado(false, nucleo());
        EXPECT_FALSE(tick.limpaCampo) << confirmar;
        EXPECT_TRUE(tick.para) << confirmar;
    }
    // The gender confirmation is still 2 from the loop's last pass when the reader type changes.
    ajusta(QStringLiteral("UPDATE MIRVO_PCP.PARAMETRO_BALANCA SET TIPO_LEITOR = 'S'"));
    tick = tickLeitorTeclado(false, nucleo());
    EXPECT_FALSE(tick.limpaCampo);
    EXPECT_FALSE(tick.para);
}

// dataAbateDigitada trims the answer and reads day/month/year. A two-digit year from 00 to 49
// lands in the 2000s and one from 50 to 99 in the 1900s. A date that does not exist, such as
// "29/02/25" (2025 is not a leap year), or text that is not a date gives kRelogio, the fixed
// clock.
TEST_P(Comandos, TheDateDialogsAnswer)
{
    using mirvo::station::dataAbateDigitada;
    // An answer that is no date gives the server's date and time.
    const struct
    {
        const char* resposta;
        // Valid answers are expected at midnight of that day.
        QDateTime esperada;
    } casos[] = {
        {" 03/12/2025 ", QDate(2025, 12, 3).startOfDay()},
        {"3/2/2025", QDate(2025, 2, 3).startOfDay()},
        {"05/12/25", QDate(2025, 12, 5).startOfDay()},
        {"5/1/00", QDate(2000, 1, 5).startOfDay()},
        {"29/02/00", QDate(2000, 2, 29).startOfDay()},
        {"31/12/49", QDate(2049, 12, 31).startOfDay()},
        {"01/01/50", QDate(1950, 1, 1).startOfDay()},
        {"05/12/99", QDate(1999, 12, 5).startOfDay()},
        {"29/02/25", kRelogio},
        {"31/02/2025", kRelogio},
        {"ontem", kRelogio},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.resposta);
        EXPECT_EQ(dataAbateDigitada(QString::fromLatin1(caso.resposta), nucleo()), caso.esperada);
    }
    // A blank answer gives no value at all, unlike text that is not a date, which falls back to
    // the clock.
    EXPECT_FALSE(dataAbateDigitada(QStringLiteral("   "), nucleo()).has_value());
}

// selecionaPorChave returns true and moves the cursor on a match. On a miss it returns false and
// leaves the cursor where it was.
TEST_P(Comandos, SelectByKeyMovesToTheFirstKeyBeginningWithTheCode)
{
    mirvo::db::CachedDataSet& destinos = nucleo().dados.cds_Tipificacao;
    destinos.open();
    // At least two rows are needed so that going from the first row to the last is a real move.
    ASSERT_GE(destinos.recordCount(), 2);
    destinos.last();
    const QVariant ultimo = destinos.value(QStringLiteral("ID_TIPIFICACAO_GADO"));
    destinos.first();
    // The cursor is on the first row, so success can only show up as a move to the last row.
    EXPECT_TRUE(mirvo::station::selecionaPorChave(destinos, QStringLiteral("ID_TIPIFICACAO_GADO"),
                                                  ultimo.toString()));
    EXPECT_EQ(destinos.value(QStringLiteral("ID_TIPIFICACAO_GADO")), ultimo);
    // "ZZ" is taken to begin no key in this list; the cursor must stay on the last row.
    EXPECT_FALSE(mirvo::station::selecionaPorChave(destinos, QStringLiteral("ID_TIPIFICACAO_GADO"),
                                                   QStringLiteral("ZZ")));
    EXPECT_EQ(destinos.value(QStringLiteral("ID_TIPIFICACAO_GADO")), ultimo) << "the current row stays";
}

// Runs every TEST_P of Comandos once per supported engine.
MIRVO_INSTANTIATE_FOR_ENGINES(Comandos);

} // namespace
