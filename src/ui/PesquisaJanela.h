#pragma once

#include "database/CachedDataSet.h"

#include <QStringList>

class QComboBox;
class QFrame;
class QLineEdit;
class QRadioButton;
class QTableView;
class QToolButton;
class QWidget;

namespace mirvo::ui {

// The parts both search dialogs share: tool bar, search bar and grid.
struct BarraPesquisa
{
    QFrame* Panel_ToolBar = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Localiza = nullptr;
    QToolButton* B_Tabela = nullptr;
};
BarraPesquisa montaBarraPesquisa(QWidget* owner);

struct CamposPesquisa
{
    QFrame* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
};
CamposPesquisa montaCamposPesquisa(QWidget* owner);

// Shows or hides a button of a tool bar (the tool bar decides through the button's action).
void mostraNaBarra(QToolButton* button, bool visible);

// Read-only, whole rows, bold titles that do not sort by themselves.
QTableView* montaGrade(QWidget* owner);

// The name a field goes back into SQL with: as the engine reported it.
QString nomeNoBanco(const db::FieldDef& field);

// The column list: every field of the data set in order (the engine's name as item data), entry
// `defaultField` (from 1) selected, then "ROWID" (any case) and the names in `sem` removed.
void preencheColunas(QComboBox* combo, const db::CachedDataSet& dataSet, int defaultField,
                     const QStringList& sem);

} // namespace mirvo::ui
