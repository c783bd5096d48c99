/*
 * Runs a search over the caller's SELECT and returns the texts of one column from the chosen rows,
 * optionally with a "SEL" mark column and an active/inactive filter. Open builds the data set and
 * grid models on first use via preparaDados, wraps the caller's SQL in a subquery through
 * abreBase, and fills the field list. It then runs exec, during which pesquisa rebuilds the
 * statement and reopens the data through abreDados. When exec returns, Open reads the result from
 * cdsMain_, closes it and resets parametrosPesquisa, so each call starts from fresh parameters.
 */
#include "ui/PesquisaGlobal7Report.h"

#include "database/Errors.h"
#include "host/OperatorInteraction.h"
#include "ui/DataSetTableModel.h"
#include "ui/PesquisaJanela.h"
#include "ui/PesquisaReportCores.h"
#include "ui/WaitCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirvo::ui {

namespace {

const QString kSel = QStringLiteral("SEL");

} // namespace

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(db::Connection& connection, QWidget* parent)
    : TF_PesquisaGlobal7Report([&connection]() -> db::Connection& { return connection; }, parent)
{
}

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(ConnectionSource connection, QWidget* parent)
    : QDialog(parent), connection_(std::move(connection))
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));
    montaJanela();
    resetaParametros();
}

// The proxy cores_ is deleted before the source model it wraps, and both before the unique_ptr
// member releases cdsMain_ after this body.
TF_PesquisaGlobal7Report::~TF_PesquisaGlobal7Report()
{
    // The grid's models observe the data set: they go first.
    Grid->setModel(nullptr);
    delete cores_;
    cores_ = nullptr;
    delete DataSource1;
    DataSource1 = nullptr;
}

void TF_PesquisaGlobal7Report::montaJanela()
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(506, 360);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    BarraPesquisa barra = montaBarraPesquisa(this);
    B_OK = barra.B_OK;
    B_Cancela = barra.B_Cancela;
    B_Localiza = barra.B_Localiza;
    layout->addWidget(barra.Panel_ToolBar);

    CamposPesquisa campos = montaCamposPesquisa(this);
    Panel1 = campos.Panel1;
    ComboBox1 = campos.ComboBox1;
    ComboBox2 = campos.ComboBox2;
    Word_Search = campos.Word_Search;
    RadioMaiuscula = campos.RadioMaiuscula;
    RadioMinuscula = campos.RadioMinuscula;
    RadioIdentico = campos.RadioIdentico;
    layout->addWidget(Panel1);

    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto* selecao = new QHBoxLayout(pnlMultiplasSelecao);
    btnSelecionarTodos = new QPushButton(QStringLiteral("Selecionar Todos"), pnlMultiplasSelecao);
    btnDesmarcarTodos = new QPushButton(QStringLiteral("Desmarcar Todos"), pnlMultiplasSelecao);
    btnInverterSelecao = new QPushButton(QStringLiteral("Inverter Seleção"), pnlMultiplasSelecao);
    for (QPushButton* b : {btnSelecionarTodos, btnDesmarcarTodos, btnInverterSelecao}) {
        b->setAutoDefault(false);
        selecao->addWidget(b);
    }
    selecao->addStretch();

    pnlAtivo = new QFrame(this);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* ativo = new QHBoxLayout(pnlAtivo);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    ativo->addWidget(chkAtivos);
    ativo->addWidget(chkInativos);
    ativo->addStretch();

    auto* paineis = new QHBoxLayout;
    paineis->addWidget(pnlMultiplasSelecao);
    paineis->addWidget(pnlAtivo);
    layout->addLayout(paineis);

    // Row colours come from cores_, which preparaDados installs over DataSource1 at the first
    // Open; until then the grid has no model.
    Grid = montaGrade(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    // The selected row in white on the suite's selection colour.
    QPalette palette = Grid->palette();
    palette.setColor(QPalette::Highlight, QColor(0x0A, 0x24, 0x6A));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    Grid->setPalette(palette);
    layout->addWidget(Grid, 1);

    connect(B_OK, &QToolButton::clicked, this, &TF_PesquisaGlobal7Report::B_OKClick);
    connect(B_Cancela, &QToolButton::clicked, this, &TF_PesquisaGlobal7Report::B_CancelaClick);
    connect(B_Localiza, &QToolButton::clicked, this, &TF_PesquisaGlobal7Report::B_LocalizaClick);
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& text) { B_Localiza->setEnabled(!text.isEmpty()); });
    connect(Grid, &QTableView::doubleClicked, this, &TF_PesquisaGlobal7Report::GridDblClick);
    connect(btnSelecionarTodos, &QPushButton::clicked, this, &TF_PesquisaGlobal7Report::SelecionarTodosClick);
    connect(btnDesmarcarTodos, &QPushButton::clicked, this, &TF_PesquisaGlobal7Report::DesmarcarTodosClick);
    connect(btnInverterSelecao, &QPushButton::clicked, this, &TF_PesquisaGlobal7Report::InverterSelecaoClick);
    // A toggle refreshes the rows with pelaSituacao set, so a single remaining row does not close
    // the dialog; vAtualizandoCheck suppresses this while showEvent sets the defaults.
    for (QCheckBox* box : {chkAtivos, chkInativos})
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!vAtualizandoCheck)
                pesquisa(true);
        });
    Word_Search->installEventFilter(this);
    Grid->installEventFilter(this);
}

