/*
 * Builds the widgets shared by the search dialogs: a white toolbar with OK, Cancel, Locate and
 * Table buttons, the field/operator/text/case row, and a read-only grid, each returned to the
 * owner for it to lay out and connect. preencheColunas fills the field combo from a data set's
 * field definitions. Each item stores the engine column name, and ROWID plus any names the caller
 * excludes are dropped.
 */
#include "ui/PesquisaJanela.h"

#include "ui/PesquisaSql.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace mirvo::ui {

namespace {

// The button joins the toolbar through addWidget, which wraps it in an action; mostraNaBarra
// relies on finding that action.
QToolButton* botao(QToolBar* bar, const QString& name, const QString& text)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(button);
    return button;
}

} // namespace

BarraPesquisa montaBarraPesquisa(QWidget* owner)
{
    BarraPesquisa b;
    b.Panel_ToolBar = new QFrame(owner);
    b.Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    b.Panel_ToolBar->setAutoFillBackground(true);
    QPalette palette = b.Panel_ToolBar->palette();
    palette.setColor(QPalette::Window, Qt::white);
    b.Panel_ToolBar->setPalette(palette);
    auto* layout = new QHBoxLayout(b.Panel_ToolBar);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QToolBar(b.Panel_ToolBar);
    bar->setObjectName(QStringLiteral("ToolBar2"));
    layout->addWidget(bar);
    b.B_OK = botao(bar, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    b.B_Cancela = botao(bar, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    bar->addSeparator();
    b.B_Localiza = botao(bar, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"));
    b.B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    // Locate starts disabled; the owner enables it once the search text is not empty.
    b.B_Localiza->setEnabled(false);
    b.B_Tabela = botao(bar, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"));
    mostraNaBarra(b.B_Tabela, false);
    return b;
}

// A widget inside a QToolBar is shown or hidden through its action, since the toolbar controls the
// widget's visibility itself. Any other parent gets setVisible on the button directly.
void mostraNaBarra(QToolButton* button, bool visible)
{
    auto* bar = qobject_cast<QToolBar*>(button->parentWidget());
    if (bar) {
        for (QAction* action : bar->actions())
            if (bar->widgetForAction(action) == button)
                action->setVisible(visible);
    } else {
        button->setVisible(visible);
    }
}

CamposPesquisa montaCamposPesquisa(QWidget* owner)
{
    CamposPesquisa c;
    c.Panel1 = new QFrame(owner);
    c.Panel1->setObjectName(QStringLiteral("Panel1"));
    c.Panel1->setFixedHeight(54);
    auto* layout = new QHBoxLayout(c.Panel1);
    c.ComboBox1 = new QComboBox(c.Panel1);
    c.ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    c.ComboBox2 = new QComboBox(c.Panel1);
    c.ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    c.ComboBox2->addItems(operadoresPesquisa());
    c.Word_Search = new QLineEdit(c.Panel1);
    c.Word_Search->setObjectName(QStringLiteral("Word_Search"));
    c.RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), c.Panel1);
    c.RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    // Upper case is the default case mode, so a caller's caixa() falls back to it until the
    // operator picks another.
    c.RadioMaiuscula->setChecked(true);
    c.RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), c.Panel1);
    c.RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    c.RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), c.Panel1);
    c.RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    layout->addWidget(c.ComboBox1);
    layout->addWidget(c.ComboBox2);
    layout->addWidget(c.Word_Search, 1);
    layout->addWidget(c.RadioMaiuscula);
    layout->addWidget(c.RadioMinuscula);
    layout->addWidget(c.RadioIdentico);
    return c;
}

QTableView* montaGrade(QWidget* owner)
{
    auto* grid = new QTableView(owner);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sorting stays off so that a header click does not reorder the view by itself, while
    // clickable sections let an owner handle title clicks.
    grid->setSortingEnabled(false);
    grid->horizontalHeader()->setSectionsClickable(true);
    QFont bold = grid->horizontalHeader()->font();
    bold.setBold(true);
    grid->horizontalHeader()->setFont(bold);
    return grid;
}

// Used as the combo's item data, so a search condition names the column as the database knows it,
// with the display name as fallback.
QString nomeNoBanco(const db::FieldDef& field)
{
    return field.engineName.isEmpty() ? field.name : field.engineName;
}

void preencheColunas(QComboBox* combo, const db::CachedDataSet& dataSet, int defaultField,
                     const QStringList& sem)
{
    combo->clear();
    for (const db::FieldDef& field : dataSet.fieldDefs())
        combo->addItem(field.name, nomeNoBanco(field));
    // The default counts from 1 over every field of the data set, ROWID and excluded ones
    // included, and is set before any removal.
    combo->setCurrentIndex(defaultField - 1);
    // Walking from the end means removing an item never shifts the index of an item still to be
    // checked.
    for (int i = combo->count() - 1; i >= 0; --i) {
        const QString name = combo->itemText(i).toUpper();
        if (name == QStringLiteral("ROWID") || sem.contains(name, Qt::CaseInsensitive))
            combo->removeItem(i);
    }
}

} // namespace mirvo::ui
