// Writes a PNG of each label dialog and of the GRF windows, filled as on the demo plant, into the folder
// given (docs/screenshots by default). Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/tests/labels/janelas/captura_janelas docs/screenshots
#include "database/Connection.h"
#include "database/DemoPlant.h"
#include "host/SharedRoutines.h"
#include "labels/ArquivosGrf.h"
#include "labels/PortaImpressaoArquivo.h"
#include "labels/janelas/TF_ClassificacaoFinalLayout.h"
#include "labels/janelas/TF_ClassificacaoFinalPortasImpressoras.h"
#include "labels/janelas/TF_ClassificacaoFinalSegundaVia.h"
#include "labels/janelas/TF_ImpressaoGRF7.h"
#include "labels/janelas/TF_ImpressaoGRF7_Enviar.h"
#include "labels/janelas/TF_PortaImpressao7.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QToolButton>

using namespace mirvo;

namespace {

// Shows the window and lets Qt handle the pending show and layout events so that grab() paints it
// at its final size. It saves the picture as <nome>.png in pasta and prints that path on stdout.
// It hides the window again, so each later capture shows only its own dialog.
void captura(QWidget& janela, const QDir& pasta, const QString& nome)
{
    janela.show();
    QApplication::processEvents();
    const QString arquivo = pasta.filePath(nome + QStringLiteral(".png"));
    janela.grab().save(arquivo);
    QTextStream(stdout) << arquivo << Qt::endl;
    janela.hide();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The folder defaults to docs/screenshots, relative to the working directory. mkpath creates
    // any missing parent folders and does nothing when the folder already exists.
    const QDir pasta(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/screenshots"));
    QDir().mkpath(pasta.path());

    // The demo database, the port file and the printer output all live in this temporary folder,
    // which is removed when main returns. The only files that outlast the run are the PNGs.
    QTemporaryDir dir;
    db::Connection conexao(
        db::ConnectionSettings{QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("demo.db")), {}, {}});
    conexao.open(db::OpenMode::CreateIfMissing);
    db::demo::DemoPlantOptions opcoes;
    // Classifications dated today give the second-copy and GRF windows rows to list.
    opcoes.classifiedToday = 10;
    db::demo::buildDemoPlant(conexao, opcoes);
    // The session company is set before any dialog is built, since the dialogs query through this
    // connection.
    conexao.setSessionCompany(db::demo::kBandWiseCompany);
    // The date comes from the server clock through the connection, not from the local clock, so it
    // matches the demo rows.
    const QDate hoje = host::DataHoraServidor(conexao).date();
    const QString arquivoPorta = dir.filePath(QStringLiteral("PORT.INI"));
    // The port file records LPT1 as the chosen port, and the PrinterPortMap sends anything written
    // to LPT1 into lpt1.prn in the temporary folder.
    labels::gravaPortaImpressao(arquivoPorta, QStringLiteral("LPT1"));
    labels::PrinterPortMap portas;
    portas.setPort(QStringLiteral("LPT1"), dir.filePath(QStringLiteral("lpt1.prn")));

    labels::TF_ClassificacaoFinalLayout layout(conexao);
    // The layout's description is read from MIRVO_VEN.LAYOUT_EXP by its ID_LAYOUT_EXP, the same id
    // passed as the first argument.
    layout.setLayout(db::demo::kExportLayout,
                     host::PesquisaCampo(conexao, QStringLiteral("MIRVO_VEN.LAYOUT_EXP"),
                                         QStringLiteral("DESCRICAO"), QStringLiteral("ID_LAYOUT_EXP"),
                                         db::demo::kExportLayout)
                         .toString());
    layout.adicionaPorta(QStringLiteral("LPT1"));
    layout.adicionaPorta(QStringLiteral("LPT2"));
    captura(layout, pasta, QStringLiteral("TF_ClassificacaoFinalLayout"));

    labels::TF_ClassificacaoFinalPortasImpressoras portasImpressoras(
        {QStringLiteral("LPT1"), QStringLiteral("LPT2")});
    portasImpressoras.findChild<QRadioButton*>(QStringLiteral("rdbPorta"))->click();
    captura(portasImpressoras, pasta, QStringLiteral("TF_ClassificacaoFinalPortasImpressoras"));

    labels::TF_ClassificacaoFinalSegundaVia segundaVia(
        conexao, hoje, [](const QString&, const QString&, const QString&) { return true; });
    segundaVia.Form = QStringLiteral("F_ClassificacaoFinal");
    segundaVia.mostraPortas({QStringLiteral("LPT1"), QStringLiteral("LPT2")});
    // The badge is "0003", then today's date as ddMMyyyy, then "A". On 14 March 2025 it reads
    // 000314032025A.
    segundaVia.findChild<QLineEdit*>(QStringLiteral("EditCracha"))
        ->setText(QStringLiteral("0003") + hoje.toString(QStringLiteral("ddMMyyyy")) + QStringLiteral("A"));
    captura(segundaVia, pasta, QStringLiteral("TF_ClassificacaoFinalSegundaVia"));

    labels::TF_PortaImpressao7 portaImpressao(arquivoPorta);
    captura(portaImpressao, pasta, QStringLiteral("TF_PortaImpressao7"));

    // The export layout id is inserted into IN-clause set 99 before the GRF window is constructed.
    host::InsereClausulaIn(conexao, 99, db::demo::kExportLayout);
    labels::TF_ImpressaoGRF7 grf(conexao, portas, arquivoPorta);
    captura(grf, pasta, QStringLiteral("TF_ImpressaoGRF7"));

    // Set 1 is emptied, then refilled with the ids of the packages the GRF window holds with
    // selecionado == 1, converted to double. This happens before the send window is built from the
    // same connection.
    host::LimpaClausulaIn(conexao, 1);
    for (const labels::PacoteGrf& pacote : grf.pacotes())
        if (pacote.selecionado == 1)
            host::InsereClausulaIn(conexao, 1, pacote.id.toDouble());
    labels::TF_ImpressaoGRF7_Enviar enviar(conexao, portas, labels::leArquivosGrf(conexao));
    enviar.sPorta = QStringLiteral("LPT1");
    // sPorta is set before the click, so the confirmed send goes through the port map into
    // lpt1.prn.
    enviar.findChild<QToolButton*>(QStringLiteral("btnConfirmar"))->click();
    captura(enviar, pasta, QStringLiteral("TF_ImpressaoGRF7_Enviar"));
    return 0;
}
