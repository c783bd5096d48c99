/*
 * Opens and closes the barcode reader's serial port, with settings taken from the workstation's
 * device parameters or, for a station without them, from a file in the module's temporary folder.
 * Opening first closes the port, which stores its current settings in that same file, then checks
 * that the port can be opened, applies the parameters and binds the packet splitter. Warnings go
 * through operatorInteraction() under a fixed caption.
 */
#include "host/PortaLeitor.h"

#include "host/ComDataPacket.h"
#include "host/ComPort.h"
#include "host/OperatorInteraction.h"
#include "host/ParametrizacaoPeriferico.h"
#include "host/SerialPortMap.h"

#include <QDir>
#include <QSerialPort>

#include <exception>

namespace mirvo::host {

namespace {

// The same file name is written on close and read on open, so a station without parameters reopens
// with the settings the port had when it last closed.
const QString kArquivoPorta = QStringLiteral("PORT.INI");
#ifdef Q_OS_WIN
const QString kPastaSemTemporaria = QStringLiteral("C:/TEMP/MIRVO");
#else
const QString kPastaSemTemporaria = QStringLiteral("/tmp/MIRVO");
#endif
const QString kTituloAdvertencia = QStringLiteral(".:: Advertência ::.");

void advertencia(const QString& texto)
{
    operatorInteraction().showCaptionedMessage(MessageKind::Warning, kTituloAdvertencia, texto);
}

QSerialPort::Parity paridadeSerial(TParidadePeriferico paridade)
{
    switch (paridade) {
    case ppNenhum:
        return QSerialPort::NoParity;
    case ppPar:
        return QSerialPort::EvenParity;
    case ppImpar:
        return QSerialPort::OddParity;
    case ppMarca:
        return QSerialPort::MarkParity;
    case ppEspaco:
        return QSerialPort::SpaceParity;
    }
    return QSerialPort::NoParity;
}

QSerialPort::FlowControl controleFluxoSerial(TControleFluxo controle)
{
    switch (controle) {
    case cfNenhum:
        return QSerialPort::NoFlowControl;
    case cfHardware:
        return QSerialPort::HardwareControl;
    case cfSoftware:
        return QSerialPort::SoftwareControl;
    }
    return QSerialPort::NoFlowControl;
}

// Only listed values change the port: a baud rate of 0 or 115200, or data bits outside 5 to 8,
// leave whatever the port already had. Stop bits always change: anything but exactly 1.0 or 1.5, a
// null column's 0 included, sets two.
void configuraPorta(TComPort& porta, const TParametrizacaoPeriferico& p)
{
    porta.setPort(p.PortaComunicacaoLeitor);
    switch (p.BitsSegundosLeitor) {
    case 2400:
    case 4800:
    case 9600:
    case 14400:
    case 19200:
    case 38400:
        porta.setBaudRate(p.BitsSegundosLeitor);
        break;
    default:
        break;
    }
    switch (p.BitsDadosLeitor) {
    case 5:
        porta.setDataBits(QSerialPort::Data5);
        break;
    case 6:
        porta.setDataBits(QSerialPort::Data6);
        break;
    case 7:
        porta.setDataBits(QSerialPort::Data7);
        break;
    case 8:
        porta.setDataBits(QSerialPort::Data8);
        break;
    default:
        break;
    }
    if (p.BitsParadaLeitor == 1.0)
        porta.setStopBits(QSerialPort::OneStop);
    else if (p.BitsParadaLeitor == 1.5)
        porta.setStopBits(QSerialPort::OneAndHalfStop);
    else
        porta.setStopBits(QSerialPort::TwoStop);
    porta.setParity(paridadeSerial(p.ParidadeLeitor));
    porta.setFlowControl(controleFluxoSerial(p.ControleFluxoLeitor));
}

} // namespace

bool AbrePortaLeitor(QObject* porta, TComDataPacket& pacote, const TParametrizacaoPeriferico& parametros)
{
    const QString pasta = PastaTemporariaModulo();
    auto* comPort = qobject_cast<TComPort*>(porta);
    if (!comPort) {
        advertencia(QStringLiteral("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!"));
        return false;
    }
    // Closing comes before the existence check because the check opens the device itself, and our
    // own open handle would make it fail.
    FechaPortaLeitor(*comPort);

    QString nomePorta = parametros.PortaComunicacaoLeitor;
    // Without parameters the port name comes from the loaded file, so loadSettings has to run
    // before the check.
    if (!parametros.Parametrizado) {
        comPort->loadSettings(pasta + kArquivoPorta);
        nomePorta = comPort->port();
    }
    if (!PortaComunicacaoExiste(nomePorta)) {
        advertencia(QStringLiteral("Porta de Comunicação parametrizada \"") + nomePorta +
                    QStringLiteral("\" não existe ou está indisponível."));
        return false;
    }
    if (parametros.Parametrizado)
        configuraPorta(*comPort, parametros);

    // Any std::exception from binding or opening gives false with no warning, the same as an open
    // that fails.
    try {
        pacote.setComPort(comPort);
        pacote.setStartString(parametros.StringInicioLeitor);
        pacote.setStopString(parametros.StringFimLeitor);
        if (!comPort->open())
            return false;
        comPort->clearBuffers();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void FechaPortaLeitor(TComPort& porta)
{
    if (!porta.isOpen())
        return;
    // The settings are stored while the port is still open and configured; a port that is already
    // closed writes nothing.
    GravaConfiguracaoPorta(porta, PastaTemporariaModulo(), kArquivoPorta);
    porta.clearBuffers();
    porta.close();
}

void GravaConfiguracaoPorta(TComPort& porta, const QString& pasta, const QString& nomeArquivo)
{
    // A blank folder falls back to the module folder, which already ends in '/'; any other folder
    // gets one added, so "/var/x" with "PORT.INI" writes "/var/x/PORT.INI".
    QString destino = pasta.trimmed().isEmpty() ? PastaTemporariaModulo() : pasta;
    if (!destino.endsWith(QLatin1Char('/')) && !destino.endsWith(QDir::separator()))
        destino += QLatin1Char('/');
    try {
        porta.storeSettings(destino + nomeArquivo);
    } catch (const std::exception&) {
        // The settings are a convenience for the next start; the port closes all the same.
    }
}

bool PortaComunicacaoExiste(const QString& porta)
{
    // The map is read anew on each call, so "COM3" may become "/dev/ttyS2" off Windows; an empty
    // name maps to nothing and counts as missing.
    const QString dispositivo = SerialPortMap::current().devicePath(porta);
    if (dispositivo.isEmpty())
        return false;
    // The serial port library opens devices exclusively (lock file and exclusive mode): a port held by
    // another component or program does not open.
    QSerialPort teste(dispositivo);
    if (!teste.open(QIODevice::ReadWrite))
        return false;
    teste.close();
    return true;
}

QString PastaTemporariaModulo()
{
    // Qt answers no temporary folder when TMPDIR names a folder that does not exist.
    const QString sistema = QDir::tempPath();
    // With a system temporary folder of "/tmp" the result is a module subfolder under it followed
    // by '/', ready for a file name to be appended.
    const QString pasta =
        sistema.isEmpty() ? kPastaSemTemporaria : QDir(sistema).filePath(QStringLiteral("DROSSVIK"));
    QDir().mkpath(pasta);
    return pasta + QLatin1Char('/');
}

} // namespace mirvo::host
