#pragma once

#include <QGroupBox>
#include <QStringList>

class QComboBox;
class QRadioButton;

namespace mirvo::labels {

// "Imprimir": both ports, or one port chosen from the list. Choosing both clears and disables the list;
// choosing one selects the first port and enables it.
class PainelPortas : public QGroupBox
{
    Q_OBJECT

public:
    explicit PainelPortas(QWidget* parent = nullptr);

    void setPortas(const QStringList& portas);
    // Empty for both ports, else the chosen port.
    QString portaEscolhida() const;

    QRadioButton* rdbTodas;
    QRadioButton* rdbPorta;
    QComboBox* cmbPortas;
};

} // namespace mirvo::labels
