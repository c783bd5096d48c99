// The badge field and the serial reader: how the field looks and takes input for each kind of reader, and
// how a packet or a typed badge reaches the identification.
#include "station/TF_ClassificacaoFinal.h"

#include "host/ComDataPacket.h"
#include "host/ComPort.h"
#include "host/PortaLeitor.h"
#include "station/core/ComandosEstacao.h"
#include "station/core/InteracaoEstacao.h"
#include "ui/ComLed.h"
#include "ui/DBEdit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace mirvo::station {

namespace {

void setBadgeColours(QLineEdit* field, const QColor& base, const QColor& text)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    field->setPalette(palette);
}

void setPointSize(QWidget* widget, int points)
{
    QFont font = widget->font();
    font.setPointSize(points);
    widget->setFont(font);
}

const QColor kCinza(0xF0, 0xF0, 0xF0);

} // namespace

// The port is opened only for a serial reader; the badge field is adjusted for every kind.
void TF_ClassificacaoFinal::AtivaLeitor()
{
    if (nucleo_->parametros.leitorSerial())
        host::AbrePortaLeitor(ui_.ComPortLeitor, *ui_.DataPacketLeitor, nucleo_->parametros.periferico());
    AjustaCampoCracha();
}

// Resets the field to its defaults (35 points, black text, port button off), then sets one of four
// states: warning, manual, keyboard reader or serial reader.
void TF_ClassificacaoFinal::AjustaCampoCracha()
{
    QLineEdit* campo = ui_.EditCracha;
    ui_.CheckBoxManual->setEnabled(true);
    setPointSize(campo, 35);
    // Keeps the current background and only restores black text, undoing the red of the warning
    // state.
    setBadgeColours(campo, campo->palette().color(QPalette::Base), Qt::black);
    ui_.B_Porta->setEnabled(false);
    const bool manual = ui_.CheckBoxManual->isChecked();
    const ParametrosEstacao& parametros = nucleo_->parametros;

    // With manual reading required and manual off, the field carries a red 20-point warning and
    // the function returns early, so the port button stays off.
    if (parametros.somenteLeituraManual() && !manual) {
        setBadgeColours(campo, kCinza, Qt::red);
        setPointSize(campo, 20);
        campo->setFixedHeight(62);
        campo->setText(QStringLiteral("Terminal sem porta Serial. Permitido apenas Leitura Manual."));
        campo->setReadOnly(false);
        return;
    }
    // Manual entry gets a white field; a keyboard reader gets an editable grey one with focus.
    if (manual) {
        setBadgeColours(campo, Qt::white, Qt::black);
        campo->setReadOnly(false);
        campo->clear();
    } else if (!parametros.leitorSerial()) {
        setBadgeColours(campo, kCinza, Qt::black);
        campo->setReadOnly(false);
        campo->clear();
        campo->setFocus();
    } else {
        campo->clear();
        setBadgeColours(campo, kCinza, Qt::black);
        campo->setReadOnly(true);
        campo->setFocus();
        ui_.B_Porta->setEnabled(true);
    }
}

bool TF_ClassificacaoFinal::PermiteEscolherGenero()
{
    const bool permite = nucleo_->parametros.PermiteEscolherGenero();
    // The F5 hint is shown only when choosing the genus is allowed.
    ui_.lblGenero->setText(permite ? QStringLiteral("<F5> Gênero") : QStringLiteral("Gênero"));
    return permite;
}

void TF_ClassificacaoFinal::ComPortLeitorAfterOpen()
{
    // Packets always end with a carriage return, whatever the device row says.
    ui_.DataPacketLeitor->setStopString(QStringLiteral("\r"));
    // Bytes received before the port opened are dropped so they cannot form a first packet.
    ui_.ComPortLeitor->clearBuffers();
    ui_.ComLed1->setLit(true);
    ui_.ComLed1->setToolTip(QStringLiteral("Leitor Ativado"));
}

void TF_ClassificacaoFinal::ComPortLeitorAfterClose()
{
    ui_.ComLed1->setLit(false);
    ui_.ComLed1->setToolTip(QStringLiteral("Leitor Desativado"));
}

void TF_ClassificacaoFinal::CheckBoxClick(bool impressao)
{
    // This notice depends only on the argument and the parameter; it is given even when the manual
    // box is disabled.
    if (impressao && nucleo_->parametros.confirmaGenero())
        nucleo_->MensagemAutomatica(
            QStringLiteral(
                "Atenção Confimar Gênero na classificação está ativo é necessário bipar e etiqueta, "
                "confirmar o gênero e acionar o F9"),
            8);
    if (!ui_.CheckBoxManual->isEnabled())
        return;
    // alternandoManual_ is set while the box is unchecked below, so the call that re-enters this
    // handler skips the login and only adjusts the field.
    if (ui_.CheckBoxManual->isChecked() && nucleo_->parametros.solicitaSenhaManual() && !alternandoManual_) {
        const std::optional<QString> usuario = nucleo_->interacao.login();
        if (usuario && identificacao_.PermiteDigitacaoManual(*usuario)) {
            AjustaCampoCracha();
        } else {
            // A cancelled login gives no usuario: the box is simply unchecked without a message.
            if (usuario)
                nucleo_->MensagemAutomatica(
                    QStringLiteral("\rUsuário sem permissão para digitação manual de Crachá! \rVerifique as "
                                   "permissões no cadastro de funcionário!"),
                    18);
            // Switching manual off runs this handler again, which then adjusts the field.
            alternandoManual_ = true;
            ui_.CheckBoxManual->setChecked(false);
            alternandoManual_ = false;
            CheckBoxClick(false);
        }
    } else {
        AjustaCampoCracha();
    }
    // Reached on every path past the enabled check, so the badge field ends up focused.
    focaSePuder(ui_.EditCracha);
}

