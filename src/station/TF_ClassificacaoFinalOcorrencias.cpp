// The quality occurrence panel: the band chosen, "+" and "-" and the command codes handed to the core's
// pending list.
#include "station/TF_ClassificacaoFinal.h"

#include "station/core/OcorrenciasQualidade.h"
#include "ui/DBLookupComboBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace mirvo::station {

void TF_ClassificacaoFinal::ligaOcorrencias()
{
    // AdicionaOcorrencia is a stored callable, not a slot. Each call builds a fresh
    // OcorrenciasQualidade on the core, and a true result from Adiciona ends deletion mode.
    AdicionaOcorrencia = [this] {
        const bool encerraExclusao = OcorrenciasQualidade(*nucleo_).Adiciona(
            ui_.cmbOcorrencia->KeyValue(), ui_.cmbOcorrencia->currentText());
        if (encerraExclusao)
            ativaDesativaModoExclusaoOcorrencia(false);
        // Focus goes back to the badge field only when it can take input.
        if (ui_.EditCracha->isVisible() && ui_.EditCracha->isEnabled())
            ui_.EditCracha->setFocus();
    };
    connect(ui_.btnExcluirOcorrencia, &QPushButton::clicked, this,
            [this] { OcorrenciasQualidade(*nucleo_).Remove(); });
    connect(ui_.cmbBanda, &QComboBox::activated, this, [this] {
        const QString banda = ui_.cmbBanda->currentText().trimmed();
        // The core's band is written only when the trimmed text differs from it.
        if (banda != nucleo_->estado.banda)
            nucleo_->estado.banda = banda;
    });
}

} // namespace mirvo::station
