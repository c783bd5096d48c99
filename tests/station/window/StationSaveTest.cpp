// The save-and-print flow end to end on the window: a reader packet on a pseudo-terminal, F9, the labels on
// a file port, the reset.
#include "StationFixture.h"

#include "host/HostTestSupport.h"
#include "support/PseudoTerminal.h"
#include "ui/DBLookupComboBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using mirvo::test::el;
using mirvo::test::EnvironmentGuard;
using mirvo::test::PseudoTerminal;
using mirvo::test::StationFixture;
using mirvo::test::TestEngine;

namespace {

// The plant's reader "COM7" is a pseudo-terminal and its printer "LPT1" a file.
class StationSave : public testing::Test
{
protected:
    // Sends COM7 to the pseudo-terminal, sends LPT1 to a file in the temporary directory, and
    // fixes the fixture clock. build() is left to abre(), so each test can change its options
    // first.
    StationSave()
    {
        const QString serial = dir_.filePath(QStringLiteral("portas-seriais.ini"));
        {
            QSettings settings(serial, QSettings::IniFormat);
            settings.setValue(QStringLiteral("Ports/COM7"), device_.slavePath());
        }
        const QString printers = dir_.filePath(QStringLiteral("portas-impressora.ini"));
        {
            QSettings settings(printers, QSettings::IniFormat);
            // The printer map sends LPT1 to lpt1.txt, so every label the station prints lands in
            // the file that impresso() reads.
            settings.setValue(QStringLiteral("Ports/LPT1"), etiquetas());
        }
        // Both guards are emplaced only after the scopes above have written and closed their map
        // files.
        serialPorts_.emplace("MIRVO_SERIAL_PORTS", serial);
        printerPorts_.emplace("MIRVO_PRINTER_PORTS", printers);
        f_.clock = QDateTime(QDate(2025, 12, 5), QTime(10, 30));
        f_.options.readerType = QStringLiteral("S");
        f_.options.readerPort = QStringLiteral("COM7");
        f_.options.printerPort1 = QStringLiteral("LPT1");
    }