void TF_ClassificacaoFinal::B_PortaClick()
{
    if (!ui_.B_Porta->isEnabled())
        return;
    host::TComPort& porta = *ui_.ComPortLeitor;
    // The dialog starts from the port's current settings; when it is cancelled those are kept and
    // the port reopens with them.
    ConfiguracaoPortaLeitor configuracao{porta.port(),   porta.baudRate(), porta.dataBits(),
                                         porta.parity(), porta.stopBits(), porta.flowControl()};
    porta.close();
    if (nucleo_->interacao.configuraPorta(configuracao)) {
        porta.setPort(configuracao.porta);
        porta.setBaudRate(configuracao.velocidade);
        porta.setDataBits(configuracao.bitsDados);
        porta.setParity(configuracao.paridade);
        porta.setStopBits(configuracao.bitsParada);
        porta.setFlowControl(configuracao.fluxo);
    }
    porta.open(); // a port that does not open leaves the lamp off; nothing more is said
}

ContextoIdentificacao TF_ClassificacaoFinal::contextoIdentificacao() const
{
    ContextoIdentificacao contexto;
    contexto.campoCrachaComFoco = ui_.EditCracha->hasFocus();
    contexto.impressaoAutomatica = ui_.CheckBoxEtiqueta->isChecked();
    contexto.dataAbate = DataAbateSelecionada();
    contexto.textoDataAbate = ui_.cxDateEditDataAbate->text();
    // An address counts as shown only when its edit is visible and not empty.
    contexto.enderecoExibido =
        ui_.DBEditEnderecamento->isVisible() && !ui_.DBEditEnderecamento->text().isEmpty();
    return contexto;
}

void TF_ClassificacaoFinal::aplica(const ResultadoIdentificacao& resultado)
{
    // The field text is replaced only when the result carries one; focus goes to the badge field,
    // the species field or stays put.
    if (resultado.campoCracha)
        ui_.EditCracha->setText(*resultado.campoCracha);
    if (resultado.foco == ResultadoIdentificacao::Foco::Cracha)
        focaSePuder(ui_.EditCracha);
    else if (resultado.foco == ResultadoIdentificacao::Foco::Especie)
        focaSePuder(ui_.DBEditEspecie);
    // GravaClassificacao is a callable set in ligaGravacao, so it is checked before the call.
    if (resultado.grava && GravaClassificacao)
        GravaClassificacao();
}

void TF_ClassificacaoFinal::DataPacketLeitorPacket(const QString& pacote)
{
    try {
        const ResultadoIdentificacao resultado =
            identificacao_.DataPacketLeitorPacket(pacote, contextoIdentificacao());
        // A command packet is run and ends here; no field, focus or save from the result is
        // applied.
        if (resultado.comando) {
            ExecutaComandoLeitor(*resultado.comando);
            return;
        }
        aplica(resultado);
    } catch (const SilentAbort&) {
    } catch (const Error& e) {
        ExibeMensagem(e.message(), 12);
    }
}

void TF_ClassificacaoFinal::ProcessaCrachaDigitado()
{
    try {
        aplica(identificacao_.ProcessaCrachaDigitado(ui_.EditCracha->text(), contextoIdentificacao()));
    } catch (const SilentAbort&) {
    } catch (const Error& e) {
        ExibeMensagem(e.message(), 12);
    }
}

bool TF_ClassificacaoFinal::crachaKeyDown(QKeyEvent* event)
{
    const bool manual = ui_.CheckBoxManual->isChecked();
    // With a keyboard reader and manual off, paste is consumed and a non-empty clipboard cleared,
    // so a badge cannot be pasted in.
    if (event->matches(QKeySequence::Paste) && nucleo_->parametros.leitorTeclado() && !manual) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard->text().isEmpty())
            clipboard->clear();
        return true;
    }
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // A command code being collected takes its Enter.
    if (!nucleo_->estado.vCodigoBarraUSB.isEmpty())
        return false;
    // Enter is always consumed here, but on a terminal without a serial port it processes the
    // field only in manual mode.
    if (!(nucleo_->parametros.terminalSemPortaSerial() && !manual))
        ProcessaCrachaDigitado();
    return true;
}

bool TF_ClassificacaoFinal::crachaKeyPress(QKeyEvent* event)
{
    bool consumida = false;
    const QString texto = event->text();
    if (!texto.isEmpty()) {
        // The filter either drops the key (nullopt), lets it through unchanged, or gives another
        // character, which is inserted in its place.
        const std::optional<QChar> aceito =
            filtraTeclaCracha(texto.front(), !nucleo_->estado.vCodigoBarraUSB.isEmpty());
        if (!aceito) {
            consumida = true;
        } else if (*aceito != texto.front()) {
            ui_.EditCracha->insert(QString(*aceito));
            consumida = true;
        }
    }
    // Started by the first key of a burst and not restarted, so it fires 680 ms after that key.
    if (!ui_.CheckBoxManual->isChecked() && !ui_.TimerLeitorUSB->isActive())
        ui_.TimerLeitorUSB->start();
    return consumida;
}

void TF_ClassificacaoFinal::TimerLeitorUSBTimer()
{
    // The core decides on each tick; the timer keeps firing until tick.para stops it.
    const TickLeitorTeclado tick = tickLeitorTeclado(ui_.CheckBoxManual->isChecked(), *nucleo_);
    if (tick.limpaCampo)
        ui_.EditCracha->clear();
    if (tick.para)
        ui_.TimerLeitorUSB->stop();
}

} // namespace mirvo::station
