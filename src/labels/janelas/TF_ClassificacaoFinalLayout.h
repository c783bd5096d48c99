#pragma once

#include "ui/SingleForm7.h"

#include <functional>

class QComboBox;
class QLabel;
class QSpinBox;

namespace mirvo::db {
class Connection;
}
namespace mirvo::ui {
class TNumEdit;
}

namespace mirvo::labels {

// "Selecione o Layout para Impressão de Etiquetas": layout, copies and, when the caller offers ports, the
// port of blank labels. "&OK" (the inherited B_Sair) closes with OK, "&Cancela" with Cancel.
class TF_ClassificacaoFinalLayout : public ui::TCF_Single_Form7
{
    Q_OBJECT

public:
    // The layout search: the layout number chosen from the statement's rows, or null when cancelled. By
    // default the module's word-search dialog.
    using Pesquisa = std::function<QVariant(const QString& sql)>;

    explicit TF_ClassificacaoFinalLayout(db::Connection& connection, QWidget* parent = nullptr);

    void setPesquisa(Pesquisa pesquisa) { pesquisa_ = std::move(pesquisa); }
    void setLayout(double layout, const QString& descricao);
    void adicionaPorta(const QString& porta);

    double layout() const;
    int copias() const;
    QString porta() const;

    void FormCreate() override;
    void B_SairClick() override;
    void SpeedButton1Click();
    void SpeedButton3Click();
    // The number field's exit check; false (after its message) when the layout is missing or inactive.
    bool NumEdit1Exit();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    db::Connection& connection_;
    Pesquisa pesquisa_;
    QLabel* Label1;
    ui::TNumEdit* NumEdit1;
    QToolButton* SpeedButton3;
    QLabel* Label2;
    QLabel* Label3;
    QSpinBox* ed_quantidade;
    QLabel* lblPorta;
    QComboBox* cmbPortaImpressora;
    QToolButton* SpeedButton1;
};

} // namespace mirvo::labels
