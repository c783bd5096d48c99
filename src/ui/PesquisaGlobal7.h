#pragma once

#include "database/CachedDataSet.h"
#include "ui/PesquisaSql.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;

namespace mirvo::db {
class Connection;
}

namespace mirvo::ui {

class DataSetTableModel;

// The generic pick-a-row dialog: the caller's SELECT in a grid, narrowed by one column and re-sorted by
// a title click; returns one column of the chosen row. One instance lives for the whole module.
class TF_PesquisaGlobal7 : public QDialog
{
    Q_OBJECT

public:
    // The connection is asked for at the first Open: the module creates the dialog before the host
    // has connected.
    using ConnectionSource = std::function<db::Connection&()>;
    explicit TF_PesquisaGlobal7(ConnectionSource connection, QWidget* parent = nullptr);
    explicit TF_PesquisaGlobal7(db::Connection& connection, QWidget* parent = nullptr);
    ~TF_PesquisaGlobal7() override;

    // Shows the dialog modally over `SQL`; the value of column `ResultField` (from 1) of the chosen row,
    // or null when cancelled. `DefaultField` and `DefaultOperator` count from 1.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);

    // The statement as it stands, one entry per line.
    const QStringList& linhasSql() const { return linhas_; }
    // Exists from the first Open on.
    db::CachedDataSet& cdsMain() { return *cdsMain_; }
    int Tag() const { return tag_; }

    // Handlers, also what the keys and menus reach.
    void B_OKClick();
    void B_CancelaClick();
    void B_LocalizaClick();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column);
    void OK1Click();
    void Cancela1Click();
    void Pesquisar1Click();
    void Localizar1Click();
    void Word_SearchChange();

    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Localiza = nullptr;
    QToolButton* B_Tabela = nullptr;
    QFrame* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QTableView* DBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montaJanela();
    void abreDados();
    void cdsMainAfterOpen();
    void FormShow();
    CaixaPesquisa caixa() const;

    // The data set needs an open connection: it is made at the first Open, not at load.
    void preparaDados();

    ConnectionSource connection_;
    std::unique_ptr<db::CachedDataSet> cdsMain_;
    DataSetTableModel* DataSource1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QAction* Localizar1 = nullptr;
    QStringList linhas_;
    QString valorPesquisa_; // bound while a search condition is in the statement
    int tag_ = 0;
};

// The module's one search dialog (null before the module has made it and after LibExit). The windows that
// search use this one, so a search opens the dialog the operator knows, as it was left.
TF_PesquisaGlobal7* F_PesquisaGlobal7();
void setF_PesquisaGlobal7(TF_PesquisaGlobal7* dialogo);

} // namespace mirvo::ui
