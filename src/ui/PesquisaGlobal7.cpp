/*
 * Implements a search dialog over an arbitrary SQL query. Open wraps the query as a derived table
 * and keeps the statement as a list of lines, with marker lines for the condition and the
 * ordering. It runs the statement into a cached data set shown in the grid, and once the dialog is
 * accepted it returns one field of the chosen row. Localizar rebuilds the condition from the
 * chosen column, case mode, operator and search word, and a header click rebuilds the ordering;
 * both reopen the data through abreDados. Keyboard, menu and double-click paths all end in clicks
 * on B_OK, B_Cancela or B_Localiza.
 */
#include "ui/PesquisaGlobal7.h"

#include "database/Errors.h"
#include "host/OperatorInteraction.h"
#include "ui/DataSetTableModel.h"
#include "ui/PesquisaJanela.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirvo::ui {

namespace {

// A module-wide dialog set through setF_PesquisaGlobal7; it is only stored and returned here,
// never created or deleted.
TF_PesquisaGlobal7* pesquisaDoModulo = nullptr;

} // namespace

TF_PesquisaGlobal7* F_PesquisaGlobal7()
{
    return pesquisaDoModulo;
}

void setF_PesquisaGlobal7(TF_PesquisaGlobal7* dialogo)
{
    pesquisaDoModulo = dialogo;
}

// The lambda holds a reference to the connection, so the connection must outlive the dialog.
TF_PesquisaGlobal7::TF_PesquisaGlobal7(db::Connection& connection, QWidget* parent)
    : TF_PesquisaGlobal7([&connection]() -> db::Connection& { return connection; }, parent)
{
}

// The connection source is called only from preparaDados, at the first Open.
TF_PesquisaGlobal7::TF_PesquisaGlobal7(ConnectionSource connection, QWidget* parent)
    : QDialog(parent), connection_(std::move(connection))
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
    montaJanela();
}

TF_PesquisaGlobal7::~TF_PesquisaGlobal7()
{
    // The grid's model observes the data set: it goes first.
    DBGrid1->setModel(nullptr);
    delete DataSource1;
    DataSource1 = nullptr;
}

void TF_PesquisaGlobal7::montaJanela()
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
    B_Tabela = barra.B_Tabela;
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

    DBGrid1 = montaGrade(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = PopupMenu1->addAction(QStringLiteral("&Localizar"));
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    PopupMenu1->addSeparator();
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    OK1->setShortcut(QKeySequence(Qt::Key_Return));
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = PopupMenu2->addAction(QStringLiteral("Localizar"));
    Localizar1->setShortcut(QKeySequence(Qt::Key_Return));
    // The shortcuts above are shown in the menus; the keys themselves are handled in keyPressEvent and
    // eventFilter, since the same Enter means different things in the search box and in the grid.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(DBGrid1)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& pos) { PopupMenu1->popup(w->mapToGlobal(pos)); });
    }
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->popup(Word_Search->mapToGlobal(pos)); });

    connect(B_OK, &QToolButton::clicked, this, &TF_PesquisaGlobal7::B_OKClick);
    connect(B_Cancela, &QToolButton::clicked, this, &TF_PesquisaGlobal7::B_CancelaClick);
    connect(B_Localiza, &QToolButton::clicked, this, &TF_PesquisaGlobal7::B_LocalizaClick);
    connect(Pesquisar1, &QAction::triggered, this, &TF_PesquisaGlobal7::Pesquisar1Click);
    connect(OK1, &QAction::triggered, this, &TF_PesquisaGlobal7::OK1Click);
    connect(Cancela1, &QAction::triggered, this, &TF_PesquisaGlobal7::Cancela1Click);
    connect(Localizar1, &QAction::triggered, this, &TF_PesquisaGlobal7::Localizar1Click);
    connect(Word_Search, &QLineEdit::textChanged, this, &TF_PesquisaGlobal7::Word_SearchChange);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TF_PesquisaGlobal7::DBGrid1DblClick);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TF_PesquisaGlobal7::DBGrid1TitleClick);
    // The filters let Enter mean search in Word_Search and OK in the grid, before those widgets
    // handle it themselves.
    Word_Search->installEventFilter(this);
    DBGrid1->installEventFilter(this);
}

void TF_PesquisaGlobal7::preparaDados()
{
    // The data set and model are built once and reused by later Open calls.
    if (cdsMain_)
        return;
    cdsMain_ = std::make_unique<db::CachedDataSet>(connection_());
    // Hooked before the first open, so every open, including each search and sort, runs
    // cdsMainAfterOpen.
    cdsMain_->afterOpen = [this](db::CachedDataSet&) { cdsMainAfterOpen(); };
    DataSource1 = new DataSetTableModel(*cdsMain_, {}, this);
    DBGrid1->setModel(DataSource1);
    DataSource1->followSelection(DBGrid1);
}

QVariant TF_PesquisaGlobal7::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField)
{
    preparaDados();
    cdsMain_->close();
    // The search value from an earlier Open is dropped so it is not bound to the new statement.
    valorPesquisa_.clear();
    // OrderField "NOME" gives these lines: SELECT * FROM (, the SQL, ) T, the condition marker,
    // the order marker, then ORDER BY with the quoted name. A blank OrderField leaves the last
    // line out.
    linhas_ = {QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(") T"), kClausulaWhere,
               kClausulaOrderBy};
    if (!OrderField.trimmed().isEmpty())
        linhas_.append(QStringLiteral("ORDER BY ") + nomeEntreAspas(OrderField.trimmed()));
    abreDados();

    const bool palavra = Style == pgWordSearch;
    mostraNaBarra(B_Localiza, palavra);
    Panel1->setVisible(palavra);
    Pesquisar1->setEnabled(palavra);
    if (palavra) {
        preencheColunas(ComboBox1, *cdsMain_, DefaultField, {});
        // DefaultOperator counts from 1: 1 selects the first operator, while 0 gives index -1 and
        // no operator.
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }
    // tag_ tells FormShow where to put the focus.
    tag_ = palavra ? 1 : 0;

    QVariant result;
    const int resposta = exec();
    // ResultField counts from 1 and is read from the current record, so 1 reads field 0. A
    // cancelled dialog, an empty or closed data set, or an out-of-range number returns an invalid
    // QVariant.
    if (resposta == QDialog::Accepted && cdsMain_->isActive() && !cdsMain_->isEmpty() && ResultField >= 1 &&
        ResultField <= cdsMain_->fieldCount())
        result = cdsMain_->field(ResultField - 1).value();
    // The data set is closed whatever the answer.
    cdsMain_->close();
    return result;
}

