// The chamber panel's other refresh moments: the address chooser closing and the operator leaving the address
// or the age field. The core decides what is read and where the focus goes.
#include "station/TF_ClassificacaoFinal.h"

#include "host/OperatorInteraction.h"
#include "station/core/EnderecamentoEstacao.h"
#include "station/core/RegrasGravacao.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>

namespace mirvo::station {

void TF_ClassificacaoFinal::ligaEnderecamento()
{
    connect(ui_.DBLookupComboBox5, &ui::TDBLookupComboBox::closeUp, this, [this] {
        try {
            if (regras_->enderecamento().FechamentoEscolhaEndereco(DataAbateSelecionada(),
                                                                   ui_.CheckBoxEtiqueta->isChecked(),
                                                                   ui_.CheckBoxManual->isChecked()))
                ui_.EditCracha->setFocus();
        } catch (const Error& e) {
            nucleo_->operador.showMessage(host::MessageKind::Error, e.message());
        }
    });
}

void TF_ClassificacaoFinal::saidaCampo(QObject* campo, const QFocusEvent& evento)
{
    // Only a move to another control: a pop-up or another window taking the focus is no exit.
    if ((campo != ui_.DBEditEnderecamento && campo != ui_.edtIdade) ||
        evento.reason() == Qt::PopupFocusReason || evento.reason() == Qt::ActiveWindowFocusReason)
        return;
    try {
        regras_->enderecamento().SaidaEnderecoOuIdade(DataAbateSelecionada());
    } catch (const Error& e) {
        nucleo_->operador.showMessage(host::MessageKind::Error, e.message());
    }
}

} // namespace mirvo::station