    QString etiquetas() const { return dir_.filePath(QStringLiteral("lpt1.txt")); }
    // Returns an empty array while the file is missing or cannot be opened, so an empty result
    // means nothing has been printed yet.
    QByteArray impresso() const
    {
        QFile file(etiquetas());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Builds and opens the window and makes sure a posting hook exists. It then waits until the
    // window is active, so that key clicks and QApplication::focusWidget() reach it.
    mirvo::station::TF_ClassificacaoFinal& abre()
    {
        f_.build();
        auto& w = f_.open();
        // Where the posting rules are not installed, a stand-in marks the band classified.
        mirvo::db::CachedDataSet& registro = w.nucleo().dados.cds_Registro;
        // A hook that is already installed is kept; the lambda below is added only when the record
        // has none.
        if (!registro.beforePost)
            registro.beforePost = [&w](mirvo::db::CachedDataSet& r) {
                // Sets CLASSIFICADO_BANDA_B to 1 while the window's band is "B", and CLASSIFICADO
                // otherwise, so that classificado() can see the save.
                r.setValue(w.nucleo().estado.vBanda == QStringLiteral("B")
                               ? QStringLiteral("CLASSIFICADO_BANDA_B")
                               : QStringLiteral("CLASSIFICADO"),
                           1);
            };
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }
    // Reads one column of company 1's record by sequence. For example, classificado(15) gives
    // CLASSIFICADO of sequence 15, and a NULL reads as 0 through toInt().
    int classificado(int sequencia, const char* coluna = "CLASSIFICADO")
    {
        return f_
            .scalar(QStringLiteral("SELECT %1 FROM MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 AND "
                                   "SEQUENCIA_ABATE = %2")
                        .arg(QLatin1String(coluna))
                        .arg(sequencia))
            .toInt();
    }
    // The window is ready for the next carcass: no chooser open, nothing in edit, the badge field empty.
    void esperaReiniciada(mirvo::station::TF_ClassificacaoFinal& w)
    {
        for (const char* nome : {"DBLookupComboBox1", "DBLookupComboBox2", "DBLookupComboBox3",
                                 "DBLookupComboBox4", "DBLookupComboBox5", "cmbIdade"})
            EXPECT_FALSE(f_.visible(nome)) << nome;
        EXPECT_NE(w.nucleo().dados.cds_Registro.state(), mirvo::db::CachedDataSet::State::Edit);
        EXPECT_TRUE(el<QLineEdit>(w, "EditCracha")->text().isEmpty());
    }

    // The fixture is declared last, so it is destroyed before the port guards, the pseudo-terminal
    // and the directory.
    QTemporaryDir dir_;
    PseudoTerminal device_;
    std::optional<EnvironmentGuard> serialPorts_;
    std::optional<EnvironmentGuard> printerPorts_;
    StationFixture f_{TestEngine::SQLite};
};

TEST_F(StationSave, AReaderPacketSavesAndPrintsWithNoKeyPressed)
{
    // Without gender confirmation, a reader packet alone is expected to save and print.
    f_.options.confirmGender = false;
    auto& w = abre();
    ASSERT_TRUE(f_.operador().shown().empty()) << f_.operador().texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(el<QCheckBox>(w, "CheckBoxEtiqueta")->isChecked());

    // The packet ends with a carriage return. The record expected to be saved is sequence 15, and
    // its label is expected to carry 0015.
    device_.send(QByteArray("001505122025A\r"));
    // qWaitFor keeps the event loop running for up to five seconds, which lets the packet travel
    // from the pseudo-terminal through to the database.
    ASSERT_TRUE(QTest::qWaitFor([&] { return classificado(15) == 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !impresso().isEmpty(); }, 5000));
    EXPECT_TRUE(f_.operador().shown().empty()) << f_.operador().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(impresso().contains("0015")) << impresso().constData();
    EXPECT_EQ(
        f_.scalar(QStringLiteral("SELECT IMPRIMIU FROM MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 "
                                 "AND SEQUENCIA_ABATE = 15"))
            .toInt(),
        1);
    // After the save the window is back to its ready state, and no transaction is left open.
    esperaReiniciada(w);
    EXPECT_FALSE(f_.connection().inTransaction());
}

TEST_F(StationSave, WithGenderConfirmationTheReaderOpensAndF9Saves)
{
    // With gender confirmation, the packet only puts the record into edit; the save waits for F9.
    f_.options.confirmGender = true;
    auto& w = abre();
    f_.operador().clear();
    device_.send(QByteArray("001605122025A\r"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return w.nucleo().dados.cds_Registro.state() == mirvo::db::CachedDataSet::State::Edit; },
        5000));
    // A further 200 ms gives any save that should not happen time to show itself before the checks
    // that nothing was classified or printed.
    QTest::qWait(200);
    EXPECT_EQ(classificado(16), 0);
    EXPECT_TRUE(impresso().isEmpty());

    // F9 goes to the focused widget when there is one, and to the window otherwise.
    QWidget* alvo = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
    QTest::keyClick(alvo, Qt::Key_F9);
    // The checks follow the click with no wait, so the save and the print are expected to finish
    // while the key is handled.
    EXPECT_EQ(classificado(16), 1);
    EXPECT_FALSE(impresso().isEmpty());
    EXPECT_TRUE(f_.operador().shown().empty()) << f_.operador().texts().join(QLatin1Char('|')).toStdString();
    esperaReiniciada(w);
}

TEST_F(StationSave, AnErrorInsideThePostRollsBackAndLeavesTheWindowUsable)
{
    f_.options.confirmGender = true;
    auto& w = abre();
    device_.send(QByteArray("001705122025A\r"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return w.nucleo().dados.cds_Registro.state() == mirvo::db::CachedDataSet::State::Edit; },
        5000));
    // The address chooser is open (F11) when the post fails.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_F11);
    EXPECT_TRUE(f_.visible("DBLookupComboBox5"));
    // Replaces the posting hook with one that throws, so the save fails inside the post.
    w.nucleo().dados.cds_Registro.beforePost = [](mirvo::db::CachedDataSet&) {
        throw mirvo::Error(QStringLiteral("Falha ao gravar"));
    };
    f_.operador().clear();
    // The error's text reaches the operator unchanged. Nothing is classified or printed, and the
    // transaction is closed.
    el<QToolButton>(w, "B_Grava")->click();
    EXPECT_EQ(f_.operador().texts(), QStringList{QStringLiteral("Falha ao gravar")});
    EXPECT_EQ(classificado(17), 0);
    EXPECT_TRUE(impresso().isEmpty());
    EXPECT_FALSE(f_.connection().inTransaction());
    // Even though the address chooser was open when the save failed, the window returns to its
    // ready state with focus on the badge field.
    esperaReiniciada(w);
    EXPECT_TRUE(el<QLineEdit>(w, "EditCracha")->hasFocus());
}