void TF_PesquisaGlobal7Report::resetaParametros()
{
    parametrosPesquisa = TParametrosPesquisa{};
}

// Only the first call builds anything; later Opens reuse the same data set and models. The
// delegating constructor captures the Connection by reference, so it must outlive the dialog.
void TF_PesquisaGlobal7Report::preparaDados()
{
    if (cdsMain_)
        return;
    cdsMain_ = std::make_unique<db::CachedDataSet>(connection_());
    DataSource1 = new DataSetTableModel(*cdsMain_, {}, this);
    cores_ = new PesquisaReportCores(this);
    cores_->setSourceModel(DataSource1);
    Grid->setModel(cores_);
    DataSource1->followSelection(Grid);
}

std::optional<QStringList> TF_PesquisaGlobal7Report::Open()
{
    std::optional<QStringList> result;
    try {
        preparaDados();
        TParametrosPesquisa& p = parametrosPesquisa;
        const bool multipla = p.utilizaMultiplasSelecao;
        pnlMultiplasSelecao->setVisible(multipla);
        // Without an explicit field name, the word "ATIVO" anywhere in the upper-cased SQL turns
        // the filter on with that column name.
        if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QStringLiteral("ATIVO")))
            p.nomeCampoAtivo = QStringLiteral("ATIVO");
        pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());

        abreBase();
        // The active column, and "SEL" in multiple mode, stay out of the field list; an empty
        // nomeCampoAtivo adds an empty name, which matches no column.
        QStringList sem{p.nomeCampoAtivo};
        if (multipla)
            sem.append(kSel);
        preencheColunas(ComboBox1, *cdsMain_, p.DefaultField.toInt(), sem);
        // DefaultOperator counts from 1; the default 3 selects the third operator, index 2.
        ComboBox2->setCurrentIndex(p.DefaultOperator.toInt() - 1);

        if (exec() == QDialog::Accepted && cdsMain_->isActive()) {
            QStringList valores;
            // In multiple mode the column read is ResultField + 1; for example, ResultField 2
            // reads column 3. In single mode it is ResultField itself.
            if (multipla) {
                const int coluna = ResultField + 1;
                // A single row counts as chosen even when its SEL is not "1"; this is the case
                // where pesquisa auto-confirms a single hit.
                if (cdsMain_->recordCount() == 1) {
                    valores.append(textoDaColuna(0, coluna));
                } else {
                    const int sel = cdsMain_->fieldIndex(kSel);
                    for (int row = 0; row < cdsMain_->recordCount(); ++row)
                        if (sel >= 0 && cdsMain_->valueAt(row, sel).toString() == QStringLiteral("1"))
                            valores.append(textoDaColuna(row, coluna));
                }
            } else if (!cdsMain_->isEmpty()) {
                valores.append(textoDaColuna(cdsMain_->currentRow(), ResultField));
            }
            result = valores;
        }
    } catch (...) {
        if (cdsMain_)
            cdsMain_->close();
        resetaParametros();
        throw;
    }
    cdsMain_->close();
    resetaParametros();
    return result;
}

