// The window's wiring of the label commands: the toolbar buttons and the command codes reach the commands,
// the port lists reach the engine, and the save flow's print writes to the mapped port with the gauge hidden
// again afterwards.
#include "StationFixture.h"

#include "host/HostTestSupport.h"
#include "labels/ImprimeEtqClass.h"
#include "station/core/DialogosEtiquetas.h"
#include "station/core/EtiquetasEstacao.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using mirvo::test::el;
using mirvo::test::StationFixture;
using mirvo::test::TestEngine;

namespace {

// An unreadable or missing port file reads as an empty array, so a print that never happened shows
// up as an empty comparison.
QByteArray leArquivo(const QString& caminho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

// Each label dialog is replaced by a recorder: every request is logged as one text in pedidos and
// nothing is shown. The port choice returns no port.
class DialogosAnotados final : public mirvo::station::DialogosEtiquetas
{
public:
    std::optional<QString> escolhePortaUltimaEtiqueta(const QStringList& portas) override
    {
        pedidos << QStringLiteral("portas:") + portas.join(QLatin1Char(','));
        return std::nullopt;
    }
    mirvo::station::EscolhaEtiquetaBranco
    escolheEtiquetaBranco(const mirvo::station::PedidoEtiquetaBranco& p) override
    {
        pedidos << QStringLiteral("branco:%1").arg(p.layout);
        return {};
    }
    void segundaVia(const mirvo::station::PedidoSegundaVia& p,
                    const mirvo::station::ImprimeSegundaVia&) override
    {
        pedidos << QStringLiteral("segunda via:") + p.dataAbate.toString(Qt::ISODate);
    }
    void carregaGrf() override { pedidos << QStringLiteral("grf"); }

    QStringList pedidos;
};

class StationLabels : public testing::TestWithParam<TestEngine>
{
protected:
    // The port map is written and its variable set before the fixture and window exist, so the
    // window sees LPT1 and LPT2 mapped to .prn files in the temporary folder.
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        ASSERT_TRUE(pasta.isValid());
        {
            QFile mapa(pasta.filePath(QStringLiteral("portas.ini")));
            ASSERT_TRUE(mapa.open(QIODevice::WriteOnly));
            mapa.write(QStringLiteral("[Ports]\nLPT1=%1\nLPT2=%2\n")
                           .arg(arquivo(QStringLiteral("LPT1")), arquivo(QStringLiteral("LPT2")))
                           .toUtf8());
        }
        portas = std::make_unique<mirvo::test::EnvironmentGuard>(
            "MIRVO_PRINTER_PORTS", pasta.filePath(QStringLiteral("portas.ini")));
        f = std::make_unique<StationFixture>(GetParam());
        // The clock is moved before build(), so the demo plant and the second-copy date use
        // 2025-12-05.
        f->clock = QDateTime(QDate(2025, 12, 5), QTime(10, 30));
        f->build();
        // The recording dialogs are attached to the window that was just opened. A reopened window
        // needs them attached again.
        f->open().usaDialogosEtiquetas(dialogos);
    }
    // Each port maps to a file in the temporary folder, for example LPT1 to LPT1.prn.
    QString arquivo(const QString& porta) const { return pasta.filePath(porta + QStringLiteral(".prn")); }

    QTemporaryDir pasta;
    std::unique_ptr<mirvo::test::EnvironmentGuard> portas;
    std::unique_ptr<StationFixture> f;
    DialogosAnotados dialogos;
};

// The three buttons and the two reader codes must each log their request in call order. The
// second-copy request carries the fixture's date, 2025-12-05.
TEST_P(StationLabels, ButtonsAndCommandCodesReachTheLabelCommands)
{
    auto& w = f->window();
    el<QToolButton>(w, "b_EtiquetaBranco")->click();
    el<QToolButton>(w, "b_SegundaVia")->click();
    el<QToolButton>(w, "B_CarregarGRF")->click();
    w.ExecutaComandoLeitor(QStringLiteral("XALTB"));
    w.ExecutaComandoLeitor(QStringLiteral("XALTV"));
    EXPECT_EQ(dialogos.pedidos, (QStringList{QStringLiteral("branco:%1").arg(mirvo::db::demo::kExportLayout),
                                             QStringLiteral("segunda via:2025-12-05"), QStringLiteral("grf"),
                                             QStringLiteral("branco:%1").arg(mirvo::db::demo::kExportLayout),
                                             QStringLiteral("segunda via:2025-12-05")}));
    // The blank-label layout comes from clause key 99, and this checks that it equals the demo
    // export layout.
    EXPECT_EQ(f->scalar(QStringLiteral("SELECT NUMERO FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 99")).toInt(),
              mirvo::db::demo::kExportLayout);

    // The last label with one printer asks nothing and prints one copy of the last badge classified.
    ASSERT_FALSE(w.nucleo().estado.vCracha.isEmpty());
    // With one printer no port choice is requested, and one copy of the last badge is written to
    // LPT1.
    w.ExecutaComandoLeitor(QStringLiteral("XALTU"));
    const QByteArray ultima = leArquivo(arquivo(QStringLiteral("LPT1")));
    EXPECT_TRUE(ultima.contains("CRACHA: " + w.nucleo().estado.vCracha.toUtf8())) << ultima.toStdString();
    // The file is removed so the button's print below is compared against a fresh file.
    QFile::remove(arquivo(QStringLiteral("LPT1")));
    el<QToolButton>(w, "b_UltimaEtiqueta")->click();
    EXPECT_EQ(leArquivo(arquivo(QStringLiteral("LPT1"))), ultima);
    EXPECT_TRUE(f->operador().texts().isEmpty())
        << f->operador().texts().join(QLatin1Char('|')).toStdString();
}

TEST_P(StationLabels, PrintAfterSaveWritesTheLabelsAndHidesTheGaugeAgain)
{
    auto& w = f->window();
    // Badge 0007, side A, dated by the window's slaughter-date field.
    const mirvo::station::EtiquetaGravada gravada{QStringLiteral("0007"), QStringLiteral("A"),
                                                  el<QDateTimeEdit>(w, "cxDateEditDataAbate")->date()};

    EXPECT_TRUE(w.ImprimeEtiquetasGravacao(gravada));

    const QByteArray bytes = leArquivo(arquivo(QStringLiteral("LPT1")));
    EXPECT_TRUE(bytes.contains("CRACHA: 0007"))
        << bytes.toStdString() << f->operador().texts().join(QLatin1Char('|')).toStdString();
    // The progress gauge and its label must be hidden again once printing ends.
    EXPECT_FALSE(el<QProgressBar>(w, "Gauge1")->isVisible());
    EXPECT_FALSE(el<QLabel>(w, "lblEtiquetas")->isVisible());
    // One label was printed, so the gauge's range ended at 1.
    EXPECT_EQ(el<QProgressBar>(w, "Gauge1")->maximum(), 1);
    // The print marks the record's IMPRIMIU flag.
    EXPECT_EQ(
        f->scalar(QStringLiteral("SELECT IMPRIMIU FROM MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 "
                                 "AND SUBSTR(CRACHA, 1, 4) = '0007'"))
            .toInt(),
        1);

    // Another port in the first list: the next print goes there.
    auto* porta1 = el<QComboBox>(w, "cmbPorta1");
    porta1->setCurrentIndex(porta1->findText(QStringLiteral("LPT2")));
    // setCurrentIndex alone does not emit activated, so the signal is sent by hand to reach the
    // port update.
    Q_EMIT porta1->activated(porta1->currentIndex()); // what the operator's choice sends
    EXPECT_EQ(w.impressaoEtiquetas()->Config()[0].Porta, QStringLiteral("LPT2"));
    EXPECT_TRUE(w.ImprimeEtiquetasGravacao(gravada));
    // The same label bytes now go to LPT2.
    EXPECT_EQ(leArquivo(arquivo(QStringLiteral("LPT2"))), bytes);
}

TEST_P(StationLabels, CtrlPShowsTheLastHalfsLabelsAndPrintsNothing)
{
    auto& w = f->window();
    // The last-read half is set straight into the state, standing in for a carcass that was read.
    w.nucleo().estado.vCracha = QStringLiteral("0007");
    w.nucleo().estado.vBanda = QStringLiteral("A");
    const QString marcas = QStringLiteral("SELECT NVL(IMPRIMIU, 0) || '/' || NVL(SEGUNDA_VIA, 0) FROM "
                                          "MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 AND "
                                          "SUBSTR(CRACHA, 1, 4) = '0007'");
    // The printed and second-copy flags are read before the preview, as "x/y", to prove that the
    // preview changes neither.
    const QString antes = f->scalar(marcas).toString();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Ctrl+P is sent to the focused widget, or to the window when nothing has focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_P,
                    Qt::ControlModifier);

