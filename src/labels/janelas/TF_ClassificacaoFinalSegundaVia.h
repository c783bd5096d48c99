#pragma once

#include "ui/SingleForm7.h"

#include <QDate>
#include <functional>

class QFrame;
class QLabel;
class QLineEdit;

namespace mirvo::db {
class Connection;
}

namespace mirvo::labels {

class PainelPortas;

// "Classificação Final Segunda Via": the badge of a classified carcass of the shown slaughter day, and the
// port when two printers share the pieces. A valid badge prints through the station's second copy.
class TF_ClassificacaoFinalSegundaVia : public ui::TCF_Single_Form7
{
    Q_OBJECT

public:
    // Prints (badge as stored, port or empty, half); false when the station's layout check stopped it.
    using Imprime = std::function<bool(const QString&, const QString&, const QString&)>;

    TF_ClassificacaoFinalSegundaVia(db::Connection& connection, QDate dataAbate, Imprime imprime,
                                    QWidget* parent = nullptr);

    // The calling station window's name; "F_ClassificacaoFinal" checks the badge's date.
    QString Form;

    // The two ports; the port panel is shown with "Ambas as Portas" selected.
    void mostraPortas(const QStringList& portas);
    void B_ImprimeClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    db::Connection& connection_;
    QDate dataAbate_;
    Imprime imprime_;
    QToolButton* B_Imprime;
    QFrame* pnlCracha;
    QLabel* Label1;
    QLineEdit* EditCracha;
    QFrame* pnlPortas;
    PainelPortas* painel_;
};

} // namespace mirvo::labels