void TF_PesquisaGlobal7::abreDados()
{
    cdsMain_->close();
    cdsMain_->setSql(linhas_.join(QLatin1Char('\n')));
    // The parameter is bound only when at least one line sits between the two markers. Markers at
    // 3 and 4 give 4 < 4, so nothing is bound. A condition line at 4 pushes the order marker to 5,
    // and the value is bound.
    if (linhas_.indexOf(kClausulaWhere) + 1 < linhas_.indexOf(kClausulaOrderBy))
        cdsMain_->setParameter(kParametroPesquisa, valorPesquisa_);
    cdsMain_->open();
}

void TF_PesquisaGlobal7::cdsMainAfterOpen()
{
    for (int i = 0; i < cdsMain_->fieldCount(); ++i)
        DBGrid1->setColumnHidden(i, cdsMain_->fieldDef(i).name.toUpper() == QStringLiteral("ROWID"));
}

void TF_PesquisaGlobal7::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs on every show, spontaneous ones included, so restoring the window also resets the
    // focus.
    FormShow();
}

void TF_PesquisaGlobal7::FormShow()
{
    if (tag_ == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal7::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape, F3 and Enter that reach the dialog itself go through the same handlers as the
        // popup menus.
        Cancela1Click();
        return;
    case Qt::Key_F3:
        // F3 searches only in word-search mode, where Pesquisar1 is enabled.
        if (Pesquisar1->isEnabled())
            Pesquisar1Click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OK1Click();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TF_PesquisaGlobal7::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Word_Search)
                Localizar1Click();
            else if (watched == DBGrid1)
                OK1Click();
            else
                return QDialog::eventFilter(watched, event);
            // Returning true keeps this Enter from the line edit or the grid.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

CaixaPesquisa TF_PesquisaGlobal7::caixa() const
{
    if (RadioMaiuscula->isChecked())
        return CaixaPesquisa::Maiusculas;
    if (RadioMinuscula->isChecked())
        return CaixaPesquisa::Minusculas;
    // Identico is the fallback when neither of the other two is checked.
    return CaixaPesquisa::Identico;
}

void TF_PesquisaGlobal7::B_OKClick()
{
    accept();
}

void TF_PesquisaGlobal7::B_CancelaClick()
{
    reject();
}

void TF_PesquisaGlobal7::DBGrid1DblClick()
{
    B_OK->click();
}

void TF_PesquisaGlobal7::OK1Click()
{
    B_OK->click();
}

void TF_PesquisaGlobal7::Cancela1Click()
{
    B_Cancela->click();
}

void TF_PesquisaGlobal7::Pesquisar1Click()
{
    B_Localiza->click();
}

void TF_PesquisaGlobal7::Localizar1Click()
{
    // click() does nothing on a disabled button, so with an empty search word only the focus moves
    // to the grid.
    B_Localiza->click();
    DBGrid1->setFocus();
}

void TF_PesquisaGlobal7::Word_SearchChange()
{
    // B_Localiza is enabled only while there is a search word.
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal7::B_LocalizaClick()
{
    // Nothing happens before the first Open or when no column is listed.
    if (!cdsMain_ || ComboBox1->currentIndex() < 0)
        return;
    try {
        // The hourglass object ends with the try block, before any error message is shown.
        const WaitCursor hourglass;
        const CondicaoPesquisa condicao = condicaoPesquisa(ComboBox1->currentData().toString(), caixa(),
                                                           ComboBox2->currentText(), Word_Search->text());
        // The condition line from condicaoPesquisa goes to trocaCondicao on linhas_, and its value
        // is kept for abreDados to bind.
        trocaCondicao(linhas_, condicao.linha);
        valorPesquisa_ = condicao.valor;
        abreDados();
    } catch (const Error& e) {
        host::operatorInteraction().showMessage(host::MessageKind::Error, e.message());
        // After an error the record handling below is skipped.
        return;
    }
    // Exactly one match accepts the dialog at once; several move to the first record; none leaves
    // the grid empty for another try.
    if (cdsMain_->recordCount() == 1)
        B_OK->click();
    else if (cdsMain_->recordCount() > 1)
        cdsMain_->first();
}

void TF_PesquisaGlobal7::DBGrid1TitleClick(int column)
{
    // Header indexes outside the data set's fields are ignored.
    if (!cdsMain_ || column < 0 || column >= cdsMain_->fieldCount())
        return;
    try {
        const WaitCursor hourglass;
        // Only the ordering changes. linhas_ keeps the current condition and valorPesquisa_ is
        // bound again, so the sorted rows stay filtered.
        trocaOrdem(linhas_,
                   QStringLiteral("ORDER BY ") + nomeEntreAspas(nomeNoBanco(cdsMain_->fieldDef(column))));
        abreDados();
    } catch (const Error& e) {
        host::operatorInteraction().showMessage(host::MessageKind::Error, e.message());
    }
}

} // namespace mirvo::ui