// A row of -1 (no current row) or a column outside the data set yields an empty text instead of
// reading out of range.
QString TF_PesquisaGlobal7Report::textoDaColuna(int row, int column) const
{
    if (row < 0 || column < 0 || column >= cdsMain_->fieldCount())
        return QString();
    return cdsMain_->valueAt(row, column).toString();
}

// The first opening binds no search parameter: comCondicao_ is cleared, so abreDados skips
// setParameter.
void TF_PesquisaGlobal7Report::abreBase()
{
    linhas_ = {QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "),
               kClausulaWhere, kClausulaOrderBy};
    comCondicao_ = false;
    abreDados();
}

// Reopens cdsMain_ from linhas_ joined by newlines and binds valorPesquisa_ only while a condition
// line is in place. It then hides every ROWID column, and the SEL column unless in multiple mode.
void TF_PesquisaGlobal7Report::abreDados()
{
    cdsMain_->close();
    cdsMain_->setSql(linhas_.join(QLatin1Char('\n')));
    if (comCondicao_)
        cdsMain_->setParameter(kParametroPesquisa, valorPesquisa_);
    cdsMain_->open();
    const bool multipla = parametrosPesquisa.utilizaMultiplasSelecao;
    const int sel = cdsMain_->fieldIndex(kSel);
    const int ativo = parametrosPesquisa.nomeCampoAtivo.isEmpty()
                          ? -1
                          : cdsMain_->fieldIndex(parametrosPesquisa.nomeCampoAtivo);
    for (int i = 0; i < cdsMain_->fieldCount(); ++i) {
        const bool rowid = cdsMain_->fieldDef(i).name.toUpper() == QStringLiteral("ROWID");
        Grid->setColumnHidden(i, rowid || (i == sel && !multipla));
    }
    // isVisibleTo works before the dialog is shown because it checks only the panel's own flag; a
    // hidden panel or a missing field gives -1, which means no active column to colour.
    cores_->setColunaAtivo(pnlAtivo->isVisibleTo(this) ? ativo : -1);
}

// Each show resets the filter to active rows only and runs a first search.
void TF_PesquisaGlobal7Report::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    vAtualizandoCheck = true;
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    vAtualizandoCheck = false;
    Word_Search->setFocus();
    // After the show, so that a single hit can close the dialog from inside its own loop.
    QTimer::singleShot(0, this, [this] { pesquisa(false); });
}

void TF_PesquisaGlobal7Report::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        B_Cancela->click();
        return;
    case Qt::Key_F3:
        pesquisa(false);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        B_OK->click();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// The filter takes Return/Enter before the dialog's default-button handling: in the search box it
