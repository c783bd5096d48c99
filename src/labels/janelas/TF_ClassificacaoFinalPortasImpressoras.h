#pragma once

#include "ui/SingleForm7.h"

namespace mirvo::labels {

class PainelPortas;

// The last-label port choice: "<F9> &Imprime" closes with OK, "Sair" with No.
class TF_ClassificacaoFinalPortasImpressoras : public ui::TCF_Single_Form7
{
    Q_OBJECT

public:
    static constexpr int ResultadoNao = 7;

    explicit TF_ClassificacaoFinalPortasImpressoras(const QStringList& portas, QWidget* parent = nullptr);

    // Empty for both ports, else the chosen one.
    QString portaEscolhida() const;
    void B_SairClick() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QToolButton* B_Imprime;
    PainelPortas* painel_;
};

} // namespace mirvo::labels
