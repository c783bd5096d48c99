#pragma once

#include "ui/SingleForm7.h"

class QComboBox;

namespace mirvo::labels {

// "Porta Impressão": the GRF upload's printer port, kept in the port file.
class TF_PortaImpressao7 : public ui::TCF_Single_Form7
{
    Q_OBJECT

public:
    explicit TF_PortaImpressao7(QString arquivoPorta, QWidget* parent = nullptr);

    void B_OKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString arquivoPorta_;
    QComboBox* ComboBox1;
    QToolButton* B_OK;
};

} // namespace mirvo::labels
