/*
 * The send window. It lists the files with a tick, name, ID, package and trimmed status, and
 * Enviar passes arquivos_ and sPorta to EnviaArquivosGrf. After each file, the callback appends
 * that file's log lines, repaints its row and processes pending non-input events. The button is
 * disabled for the run and re-enabled by a scope guard, even when an error ends the run. Every row
 * is repainted once the run ends.
 */
#include "labels/janelas/TF_ImpressaoGRF7_Enviar.h"

#include "database/Errors.h"
#include "host/OperatorInteraction.h"
#include "labels/janelas/GradeMarcada.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirvo::labels {

TF_ImpressaoGRF7_Enviar::TF_ImpressaoGRF7_Enviar(db::Connection& connection, const PrinterPortMap& ports,
                                                 std::vector<ArquivoGrf> arquivos, QWidget* parent)
    : ui::TCF_Single_Form7(parent), connection_(connection), ports_(ports), arquivos_(std::move(arquivos))
{
    setObjectName(QStringLiteral("F_ImpressaoGRF7_Enviar"));
    setWindowTitle(QStringLiteral("Selecionar Arquivos"));
    btnConfirmar = criaBotaoBarra(ToolBar1, "btnConfirmar", QStringLiteral("&Enviar"),
                                  QStringLiteral("Envia .GRF para a Impressora"));
    ToolBar1->insertWidget(ToolBar1->actions().value(0), btnConfirmar);
    connect(btnConfirmar, &QToolButton::clicked, this, [this] { btnConfirmarClick(); });

    grid = criaGradeMarcada(clientArea(), "grid",
                            {QStringLiteral("Selecionado"), QStringLiteral("Arquivo GRF"),
                             QStringLiteral("ID"), QStringLiteral("Pacote"), QStringLiteral("Status")});
    connect(grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (preenchendo_ || item->column() != 0)
            return;
        // The tick writes back into arquivos_, so the send works on the operator's current ticks.
        arquivos_.at(static_cast<size_t>(item->row())).selecionado =
            item->checkState() == Qt::Checked ? 1 : 0;
    });
    Memo1 = new QPlainTextEdit(clientArea());
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    auto* layout = new QVBoxLayout(clientArea());
    layout->addWidget(grid, 3);
    layout->addWidget(Memo1, 1);
    resize(640, 400);
    mostraArquivos();
}

void TF_ImpressaoGRF7_Enviar::mostraArquivos()
{
    grid->setRowCount(static_cast<int>(arquivos_.size()));
    for (size_t i = 0; i < arquivos_.size(); ++i)
        mostraArquivo(i);
    grid->setCurrentCell(arquivos_.empty() ? -1 : 0, 0);
}

void TF_ImpressaoGRF7_Enviar::mostraArquivo(size_t indice)
{
    const ArquivoGrf& a = arquivos_.at(indice);
    // The flag covers the one row being filled, so its itemChanged signals are ignored.
    preenchendo_ = true;
    preencheLinhaMarcada(*grid, static_cast<int>(indice), a.selecionado,
                         {a.nome, a.id.toString(), a.pacote, a.status.trimmed()});
    preenchendo_ = false;
}

void TF_ImpressaoGRF7_Enviar::btnConfirmarClick()
{
    // memo is handed to EnviaArquivosGrf; the log window itself is filled only by the callback.
    QStringList memo;
    Memo1->clear();
    // The operator watches each file go: its lines and status are painted before the next one is sent.
    // Clicks and keys wait until the loop ends, so the list cannot change under it.
    btnConfirmar->setEnabled(false);
    // The guard re-enables the button on every way out, including an error caught below.
    const auto reativa = qScopeGuard([this] { btnConfirmar->setEnabled(true); });
    const auto enviado = [this](size_t indice, const QStringList& linhas) {
        for (const QString& linha : linhas)
            Memo1->appendPlainText(linha);
        mostraArquivo(indice);
        // Painting and timers run, but user input waits until the loop ends.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    try {
        EnviaArquivosGrf(connection_, ports_, host::operatorInteraction(), sPorta, arquivos_, memo, enviado);
    } catch (const Error& e) {
        host::operatorInteraction().showMessage(host::MessageKind::Error, e.message());
    }
    // Runs after both success and error, so every row shows the latest status.
    mostraArquivos();
}

} // namespace mirvo::labels
