#include "labels/janelas/TF_ImpressaoGRF7_Enviar.h"

#include "database/Errors.h"
#include "host/OperatorInteraction.h"
#include "labels/janelas/GradeMarcada.h"

#include <QPlainTextEdit>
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
    preenchendo_ = true;
    grid->setRowCount(static_cast<int>(arquivos_.size()));
    for (size_t i = 0; i < arquivos_.size(); ++i) {
        const ArquivoGrf& a = arquivos_[i];
        preencheLinhaMarcada(*grid, static_cast<int>(i), a.selecionado,
                             {a.nome, a.id.toString(), a.pacote, a.status.trimmed()});
    }
    preenchendo_ = false;
    grid->setCurrentCell(arquivos_.empty() ? -1 : 0, 0);
}

void TF_ImpressaoGRF7_Enviar::btnConfirmarClick()
{
    QStringList memo;
    Memo1->clear();
    try {
        EnviaArquivosGrf(connection_, ports_, host::operatorInteraction(), sPorta, arquivos_, memo);
    } catch (const Error& e) {
        host::operatorInteraction().showMessage(host::MessageKind::Error, e.message());
    }
    Memo1->setPlainText(memo.join(QLatin1Char('\n')));
    mostraArquivos();
}

} // namespace mirvo::labels
