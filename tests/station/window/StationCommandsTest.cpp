// The window's wiring of identification and commands: a packet, a key or a timer tick reaches the right
// call, and the right elements show, hide or take the focus.
#include "StationFixture.h"

#include "host/ComDataPacket.h"
#include "host/ComPort.h"
#include "host/HostTestSupport.h"
#include "station/core/ComandosEstacao.h"
#include "support/PseudoTerminal.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using mirvo::host::ScriptedOperatorInteraction;
using mirvo::test::el;
using mirvo::test::StationFixture;
using mirvo::test::TestEngine;
using Form = ScriptedOperatorInteraction::Form;

namespace {

// Drives a timer as its interval passing would.
void dispara(QTimer* timer)
{
    // A failing ASSERT here leaves only this helper; the calling test carries on.
    ASSERT_TRUE(timer->isActive());
    // Emitting timeout directly runs the connected slots at once, without waiting for the interval
    // to pass.
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

class StationCommands : public testing::Test
{
protected:
    // Only the clock is fixed here, so each test can still set f.options before abre builds the
    // plant.
    StationCommands() { f.clock = QDateTime(QDate(2025, 12, 5), QTime(10, 30)); }
    // Builds the plant with the options the test set, then opens the window.
    mirvo::station::TF_ClassificacaoFinal& abre()
    {
        f.build();
        auto& w = f.open();
        // Counters stand in for the save and the label entry points, so the tests count calls to
        // them.
        w.GravaClassificacao = [this] { ++gravacoes; };
        w.UltimaEtiqueta = [this] { ++ultimas; };
        w.activateWindow();
        // Key clicks go to the focus widget, and that needs the window to be active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }
    QLineEdit* cracha() { return el<QLineEdit>(f.window(), "EditCracha"); }
    QString crachaAberto()
    {
        const auto& registro = f.window().nucleo().dados.cds_Registro;
        // A closed or empty record set gives an empty string, so "nothing opened" compares equal
        // to QString().
        return registro.isActive() && !registro.isEmpty()
                   ? registro.value(QStringLiteral("CRACHA")).toString()
                   : QString();
    }
    void tecla(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* alvo = QApplication::focusWidget() ? QApplication::focusWidget() : &f.window();
        QTest::keyClick(alvo, key, mods);
    }
    void digita(const QString& texto)
    {
        for (const QChar c : texto) {
            // Focus is read again before each character, because a command code can move the focus
            // partway through a string.
            QWidget* alvo = QApplication::focusWidget() ? QApplication::focusWidget() : &f.window();
            QTest::keyClicks(alvo, QString(c));
        }
    }

    StationFixture f{TestEngine::SQLite};
    int gravacoes = 0;
    int ultimas = 0;
};

TEST_F(StationCommands, ABurstOfTypedKeysIdentifiesAndSlowTypingIsWiped)
{
    f.options.confirmGender = false;
    auto& w = abre();
    QTimer* timer = el<QTimer>(w, "TimerLeitorUSB");
    ASSERT_TRUE(cracha()->hasFocus());
    EXPECT_FALSE(timer->isActive());

    // A reader delivers the code and Enter within 680 ms: the timer has not fired.
    digita(QStringLiteral("001205122025a"));
    EXPECT_EQ(cracha()->text(), QStringLiteral("001205122025A")) << "lower case shows upper";
    EXPECT_TRUE(timer->isActive());
    tecla(Qt::Key_Return);
    // The reader's code and Enter opened a record and set the band from the trailing letter.
    EXPECT_EQ(crachaAberto(), QStringLiteral("0012/12"));
    EXPECT_EQ(w.nucleo().estado.vBanda, QStringLiteral("A"));
    EXPECT_EQ(gravacoes, 1) << "automatic printing without gender confirmation saves at once";
    // One tick after the code was consumed leaves the timer stopped.
    dispara(timer);
    EXPECT_FALSE(timer->isActive());

    // The same keys typed over two seconds: the tick 680 ms after the first key wipes what came so far.
    w.nucleo().dados.cds_Registro.close();
    cracha()->clear();
    digita(QStringLiteral("00"));
    // The tick wipes the "00" typed so far.
    dispara(timer);
    EXPECT_EQ(cracha()->text(), QString());
    EXPECT_FALSE(timer->isActive());
    digita(QStringLiteral("13"));
    EXPECT_TRUE(timer->isActive()) << "the next key starts it again";
    // Each pair is wiped by its own tick, so Return finds an empty field, opens nothing and saves
    // nothing more.
    dispara(timer);
    digita(QStringLiteral("05"));
    dispara(timer);
    tecla(Qt::Key_Return);
    EXPECT_EQ(crachaAberto(), QString());
    EXPECT_EQ(gravacoes, 1);
}

TEST_F(StationCommands, TheBadgeFieldDropsOtherCharactersAndANonNumberShowsTheConversionError)
{
    f.options.confirmGender = true; // no save, no wiping
    auto& w = abre();
    digita(QStringLiteral("12.c-"));
    EXPECT_EQ(cracha()->text(), QStringLiteral("12"));
    // setText bypasses the keystroke filter, so letters reach the conversion when Return is
    // pressed.
    cracha()->setText(QStringLiteral("AB12"));
    tecla(Qt::Key_Return);
    ASSERT_EQ(f.operador().shown().size(), 1u);
    EXPECT_EQ(f.operador().shown()[0].text, QStringLiteral("'AB12' não é um valor inteiro válido"));
    // A failed conversion leaves the record set closed.
    EXPECT_FALSE(w.nucleo().dados.cds_Registro.isActive());
}

TEST_F(StationCommands, FunctionKeys)
{
    f.options.confirmGender = true;
    auto& w = abre();
    auto* impressao = el<QCheckBox>(w, "CheckBoxEtiqueta");
    // F4 twice: off, then on; each change shows the gender-confirmation notice.
    tecla(Qt::Key_F4);
    EXPECT_FALSE(impressao->isChecked());
    tecla(Qt::Key_F4);
    EXPECT_TRUE(impressao->isChecked());
    // Each F4 shows one notice; the second one is checked.
    ASSERT_EQ(f.operador().shown().size(), 2u);
    EXPECT_EQ(
        f.operador().shown()[1].text,
        QStringLiteral("Atenção Confimar Gênero na classificação está ativo é necessário bipar e etiqueta, "
                       "confirmar o gênero e acionar o F9"));
    EXPECT_EQ(f.operador().shown()[1].form, Form::AutoClosing);

    // Automatic printing off: a shown chooser counts as open, F6 closes it onto its display; F6 again opens
    // it with its list and hides the other choosers.
    tecla(Qt::Key_F4);
    auto* destino = el<mirvo::ui::TDBLookupComboBox>(w, "DBLookupComboBox2");
    ASSERT_TRUE(destino->isVisible());
    tecla(Qt::Key_F6);
    EXPECT_FALSE(destino->isVisible());
    EXPECT_TRUE(el<QWidget>(w, "DBEditTipificacao")->hasFocus());
    tecla(Qt::Key_F6);
    EXPECT_TRUE(destino->isVisible());
    EXPECT_TRUE(destino->hasFocus());
    // Opening the chooser opens the data set behind its list.
    EXPECT_TRUE(w.nucleo().dados.cds_Tipificacao.isActive());
    EXPECT_FALSE(el<QWidget>(w, "DBLookupComboBox3")->isVisible());
    EXPECT_FALSE(el<QWidget>(w, "DBLookupComboBox1")->isVisible());

    // F9 presses the save button; F3 returns to the badge field.
    tecla(Qt::Key_F9);
    // The save entry point is counted once, through the button.
    EXPECT_EQ(gravacoes, 1);
    tecla(Qt::Key_F3);
    EXPECT_TRUE(cracha()->hasFocus());
}

TEST_F(StationCommands, F1ShowsTheKeysAndCodesFromTheKeyHandlersTable)
{
    auto& w = abre();
    tecla(Qt::Key_F1);
    auto* ajuda = w.findChild<QDialog*>(QStringLiteral("AjudaTeclas"));
    ASSERT_NE(ajuda, nullptr);
    EXPECT_TRUE(ajuda->isVisible());
    auto* tabela = el<QTableWidget>(*ajuda, "tabelaTeclas");
    const auto& comandos = mirvo::station::comandosEstacao();
    // One table row per command entry, so the rows and the command list have the same count.
    ASSERT_EQ(tabela->rowCount(), static_cast<int>(comandos.size()));
    QStringList linhas;
    for (int i = 0; i < tabela->rowCount(); ++i)
        linhas << tabela->item(i, 0)->text() + QLatin1Char('|') + tabela->item(i, 1)->text() +
                      QLatin1Char('|') + tabela->item(i, 2)->text();
    EXPECT_TRUE(linhas.contains(QStringLiteral("F9|XF9|Grava a classificação e imprime")))
        << linhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(linhas.contains(QStringLiteral("|XALTU|Imprime de novo a última etiqueta")));
    EXPECT_TRUE(linhas.contains(QStringLiteral("Ctrl+Shift+D||Muda a data de abate")));
    EXPECT_GE(tabela->font().pixelSize(), 20) << "read from the line";

    // Closing it gives the keys back to the window.
    QTest::keyClick(ajuda, Qt::Key_Escape);
    // Polls until the window has no AjudaTeclas child, instead of checking right after Escape.
    EXPECT_TRUE(
        QTest::qWaitFor([&w] { return w.findChild<QDialog*>(QStringLiteral("AjudaTeclas")) == nullptr; }));
    tecla(Qt::Key_F9);
    // Reaching one save shows that F9 went to the window after the dialog closed.
    EXPECT_EQ(gravacoes, 1);
}

TEST_F(StationCommands, KeysThatDependOnThePlant)
{
    // With automaticQuality 2, F8 leaves the focus on the badge field. With agePanel off, F10
    // hides the age chooser and returns the focus.
    f.options.automaticQuality = 2;
    f.options.agePanel = false;
    auto& w = abre();
    tecla(Qt::Key_F8);
    EXPECT_TRUE(cracha()->hasFocus()) << "the grading service chooses the quality";
    tecla(Qt::Key_F10);
    EXPECT_FALSE(el<QWidget>(w, "cmbIdade")->isVisible());
    EXPECT_TRUE(cracha()->hasFocus());
    tecla(Qt::Key_F7);
    EXPECT_TRUE(el<QWidget>(w, "DBLookupComboBox4")->hasFocus());
}

TEST_F(StationCommands, CommandCodesFromATypingReader)
{
    f.options.confirmGender = true;
    auto& w = abre();
    // X, F6, a destination id and Enter: the destination chooser opens on that destination.
    const QVariant destino =
        f.scalar(QStringLiteral("SELECT MAX(ID_TIPIFICACAO_GADO) FROM MIRVO_PEC.TIPIFICACAO_GADO "
                                "WHERE ATIVO = 1"));
    digita(QStringLiteral("XF6") + destino.toString());
    EXPECT_EQ(cracha()->text(), QString()) << "a command code never reaches the badge field";
    tecla(Qt::Key_Return);
    auto* escolha = el<mirvo::ui::TDBLookupComboBox>(w, "DBLookupComboBox2");
    EXPECT_TRUE(escolha->isVisible());
    EXPECT_EQ(escolha->KeyValue().toLongLong(), destino.toLongLong());
    // The reader's buffer is emptied once the command has run.
    EXPECT_EQ(w.nucleo().estado.vCodigoBarraUSB, QString());

    // X, F12-AB and Enter select band AB; F12-Z selects A.
    digita(QStringLiteral("XF12-AB"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(el<QComboBox>(w, "cmbBanda")->currentText(), QStringLiteral("AB"));
    EXPECT_EQ(w.nucleo().estado.banda, QStringLiteral("AB"));
    digita(QStringLiteral("XF12-Z"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(w.nucleo().estado.banda, QStringLiteral("A"));

    // An occurrence code that is not in the list.
    f.operador().clear();
    digita(QStringLiteral("XALT+F12-NAOHA"));
    tecla(Qt::Key_Return);
    ASSERT_EQ(f.operador().shown().size(), 1u);
    EXPECT_EQ(f.operador().shown()[0].text,
              QStringLiteral("Atenção! Código Ocorrência não localizado. Por vafor verifique."));
    // This notice uses size 10, whereas the permission notice below uses 18.
    EXPECT_EQ(f.operador().shown()[0].fontSize, 10);

    // The label command reaches its entry point; removal mode goes on and off.
    digita(QStringLiteral("XALTU"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(ultimas, 1);
    digita(QStringLiteral("XF12-EX"));
    tecla(Qt::Key_Return);
    EXPECT_TRUE(w.nucleo().estado.ModoExclusaoOcorrenciaAtivo);
    digita(QStringLiteral("XF12-C-EX"));
    tecla(Qt::Key_Return);
    EXPECT_FALSE(w.nucleo().estado.ModoExclusaoOcorrenciaAtivo);
}

TEST_F(StationCommands, TheAgeCodeKeepsTheRangeChosenUnlessItNamesAnother)
{
    auto& w = abre();
    auto* escolha = el<mirvo::ui::TDBLookupComboBox>(w, "cmbIdade");
    mirvo::db::CachedDataSet& idades = w.nucleo().dados.cds_Idade;
    tecla(Qt::Key_F10);
    ASSERT_TRUE(escolha->isVisible());
    // At least three ages are needed so that the rows chosen below can differ.
    ASSERT_GE(idades.recordCount(), 3);
    idades.last();
    // The chooser is set to the last row, so the first "ZZ" case should keep that choice.
    escolha->followCurrentRow();
    const qlonglong ultima = idades.value(QStringLiteral("ID_IDADE")).toLongLong();
    idades.moveTo(1);
    const qlonglong segunda = idades.value(QStringLiteral("ID_IDADE")).toLongLong();
    // The cursor goes back to the last row after the second row's id is read, so the data set
    // agrees with the chooser again.
    idades.last();

    const struct
    {
        QString codigo;
        qlonglong esperada;
    } casos[] = {
        {QStringLiteral("XF10ZZ"), ultima},
        {QStringLiteral("XF10") + QString::number(segunda), segunda},
        {QStringLiteral("XF10ZZ"), segunda},
    };
    // The cases build on each other: the third "ZZ" keeps the row the second case chose, so their
    // order matters.
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.codigo.toStdString());
        digita(caso.codigo);
        tecla(Qt::Key_Return);
        EXPECT_TRUE(escolha->isVisible());
        EXPECT_TRUE(escolha->hasFocus());
        EXPECT_EQ(escolha->KeyValue().toLongLong(), caso.esperada);
        EXPECT_EQ(idades.value(QStringLiteral("ID_IDADE")).toLongLong(), caso.esperada);
    }
}

TEST_F(StationCommands, SlaughterDateDialog)
{
    auto& w = abre();
    auto* data = el<QDateTimeEdit>(w, "cxDateEditDataAbate");
    // Each Ctrl+Shift+D consumes one queued answer, in order.
    f.interacao().respostas.push_back(QStringLiteral("03/12/2025"));
    tecla(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(data->date(), QDate(2025, 12, 3));
    EXPECT_EQ(f.interacao().perguntas, QStringList{QStringLiteral("texto:Alteração Data Abate|Data Abate:")});
    f.interacao().respostas.push_back(QStringLiteral("31/02/2025"));
    tecla(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    // An impossible date such as 31/02/2025 puts back the clock's date, 05/12/2025.
    EXPECT_EQ(data->date(), QDate(2025, 12, 5)) << "the server's date";
    f.interacao().respostas.push_back(std::nullopt); // cancelled
    data->setDate(QDate(2025, 12, 1));
    tecla(Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    // A cancelled prompt leaves the date set just before it, 01/12/2025.
    EXPECT_EQ(data->date(), QDate(2025, 12, 1));
}

TEST_F(StationCommands, ManualEntryAsksForALoginWithPermission)
{
    auto& w = abre();
    auto* manual = el<QCheckBox>(w, "CheckBoxManual");
    // Logins are queued per F2: first one without permission, then a cancelled one, then one with
    // permission.
    f.interacao().logins.push_back(QStringLiteral("OPERADOR"));
    tecla(Qt::Key_F2);
    EXPECT_FALSE(manual->isChecked());
    ASSERT_EQ(f.operador().shown().size(), 1u);
    EXPECT_EQ(f.operador().shown()[0].text,
              QStringLiteral(
                  "\rUsuário sem permissão para digitação manual de Crachá! \rVerifique as permissões no "
                  "cadastro de funcionário!"));
    EXPECT_EQ(f.operador().shown()[0].fontSize, 18);
    f.interacao().logins.push_back(std::nullopt);
    tecla(Qt::Key_F2);
    EXPECT_FALSE(manual->isChecked()) << "a cancelled login leaves manual entry off";
    f.interacao().logins.push_back(QStringLiteral("SUPERVISOR"));
    tecla(Qt::Key_F2);
    EXPECT_TRUE(manual->isChecked());
    // With manual entry on, the badge field's background is white.
    EXPECT_EQ(cracha()->palette().color(QPalette::Base), QColor(Qt::white));
    // Three prompts in all, one per F2, counting the cancelled one.
    EXPECT_EQ(f.interacao().perguntas.size(), 3);
    // Manual entry: typing slowly is kept.
    digita(QStringLiteral("12"));
    // In manual entry the reader timer never starts, so slow typing is not wiped.
    EXPECT_FALSE(el<QTimer>(w, "TimerLeitorUSB")->isActive());
}

// The plant's reader is "COM7"; this workstation's map sends COM7 to the pseudo-terminal.
TEST(StationReaderPacket, APacketOnTheSerialReaderOpensItsRecordWithTheChoosersSet)
{
    QTemporaryDir dir;
    mirvo::test::PseudoTerminal device;
    const QString map = dir.filePath(QStringLiteral("portas-seriais.ini"));
    {
        QSettings settings(map, QSettings::IniFormat);
        // The inner scope destroys QSettings, which writes the file before the station reads the
        // map.
        settings.setValue(QStringLiteral("Ports/COM7"), device.slavePath());
    }
    mirvo::test::EnvironmentGuard ports("MIRVO_SERIAL_PORTS", map);
    StationFixture f(TestEngine::SQLite);
    f.clock = QDateTime(QDate(2025, 12, 5), QTime(10, 30));
    f.options.readerType = QStringLiteral("S");
    f.options.readerPort = QStringLiteral("COM7");
    f.build();
    // Record 30 of company 1 gets badge 1234/30, so the packet below must open exactly that row.
    f.run(
        QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CRACHA = '1234/30' WHERE CODIGO_EMPRESA = 1 AND "
                       "SEQUENCIA_ABATE = 30"));
    auto& w = f.open();
    int gravacoes = 0;
    int ultimas = 0;
    w.GravaClassificacao = [&gravacoes] { ++gravacoes; };
    w.UltimaEtiqueta = [&ultimas] { ++ultimas; };
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(el<QLineEdit>(w, "EditCracha")->hasFocus());

    // The spy is made after the window opens and before any byte is sent, so it counts every
    // packet.
    QSignalSpy packets(el<mirvo::host::TComDataPacket>(w, "DataPacketLeitor"),
                       &mirvo::host::TComDataPacket::packet);
    device.send(QByteArray("1234.05.12.2025.A\r"));
    ASSERT_TRUE(packets.wait(2000));
    const auto& registro = w.nucleo().dados.cds_Registro;
    ASSERT_TRUE(registro.isActive());
    ASSERT_FALSE(registro.isEmpty());
    EXPECT_EQ(registro.value(QStringLiteral("CRACHA")).toString(), QStringLiteral("1234/30"));
    EXPECT_EQ(registro.value(QStringLiteral("DATA_ABATE")).toDate(), QDate(2025, 12, 5));
    EXPECT_EQ(w.nucleo().estado.vBanda, QStringLiteral("A"));
    // The field shows the packet with its dots dropped.
    EXPECT_EQ(el<QLineEdit>(w, "EditCracha")->text(), QStringLiteral("123405122025A"));
    EXPECT_EQ(gravacoes, 1);
    EXPECT_TRUE(f.operador().shown().empty()) << f.operador().texts().join(QLatin1Char('|')).toStdString();

    // A packet that is a command goes to the interpreter; one with nothing readable does nothing.
    device.send(QByteArray("#ALTU\r\x01\x02\r"));
    // Three packets in all: the first send gave one, and each \r-ended piece of the second send
    // gives one more.
    ASSERT_TRUE(QTest::qWaitFor([&packets] { return packets.size() >= 3; }, 2000));
    EXPECT_EQ(ultimas, 1);
    // The command reprints the label without saving again.
    EXPECT_EQ(gravacoes, 1);
    EXPECT_TRUE(f.operador().shown().empty()) << f.operador().texts().join(QLatin1Char('|')).toStdString();
}

} // namespace
