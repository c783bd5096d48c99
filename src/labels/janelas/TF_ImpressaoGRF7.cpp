/*
 * The main GRF label window. On each show it loads the packages and the layouts in use, ticks the
 * packages those layouts need through PreSelecionaPacotes, and lists both in two tabs. The tick
 * column writes straight into pacotes_, while mostraPacotes repaints the grid from pacotes_ with
 * preenchendo_ set so its own changes are not fed back. Arquivos asks EscolheArquivosGrf for the
 * files and the port and opens TF_ImpressaoGRF7_Enviar, and Porta edits the port file. Leaving
 * clears the In clause for kChaveLayouts before the base exit runs.
 */
#include "labels/janelas/TF_ImpressaoGRF7.h"

#include "database/Errors.h"
#include "host/OperatorInteraction.h"
#include "host/SharedRoutines.h"
#include "labels/janelas/GradeMarcada.h"
#include "labels/janelas/TF_ImpressaoGRF7_Enviar.h"
#include "labels/janelas/TF_PortaImpressao7.h"

#include <QAction>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirvo::labels {

namespace {

constexpr qint32 kChaveLayouts = 99;

void erro(const Error& e)
{
    host::operatorInteraction().showMessage(host::MessageKind::Error, e.message());
}

} // namespace

TF_ImpressaoGRF7::TF_ImpressaoGRF7(db::Connection& connection, const PrinterPortMap& ports,
                                   QString arquivoPorta, QWidget* parent)
    : ui::TCF_Single_Form7(parent), connection_(connection), ports_(ports),
      arquivoPorta_(std::move(arquivoPorta))
{
    setObjectName(QStringLiteral("F_ImpressaoGRF7"));
    setWindowTitle(QStringLiteral("Impressão Etiquetas GRF"));
    // Escape leaves the window through the inherited Sair1 entry.
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    btnConfirmar = criaBotaoBarra(ToolBar1, "btnConfirmar", QStringLiteral("&Arquivos"),
                                  QStringLiteral("Envia .GRF para a Impressora"));
    btnPorta =
        criaBotaoBarra(ToolBar1, "btnPorta", QStringLiteral("&Porta"), QStringLiteral("Porta Impressora"));
    // Left to right: the files, the port, then leaving.
    QAction* sair = ToolBar1->actions().value(0);
    ToolBar1->insertWidget(sair, btnConfirmar);
    ToolBar1->insertWidget(sair, btnPorta);
    connect(btnConfirmar, &QToolButton::clicked, this, [this] { btnConfirmarClick(); });
    connect(btnPorta, &QToolButton::clicked, this, [this] { btnPortaClick(); });

    paginas_ = new QTabWidget(clientArea());
    paginas_->setObjectName(QStringLiteral("PageControl1"));
    auto* pacotes = new QWidget;
    gridPacotes = criaGradeMarcada(
        pacotes, "gridPacotes",
        {QStringLiteral("Selecionado"), QStringLiteral("Código Pacote"), QStringLiteral("Descrição Pacote")});
    connect(gridPacotes, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Changes made while repainting, and any column other than the tick, are ignored.
        if (preenchendo_ || item->column() != 0)
            return;
        // at() ties each grid row to the same index in pacotes_; a row past the vector's end
        // throws rather than writing out of range.
        pacotes_.at(static_cast<size_t>(item->row())).selecionado = item->checkState() == Qt::Checked ? 1 : 0;
    });
    auto* selecionarTodos = criaBotaoBarra(pacotes, "b_SelecionarTodos", QStringLiteral("Todos"),
                                           QStringLiteral("Selecionar Todos"));
    auto* desmarcarTodos = criaBotaoBarra(pacotes, "b_DesmarcarTodos", QStringLiteral("Nenhum"),
                                          QStringLiteral("Desmarcar Todos"));
    auto* inverter = criaBotaoBarra(pacotes, "b_InverterSelecao", QStringLiteral("Inverter"),
                                    QStringLiteral("Inverter Seleção"));
    connect(selecionarTodos, &QToolButton::clicked, this, [this] { b_SelecionarTodosClick(); });
    connect(desmarcarTodos, &QToolButton::clicked, this, [this] { b_DesmarcarTodosClick(); });
    connect(inverter, &QToolButton::clicked, this, [this] { b_InverterSelecaoClick(); });
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(selecionarTodos);
    botoes->addWidget(desmarcarTodos);
    botoes->addWidget(inverter);
    botoes->addStretch(1);
    auto* paginaPacotes = new QVBoxLayout(pacotes);
    paginaPacotes->addWidget(gridPacotes);
    paginaPacotes->addLayout(botoes);
    paginas_->addTab(pacotes, QStringLiteral("Pacotes"));

    auto* layouts = new QWidget;
    gridLayouts = new QTableWidget(0, 2, layouts);
    gridLayouts->setObjectName(QStringLiteral("gridLayouts"));
    gridLayouts->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    // The layouts tab is read-only.
    gridLayouts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    (new QVBoxLayout(layouts))->addWidget(gridLayouts);
    paginas_->addTab(layouts, QStringLiteral("Layouts Utilizados"));

    (new QVBoxLayout(clientArea()))->addWidget(paginas_);
    resize(560, 380);
}