// searches and moves focus to the grid, and in the grid it confirms. Returning true stops the key
// there.
bool TF_PesquisaGlobal7Report::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (watched == Word_Search || watched == Grid)) {
            if (watched == Word_Search) {
                pesquisa(false);
                Grid->setFocus();
            } else {
                B_OK->click();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

CaixaPesquisa TF_PesquisaGlobal7Report::caixa() const
{
    if (RadioMaiuscula->isChecked())
        return CaixaPesquisa::Maiusculas;
    if (RadioMinuscula->isChecked())
        return CaixaPesquisa::Minusculas;
    return CaixaPesquisa::Identico;
}

void TF_PesquisaGlobal7Report::B_OKClick()
{
    accept();
}

void TF_PesquisaGlobal7Report::B_CancelaClick()
{
    reject();
}

void TF_PesquisaGlobal7Report::B_LocalizaClick()
{
    pesquisa(false);
}

// pelaSituacao is true when a situation box was toggled; then the rows are refreshed but never
// auto-confirmed.
void TF_PesquisaGlobal7Report::pesquisa(bool pelaSituacao)
{
    const bool comAtivo = pnlAtivo->isVisibleTo(this);
    // With the filter shown and both boxes cleared, no situation could match, so the operator is
    // told and nothing is reopened.
    if (comAtivo && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        host::operatorInteraction().showMessage(
            host::MessageKind::Information,
            QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    if (!cdsMain_ || ComboBox1->currentIndex() < 0)
        return;
    try {
        const WaitCursor hourglass;
        // The statement is rebuilt from the caller's SQL each time, so conditions from an earlier
        // search never pile up. trocaCondicao puts the condition line in place, and its value is
        // bound as a parameter rather than pasted into the text.
        linhas_ = {QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "),
                   kClausulaWhere, kClausulaOrderBy};
        const CondicaoPesquisa condicao = condicaoPesquisa(ComboBox1->currentData().toString(), caixa(),
                                                           ComboBox2->currentText(), Word_Search->text());
        trocaCondicao(linhas_, condicao.linha);
        valorPesquisa_ = condicao.valor;
        comCondicao_ = true;
        if (comAtivo) {
            const QString campo = parametrosPesquisa.nomeCampoAtivo;
            // Only Ativos adds "= 1", only Inativos adds "= 0", and both checked adds nothing,
            // showing every row.
            if (chkAtivos->isChecked() && !chkInativos->isChecked())
                linhas_.append(QStringLiteral(" AND ") + campo + QStringLiteral(" = 1 "));
            else if (chkInativos->isChecked() && !chkAtivos->isChecked())
                linhas_.append(QStringLiteral(" AND ") + campo + QStringLiteral(" = 0 "));
        }
        abreDados();
    } catch (const Error& e) {
        host::operatorInteraction().showMessage(host::MessageKind::Error, e.message());
        return;
    }
    if (pelaSituacao)
        return;
    // One hit confirms at once; several move to the first row; none leaves the grid empty and the
    // dialog open.
    if (cdsMain_->recordCount() == 1)
        B_OK->click();
    else if (cdsMain_->recordCount() > 1)
        cdsMain_->first();
}

void TF_PesquisaGlobal7Report::GridDblClick()
{
    if (!cdsMain_)
        return;
    // A double click marks the current row before confirming, so it is among the chosen rows even
    // if it was not marked before.
    if (parametrosPesquisa.utilizaMultiplasSelecao && !cdsMain_->isEmpty()) {
        cdsMain_->edit();
        cdsMain_->setValue(kSel, 1);
        cdsMain_->post();
    }
    B_OK->click();
}

void TF_PesquisaGlobal7Report::SelecionarTodosClick()
{
    marca(Marca::Todos);
}

void TF_PesquisaGlobal7Report::DesmarcarTodosClick()
{
    marca(Marca::Nenhum);
}

void TF_PesquisaGlobal7Report::InverterSelecaoClick()
{
    marca(Marca::Inverte);
}

// Walks every row with moveTo, which moves the current row, then returns to the row that was
// current. For example, with SEL 1,0,0, Inverte gives 0,1,1.
void TF_PesquisaGlobal7Report::marca(Marca modo)
{
    if (!cdsMain_ || !cdsMain_->isActive() || cdsMain_->isEmpty())
        return;
    const int atual = cdsMain_->currentRow();
    for (int row = 0; row < cdsMain_->recordCount(); ++row) {
        cdsMain_->moveTo(row);
        const bool marcado = cdsMain_->value(kSel).toString() == QStringLiteral("1");
        const bool novo = modo == Marca::Todos ? true : modo == Marca::Nenhum ? false : !marcado;
        cdsMain_->edit();
        cdsMain_->setValue(kSel, novo ? 1 : 0);
        cdsMain_->post();
    }
    cdsMain_->moveTo(atual);
}

} // namespace mirvo::ui
