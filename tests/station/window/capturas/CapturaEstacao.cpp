// Writes a PNG of the station right after a reader packet saved a carcass on the demo plant: the choosers
// reset, the chamber summary and the classified list showing the carcass. The reader is a pseudo-terminal,
// the printer a file. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/tests/station/captura_estacao docs/screenshots
#include "database/Connection.h"
#include "database/DemoPlant.h"
#include "database/SqlStatement.h"
#include "host/OperatorInteraction.h"
#include "host/ScriptedOperatorInteraction.h"
#include "station/TF_ClassificacaoFinal.h"
#include "station/core/InteracaoEstacao.h"
#include "support/PseudoTerminal.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <functional>

using namespace mirvo;

namespace {

// Returns true as soon as the predicate holds, or false once `ms` has passed. Between checks it
// runs the Qt event loop for up to 50 ms, so the window can read the reader and repaint while the
// test waits. The predicate is checked before the deadline, so one that already holds returns true
// even with `ms` 0.
bool espera(const std::function<bool()>& pronto, int ms)
{
    QDeadlineTimer prazo(ms);
    while (!pronto()) {
        if (prazo.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// True only when the classified grid exists, is visible, has a model and has a row whose first
// column is the given sequence as an integer. A grid that is missing or still hidden counts as not
// showing it yet, not as an error.
bool listaMostra(QWidget& janela, int sequencia)
{
    auto* grade = janela.findChild<QTableView*>(QStringLiteral("gridCarcacasClassificadas"));
    if (!grade || !grade->isVisible() || !grade->model())
        return false;
    const QAbstractItemModel& modelo = *grade->model();
    for (int linha = 0; linha < modelo.rowCount(); ++linha)
        if (modelo.index(linha, 0).data().toInt() == sequencia)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The output folder is the first argument, or docs/screenshots under the working directory;
    // `mkpath` creates it with any missing parents.
    const QDir pasta(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots"));
    QDir().mkpath(pasta.path());

    // The port maps, the printer file and demo.db all live in this folder, which is removed when
    // `main` returns.
    QTemporaryDir dir;
    qputenv("TMPDIR", dir.path().toLocal8Bit()); // the reader's PORT.INI
    test::PseudoTerminal leitor;
    const QString seriais = dir.filePath(QStringLiteral("portas-seriais.ini"));
    // Maps the name COM7, which the demo options below give the reader port, to the
    // pseudo-terminal's slave device, so the station reads what `leitor.send` writes.
    QSettings(seriais, QSettings::IniFormat).setValue(QStringLiteral("Ports/COM7"), leitor.slavePath());
    const QString impressoras = dir.filePath(QStringLiteral("portas-impressora.ini"));
    // LPT1 maps to a plain file, so anything printed lands in lpt1.txt instead of on a device.
    QSettings(impressoras, QSettings::IniFormat)
        .setValue(QStringLiteral("Ports/LPT1"), dir.filePath(QStringLiteral("lpt1.txt")));
    // Both maps are exported before the window is built, so the code under test can find them when
    // it opens its ports.
    qputenv("MIRVO_SERIAL_PORTS", seriais.toLocal8Bit());
    qputenv("MIRVO_PRINTER_PORTS", impressoras.toLocal8Bit());

    db::Connection conexao(
        db::ConnectionSettings{QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("demo.db")), {}, {}});
    conexao.open(db::OpenMode::CreateIfMissing);
    const QDate hoje(2026, 12, 16);
    // The fixed clock and the date in the reader packet both come from `hoje`, so the packet's
    // date matches the station's day.
    conexao.setFixedClock(QDateTime(hoje, QTime(10, 30)));
    db::demo::DemoPlantOptions opcoes;
    opcoes.readerType = QStringLiteral("S");
    opcoes.readerPort = QStringLiteral("COM7");
    // The plant that classifies before weighing lists the classified bands waiting for the scale.
    opcoes.classificationMode = 0;
    opcoes.weighedPercent = 0;
    opcoes.classifiedToday = 12;
    db::demo::buildDemoPlant(conexao, opcoes);

    // For the rest of `main`, operator prompts go to the scripted interaction, which records their
    // texts; those texts are printed if the carcass is never saved.
    host::ScriptedOperatorInteraction operador;
    host::ScopedOperatorInteraction roteiro(operador);
    station::InteracaoEstacaoRoteirizada interacao;
    station::TF_ClassificacaoFinal janela(conexao, nullptr, &interacao);
    janela.resize(1350, 700);
    janela.show();
    janela.activateWindow(); // the reader's packets go to the badge field only while it has the focus
    // Fails at once with exit code 1. Without focus the packet would never reach the badge field,
    // and the test would only learn that after the 10 s waits.
    if (!QTest::qWaitForWindowActive(&janela)) {
        QTextStream(stderr) << "A janela não ficou ativa." << Qt::endl;
        return 1;
    }

    // Sequence 13, badge 0013, band A.
    leitor.send("0013" + hoje.toString(QStringLiteral("ddMMyyyy")).toLatin1() + "A\r");
    // Checks the database, not the screen. The slaughter record of company 1 whose badge starts
    // with 0013/ must have CLASSIFICADO 1. With no such row `scalar` has no value, which is taken
    // as 0, so the check is false.
    const auto classificado = [&] {
        db::SqlStatement q(conexao, QStringLiteral("SELECT CLASSIFICADO FROM MIRVO_PEC.REGISTRO_ABATE WHERE "
                                                   "CODIGO_EMPRESA = 1 AND CRACHA LIKE '0013/%'"));
        return q.scalar().value_or(0).toInt() == 1;
    };
    // Waits for the save first and then for the grid row, each for up to 10 s. The list may
    // refresh after the save, so grabbing right after the save could miss the new row.
    if (!espera(classificado, 10000)) {
        QTextStream(stderr) << "A carcaça não foi gravada: " << operador.texts().join(QLatin1Char('|'))
                            << Qt::endl;
        return 1;
    }
    if (!espera([&] { return listaMostra(janela, 13); }, 10000)) {
        QTextStream(stderr) << "A carcaça não apareceu na lista." << Qt::endl;
        return 1;
    }
    const QString arquivo = pasta.filePath(QStringLiteral("TF_ClassificacaoFinal_AposGravar.png"));
    // `grab` renders the widget itself, so this works offscreen; the saved path goes to stdout.
    janela.grab().save(arquivo);
    QTextStream(stdout) << arquivo << Qt::endl;
    return 0;
}
