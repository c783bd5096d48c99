/*
 * A dialog that views and sets the label printer port stored in a file. On show it reads the saved
 * port with lePortaImpressao into an editable combo of common port names. OK writes the entered
 * text with gravaPortaImpressao and accepts. Empty text or a write error keeps the dialog open
 * with a message.
 */
#include "labels/janelas/TF_PortaImpressao7.h"

#include "database/Errors.h"
#include "host/OperatorInteraction.h"
#include "labels/PortaImpressaoArquivo.h"

#include "labels/janelas/GradeMarcada.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirvo::labels {

TF_PortaImpressao7::TF_PortaImpressao7(QString arquivoPorta, QWidget* parent)
    : ui::TCF_Single_Form7(parent), arquivoPorta_(std::move(arquivoPorta))
{
    setObjectName(QStringLiteral("F_PortaImpressao7"));
    setWindowTitle(QStringLiteral("Porta Impressão"));
    B_OK = criaBotaoBarra(ToolBar1, "B_OK", QStringLiteral("&OK"));
    ToolBar1->insertWidget(ToolBar1->actions().value(0), B_OK);
    connect(B_OK, &QToolButton::clicked, this, [this] { B_OKClick(); });

    auto* grupo = new QGroupBox(QStringLiteral("Porta"), clientArea());
    ComboBox1 = new QComboBox(grupo);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Editable, so a port outside the list can be typed.
    ComboBox1->setEditable(true);
    ComboBox1->addItems({QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"),
                         QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("LPT4"),
                         QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"),
                         QStringLiteral("COM4")});
    // Nothing is preselected; the text stays empty unless the file supplies a port.
    ComboBox1->setCurrentIndex(-1);
    (new QHBoxLayout(grupo))->addWidget(ComboBox1);
    (new QVBoxLayout(clientArea()))->addWidget(grupo);
}

void TF_PortaImpressao7::showEvent(QShowEvent* event)
{
    ui::TCF_Single_Form7::showEvent(event);
    try {
        // With no saved port, the combo stays empty; a read error is only shown.
        if (const std::optional<QString> porta = lePortaImpressao(arquivoPorta_))
            ComboBox1->setEditText(*porta);
    } catch (const Error& e) {
        host::operatorInteraction().showMessage(host::MessageKind::Error, e.message());
    }
}

void TF_PortaImpressao7::B_OKClick()
{
    // For an editable combo this is the typed text, not only a list entry.
    const QString porta = ComboBox1->currentText();
    if (porta.isEmpty()) {
        host::operatorInteraction().showMessage(host::MessageKind::Error,
                                                QStringLiteral("A porta de impressão não foi selecionada!"));
        return;
    }
    try {
        gravaPortaImpressao(arquivoPorta_, porta);
    } catch (const Error& e) {
        host::operatorInteraction().showMessage(host::MessageKind::Error, e.message());
        return;
    }
    accept();
}

} // namespace mirvo::labels