TEST_F(StationSave, TheReversalButtonReversesTheNewestSide)
{
    f_.options.confirmGender = false;
    f_.options.classificationMode = 0; // the classified list and the reversal button show
    f_.options.weighedPercent = 0;
    auto& w = abre();
    ASSERT_TRUE(f_.visible("bEstorno"));
    // Classifies sequences 21 and 22 in that order. mid(2, 2) takes the two characters after the
    // first two, so "002105122025A\r" gives "21".
    for (const char* packet : {"002105122025A\r", "002205122025A\r"}) {
        device_.send(QByteArray(packet));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return classificado(QByteArray(packet).mid(2, 2).toInt()) == 1; }, 5000));
    }
    f_.operador().clear();
    // Answers yes to the one confirmation that the reversal asks for.
    f_.operador().answerNext(true);
    el<QToolButton>(w, "bEstorno")->click();
    EXPECT_EQ(f_.operador().texts(),
              QStringList{QStringLiteral("Confirma o Estorno da Última Classificação realizada ?")});
    // Only the newer side, 22, is reversed; 21 keeps its classification.
    EXPECT_EQ(classificado(22), 0);
    EXPECT_EQ(classificado(21), 1);
    EXPECT_FALSE(f_.connection().inTransaction());
    // The list shows what is left: 21 on top.
    EXPECT_EQ(w.nucleo().dados.CDS_CarcacasClassificadas.value(QStringLiteral("SEQUENCIA_ABATE")).toInt(),
              21);
}

TEST_F(StationSave, TheOccurrencePanelStoresItsPairsWithTheBandRule)
{
    f_.options.confirmGender = true;
    auto& w = abre();
    ASSERT_TRUE(f_.visible("pnlOcorrenciasQualidades"));
    device_.send(QByteArray("002305122025A\r"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return w.nucleo().dados.cds_Registro.state() == mirvo::db::CachedDataSet::State::Edit; },
        5000));

    // HEMATOMA noted for band B, twice: the second is refused; then ABSCESSO for band A.
    auto* banda = el<QComboBox>(w, "cmbBanda");
    auto* ocorrencia = el<mirvo::ui::TDBLookupComboBox>(w, "cmbOcorrencia");
    auto* mais = el<QPushButton>(w, "btnAdicionarOcorrencia");
    // Qt emits activated only on user interaction, and setCurrentIndex does not emit it. The
    // signal is therefore emitted by hand so the window's band handler runs.
    banda->setCurrentIndex(1);
    Q_EMIT banda->activated(1);
    ASSERT_TRUE(ocorrencia->setKeyValue(1));
    f_.operador().clear();
    // The second click adds the same occurrence for the same band, and it is refused with the
    // message checked below.
    mais->click();
    mais->click();
    EXPECT_EQ(f_.operador().texts(),
              QStringList{QStringLiteral("Operação não permitida! Já adicionado a ocorrência "
                                         "HEMATOMA para a banda B. Por favor verifique. ")});
    banda->setCurrentIndex(0);
    Q_EMIT banda->activated(0);
    ASSERT_TRUE(ocorrencia->setKeyValue(3));
    mais->click();
    // The refused duplicate is not stored, so one entry remains per accepted click.
    EXPECT_EQ(w.nucleo().dados.cds_OcorrenciaQualidade.recordCount(), 2);

    f_.operador().clear();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_F9);
    EXPECT_TRUE(f_.operador().shown().empty()) << f_.operador().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(classificado(23), 1);
    // A band-A save stores both with band A.
    EXPECT_EQ(
        f_.scalar(QStringLiteral("SELECT COUNT(*) FROM MIRVO_PEC.REGISTRO_ABATE_OCORRENCIA ro JOIN "
                                 "MIRVO_PEC.REGISTRO_ABATE r ON r.ID_REGISTRO_ABATE = ro.ID_REGISTRO_ABATE "
                                 "WHERE r.CODIGO_EMPRESA = 1 AND r.SEQUENCIA_ABATE = 23 AND ro.BANDA = 'A'"))
            .toInt(),
        2);
    // After the save the occurrence list is closed, ready for the next carcass.
    EXPECT_FALSE(w.nucleo().dados.cds_OcorrenciaQualidade.isActive());
}

} // namespace