    auto* previa = w.findChild<QDialog*>(QStringLiteral("PreviaEtiquetas"));
    ASSERT_NE(previa, nullptr) << f->operador().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(previa->isVisible());
    const QString linhas = el<QPlainTextEdit>(*previa, "etiqueta1")->toPlainText();
    EXPECT_TRUE(linhas.contains(QStringLiteral("CRACHA: 0007"))) << linhas.toStdString();
    // No LPT1 file means the preview sent nothing to the port.
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("LPT1")))) << "a preview prints nothing";
    EXPECT_EQ(f->scalar(marcas).toString(), antes) << "and marks nothing";
    EXPECT_TRUE(f->operador().texts().isEmpty())
        << f->operador().texts().join(QLatin1Char('|')).toStdString();
    previa->close();

    // Before any carcass was read there is nothing to show.
    w.nucleo().estado.vCracha.clear();
    // With no badge in the state, the button only shows the operator message and no preview opens.
    el<QToolButton>(w, "b_PreviaEtiquetas")->click();
    EXPECT_EQ(f->operador().texts(),
              QStringList{QStringLiteral("Nenhuma carcaça lida nesta estação para mostrar as etiquetas.")});
}

TEST_P(StationLabels, PrintAfterSaveStopsOnAnInactiveLayout)
{
    // All layouts are made inactive, and the window is reopened so it reads them as it opens.
    f->run(QStringLiteral("UPDATE MIRVO_VEN.LAYOUT_EXP SET ATIVO = 0"));
    f->close();
    auto& w = f->open();
    w.usaDialogosEtiquetas(dialogos);
    // Messages from the reopening are cleared, so only the print's message is compared.
    f->operador().clear();

    EXPECT_FALSE(w.ImprimeEtiquetasGravacao(
        {QStringLiteral("0007"), QStringLiteral("A"), el<QDateTimeEdit>(w, "cxDateEditDataAbate")->date()}));
    EXPECT_EQ(
        f->operador().texts(),
        QStringList{QStringLiteral("O Layout (%1) parametrizado nos Parâmetros de Compra Gado, encontra-se "
                                   "\"Inativo\"!")
                        .arg(mirvo::db::demo::kExportLayout)});
    // The print stops before anything reaches the port.
    EXPECT_FALSE(QFile::exists(arquivo(QStringLiteral("LPT1"))));
}

} // namespace

MIRVO_INSTANTIATE_FOR_ENGINES(StationLabels);