void TF_ImpressaoGRF7::showEvent(QShowEvent* event)
{
    ui::TCF_Single_Form7::showEvent(event);
    try {
        // Everything is reloaded on every show, so ticks from an earlier show are replaced. On an
        // error, the remaining steps are skipped and the grid is painted from whatever pacotes_
        // holds at that point.
        pacotes_ = lePacotesGrf(connection_);
        const std::vector<LayoutGrf> layouts = leLayoutsGrf(connection_);
        gridLayouts->setRowCount(static_cast<int>(layouts.size()));
        for (size_t i = 0; i < layouts.size(); ++i) {
            gridLayouts->setItem(static_cast<int>(i), 0, new QTableWidgetItem(layouts[i].id.toString()));
            gridLayouts->setItem(static_cast<int>(i), 1, new QTableWidgetItem(layouts[i].descricao));
        }
        // Arquivos is usable only when there is at least one package.
        btnConfirmar->setEnabled(!pacotes_.empty());
        // The pre-selection runs before mostraPacotes, so the ticks it sets are the ones painted.
        PreSelecionaPacotes(pacotes_, lePacotesDosLayouts(connection_));
    } catch (const Error& e) {
        erro(e);
    }
    mostraPacotes();
    // With no packages the current cell is -1, meaning no selection.
    gridPacotes->setCurrentCell(pacotes_.empty() ? -1 : 0, 0);
    paginas_->setCurrentIndex(0);
}

void TF_ImpressaoGRF7::mostraPacotes()
{
    // The flag stays set for the whole repaint, so itemChanged from the filled cells does not
    // write back into pacotes_.
    preenchendo_ = true;
    gridPacotes->setRowCount(static_cast<int>(pacotes_.size()));
    for (size_t i = 0; i < pacotes_.size(); ++i)
        preencheLinhaMarcada(*gridPacotes, static_cast<int>(i), pacotes_[i].selecionado,
                             {pacotes_[i].id.toString(), pacotes_[i].descricao});
    preenchendo_ = false;
}

void TF_ImpressaoGRF7::b_SelecionarTodosClick()
{
    for (PacoteGrf& p : pacotes_)
        p.selecionado = 1;
    mostraPacotes();
}

void TF_ImpressaoGRF7::b_DesmarcarTodosClick()
{
    for (PacoteGrf& p : pacotes_)
        p.selecionado = 0;
    mostraPacotes();
}

void TF_ImpressaoGRF7::b_InverterSelecaoClick()
{
    for (PacoteGrf& p : pacotes_)
        p.selecionado = p.selecionado != 0 ? 0 : 1;
    mostraPacotes();
}

void TF_ImpressaoGRF7::btnPortaClick()
{
    // The port dialog saves to arquivoPorta_ on its own; its result is not used here.
    TF_PortaImpressao7 porta(arquivoPorta_, this);
    porta.exec();
}

void TF_ImpressaoGRF7::btnConfirmarClick()
{
    try {
        std::optional<ArquivosEscolhidos> escolhidos =
            EscolheArquivosGrf(connection_, host::operatorInteraction(), pacotes_, arquivoPorta_);
        // When nothing comes back, the send window is not opened.
        if (!escolhidos)
            return;
        TF_ImpressaoGRF7_Enviar enviar(connection_, ports_, std::move(escolhidos->arquivos), this);
        // The chosen port must be set before exec, because the send reads sPorta.
        enviar.sPorta = escolhidos->porta;
        enviar.exec();
    } catch (const Error& e) {
        erro(e);
    }
}

void TF_ImpressaoGRF7::B_SairClick()
{
    try {
        // A failure to clear the clause is shown but does not stop the window from closing.
        host::LimpaClausulaIn(connection_, kChaveLayouts);
    } catch (const Error& e) {
        erro(e);
    }
    ui::TCF_Single_Form7::B_SairClick();
}

} // namespace mirvo::labels
