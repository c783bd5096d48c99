/*
 * A group box for choosing the port. The two radio buttons share a parent, so they exclude each
 * other. Their toggled handlers keep the combo box's selection and enabled state in line with the
 * choice that portaEscolhida reads.
 */
#include "labels/janelas/PainelPortas.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace mirvo::labels {

PainelPortas::PainelPortas(QWidget* parent) : QGroupBox(QStringLiteral("Imprimir"), parent)
{
    setObjectName(QStringLiteral("grpbPortas"));
    rdbTodas = new QRadioButton(QStringLiteral("Ambas as Portas"), this);
    rdbTodas->setObjectName(QStringLiteral("rdbTodas"));
    rdbPorta = new QRadioButton(QStringLiteral("Porta"), this);
    rdbPorta->setObjectName(QStringLiteral("rdbPorta"));
    cmbPortas = new QComboBox(this);
    cmbPortas->setObjectName(QStringLiteral("cmbPortas"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(rdbTodas);
    layout->addWidget(rdbPorta);
    layout->addWidget(cmbPortas, 1);
    connect(rdbTodas, &QRadioButton::toggled, this, [this](bool ligado) {
        if (!ligado)
            return;
        cmbPortas->setCurrentIndex(-1);
        cmbPortas->setEnabled(false);
    });
    connect(rdbPorta, &QRadioButton::toggled, this, [this](bool ligado) {
        if (!ligado)
            return;
        cmbPortas->setCurrentIndex(cmbPortas->count() > 0 ? 0 : -1);
        cmbPortas->setEnabled(true);
    });
    // Runs after the handlers are connected, so the first state disables the empty list.
    rdbTodas->setChecked(true);
}

void PainelPortas::setPortas(const QStringList& portas)
{
    cmbPortas->clear();
    cmbPortas->addItems(portas);
    rdbTodas->setChecked(true);
    // Needed because setChecked on an already checked button emits no toggled signal, so the
    // handler would not reset the list.
    cmbPortas->setCurrentIndex(-1);
    cmbPortas->setEnabled(false);
}

QString PainelPortas::portaEscolhida() const
{
    return rdbPorta->isChecked() ? cmbPortas->currentText() : QString();
}

} // namespace mirvo::labels
