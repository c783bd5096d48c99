/*
 * A dialog that offers the printer ports through a PainelPortas panel. Imprime (the button or F9)
 * accepts it, while the exit button closes it with ResultadoNao; the caller then reads
 * portaEscolhida.
 */
#include "labels/janelas/TF_ClassificacaoFinalPortasImpressoras.h"

#include "labels/janelas/PainelPortas.h"

#include "labels/janelas/GradeMarcada.h"

#include <QKeyEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirvo::labels {

TF_ClassificacaoFinalPortasImpressoras::TF_ClassificacaoFinalPortasImpressoras(const QStringList& portas,
                                                                               QWidget* parent)
    : ui::TCF_Single_Form7(parent)
{
    setObjectName(QStringLiteral("F_ClassificacaoFinalPortasImpressoras"));
    setWindowTitle(QStringLiteral("Classificação Final Portas Impressoras"));
    B_Imprime = criaBotaoBarra(ToolBar1, "B_Imprime", QStringLiteral("<F9> &Imprime"));
    // Inserted before the toolbar's first action, so Imprime comes first.
    ToolBar1->insertWidget(ToolBar1->actions().value(0), B_Imprime);
    connect(B_Imprime, &QToolButton::clicked, this, [this] { accept(); });

    painel_ = new PainelPortas(clientArea());
    auto* layout = new QVBoxLayout(clientArea());
    layout->addWidget(painel_);
    painel_->setPortas(portas);
}

QString TF_ClassificacaoFinalPortasImpressoras::portaEscolhida() const
{
    return painel_->portaEscolhida();
}

void TF_ClassificacaoFinalPortasImpressoras::B_SairClick()
{
    // Closing with ResultadoNao, not with reject, lets the caller tell this exit apart from a
    // Rejected (0) result.
    done(ResultadoNao);
}

void TF_ClassificacaoFinalPortasImpressoras::keyPressEvent(QKeyEvent* event)
{
    // F9 anywhere in the dialog clicks Imprime; other keys go to the base class.
    if (event->key() == Qt::Key_F9) {
        B_Imprime->click();
        return;
    }
    ui::TCF_Single_Form7::keyPressEvent(event);
}

} // namespace mirvo::labels
