/*
 * Builds the serial-port settings dialog for the badge reader and reads the operator's choices
 * back. Each setting is a combo box whose item data carries the value. The port list comes from
 * the ports the system reports and is editable. The other settings pair a label with a baud rate
 * or a QSerialPort enum value. The caller runs the dialog and, only if it is accepted, calls
 * configuracao() to turn the current selections back into a ConfiguracaoPortaLeitor.
 */
#include "station/ConfiguracaoPortaDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSerialPortInfo>

namespace mirvo::station {

namespace {

// Fills a combo with label/value pairs and selects the item whose data equals `atual`. A value not
// in the list falls back to the first item, so a stored speed of 250000 would show as 110.
QComboBox* lista(QWidget* parent, const char* nome, const QList<QPair<QString, int>>& itens, int atual)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(nome));
    for (const auto& [texto, valor] : itens)
        combo->addItem(texto, valor);
    const int indice = combo->findData(atual);
    combo->setCurrentIndex(indice < 0 ? 0 : indice);
    return combo;
}

} // namespace

ConfiguracaoPortaDialog::ConfiguracaoPortaDialog(const ConfiguracaoPortaLeitor& atual, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ConfiguracaoPortaDialog"));
    setWindowTitle(QStringLiteral("Configuração da Porta"));
    auto* formulario = new QFormLayout(this);

    porta_ = new QComboBox(this);
    porta_->setObjectName(QStringLiteral("cmbPorta"));
    // The combo is editable so a port the system does not list at the moment can still be kept or
    // typed in.
    porta_->setEditable(true);
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        porta_->addItem(info.portName());
    // On an editable combo this puts the saved name in the edit field even when it is not among
    // the listed ports.
    porta_->setCurrentText(atual.porta);

    QList<QPair<QString, int>> velocidades;
    // Common baud rates, each stored with the rate itself as its item data.
    for (int v : {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200})
        velocidades.append({QString::number(v), v});
    velocidade_ = lista(this, "cmbVelocidade", velocidades, atual.velocidade);
    bitsDados_ = lista(this, "cmbBitsDados",
                       {{QStringLiteral("5"), QSerialPort::Data5},
                        {QStringLiteral("6"), QSerialPort::Data6},
                        {QStringLiteral("7"), QSerialPort::Data7},
                        {QStringLiteral("8"), QSerialPort::Data8}},
                       atual.bitsDados);
    paridade_ = lista(this, "cmbParidade",
                      {{QStringLiteral("Nenhuma"), QSerialPort::NoParity},
                       {QStringLiteral("Ímpar"), QSerialPort::OddParity},
                       {QStringLiteral("Par"), QSerialPort::EvenParity},
                       {QStringLiteral("Marca"), QSerialPort::MarkParity},
                       {QStringLiteral("Espaço"), QSerialPort::SpaceParity}},
                      atual.paridade);
    bitsParada_ = lista(this, "cmbBitsParada",
                        {{QStringLiteral("1"), QSerialPort::OneStop},
                         {QStringLiteral("1,5"), QSerialPort::OneAndHalfStop},
                         {QStringLiteral("2"), QSerialPort::TwoStop}},
                        atual.bitsParada);
    fluxo_ = lista(this, "cmbFluxo",
                   {{QStringLiteral("Nenhum"), QSerialPort::NoFlowControl},
                    {QStringLiteral("Hardware"), QSerialPort::HardwareControl},
                    {QStringLiteral("Software"), QSerialPort::SoftwareControl}},
                   atual.fluxo);

    formulario->addRow(QStringLiteral("Porta"), porta_);
    formulario->addRow(QStringLiteral("Velocidade"), velocidade_);
    formulario->addRow(QStringLiteral("Bits de dados"), bitsDados_);
    formulario->addRow(QStringLiteral("Paridade"), paridade_);
    formulario->addRow(QStringLiteral("Bits de parada"), bitsParada_);
    formulario->addRow(QStringLiteral("Controle de fluxo"), fluxo_);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    formulario->addRow(botoes);
}

// Rebuilds the settings from the current selections. The enum casts hold because every item's data
// was taken from those same QSerialPort enums. The port name is trimmed so spaces typed into the
// editable field are dropped.
ConfiguracaoPortaLeitor ConfiguracaoPortaDialog::configuracao() const
{
    ConfiguracaoPortaLeitor c;
    c.porta = porta_->currentText().trimmed();
    c.velocidade = velocidade_->currentData().toInt();
    c.bitsDados = static_cast<QSerialPort::DataBits>(bitsDados_->currentData().toInt());
    c.paridade = static_cast<QSerialPort::Parity>(paridade_->currentData().toInt());
    c.bitsParada = static_cast<QSerialPort::StopBits>(bitsParada_->currentData().toInt());
    c.fluxo = static_cast<QSerialPort::FlowControl>(fluxo_->currentData().toInt());
    return c;
}

} // namespace mirvo::station
