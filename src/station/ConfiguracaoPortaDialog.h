#pragma once

#include "station/core/InteracaoEstacao.h"

#include <QDialog>

class QComboBox;

namespace mirvo::station {

// The reader's port settings: port, speed, data bits, parity, stop bits and flow control.
class ConfiguracaoPortaDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ConfiguracaoPortaDialog(const ConfiguracaoPortaLeitor& atual, QWidget* parent = nullptr);

    ConfiguracaoPortaLeitor configuracao() const;

private:
    QComboBox* porta_;
    QComboBox* velocidade_;
    QComboBox* bitsDados_;
    QComboBox* paridade_;
    QComboBox* bitsParada_;
    QComboBox* fluxo_;
};

} // namespace mirvo::station
