#pragma once

#include "database/CachedDataSet.h"
#include "ui/PesquisaSql.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QToolButton;

namespace mirvo::db {
class Connection;
}

namespace mirvo::ui {

class DataSetTableModel;
class PesquisaReportCores;

// What a caller sets before opening the multi-selection search.
struct TParametrosPesquisa
{
    QString Sql;
    QVariant ResultField = 1;
    QVariant DefaultField = 2;
    QVariant DefaultOperator = 3;
    QString nomeCampoAtivo;
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
};

// The search dialog that returns several chosen rows (marked in the field "SEL") and can narrow the rows
// to active or inactive ones.
class TF_PesquisaGlobal7Report : public QDialog
{
    Q_OBJECT

public:
    // The connection is asked for at the first Open: the module creates the dialog before the host
    // has connected.
    using ConnectionSource = std::function<db::Connection&()>;
    explicit TF_PesquisaGlobal7Report(ConnectionSource connection, QWidget* parent = nullptr);
    explicit TF_PesquisaGlobal7Report(db::Connection& connection, QWidget* parent = nullptr);
    ~TF_PesquisaGlobal7Report() override;

    // Runs `parametrosPesquisa`; the chosen values as texts, or nothing when cancelled. The parameters
    // are reset afterwards, whatever happened.
    std::optional<QStringList> Open();

    TParametrosPesquisa parametrosPesquisa;
    int ResultField = 0;
    bool vAtualizandoCheck = false;

    const QStringList& linhasSql() const { return linhas_; }
    // Exists from the first Open on.
    db::CachedDataSet& cdsMain() { return *cdsMain_; }

    void B_OKClick();
    void B_CancelaClick();
    void B_LocalizaClick();
    void GridDblClick();
    void SelecionarTodosClick();
    void DesmarcarTodosClick();
    void InverterSelecaoClick();

    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Localiza = nullptr;
    QFrame* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QFrame* pnlMultiplasSelecao = nullptr;
    QPushButton* btnSelecionarTodos = nullptr;
    QPushButton* btnDesmarcarTodos = nullptr;
    QPushButton* btnInverterSelecao = nullptr;
    QFrame* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QTableView* Grid = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Marca
    {
        Todos,
        Nenhum,
        Inverte,
    };

    void montaJanela();
    void resetaParametros();
    void abreBase();
    void abreDados();
    void pesquisa(bool pelaSituacao);
    void marca(Marca modo);
    CaixaPesquisa caixa() const;
    QString textoDaColuna(int row, int column) const;

    // The data set needs an open connection: it is made at the first Open, not at load.
    void preparaDados();

    ConnectionSource connection_;
    std::unique_ptr<db::CachedDataSet> cdsMain_;
    DataSetTableModel* DataSource1 = nullptr;
    PesquisaReportCores* cores_ = nullptr;
    QStringList linhas_;
    QString valorPesquisa_;
    bool comCondicao_ = false;
};

} // namespace mirvo::ui
