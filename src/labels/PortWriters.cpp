/*
 * Turns label text into bytes on a printer port opened through openNamedPrinterPort, so every port
 * error already names the port and its target. EnviaParaImpressora sends one whole label in a
 * single write and then closes the port. ExportLayoutWriter encodes line by line in the map's ANSI
 * code page. GrfWriter passes GRF text through as UTF-8 and finds its port with the graphics rule.
 */
#include "labels/PortWriters.h"

#include "labels/TextRules.h"

namespace mirvo::labels {

namespace {

const QByteArray kLineEnd("\r\n");

} // namespace

void EnviaParaImpressora(const PrinterPortMap& ports, const QString& texto, const QString& porta)
{
    // Checked before opening, so a label of only spaces and line ends never touches the port.
    if (trimBlanksAndControls(texto).isEmpty())
        return;
    try {
        const auto port =
            openNamedPrinterPort(ports, porta, ports.resolve(porta), QStringLiteral("Etiqueta"));
        port->write(texto.toUtf8() + kLineEnd);
        port->close();
    } catch (const PrinterPortError&) {
        throw Error(QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
                    QStringLiteral(" da impressora !"));
    }
}

ExportLayoutWriter::ExportLayoutWriter(const PrinterPortMap& ports, const QString& porta)
    : encoder_(ports.ansiCodePage()),
      port_(openNamedPrinterPort(ports, porta, ports.resolve(porta), QStringLiteral("Etiquetas")))
{
}

ExportLayoutWriter::~ExportLayoutWriter() = default;

void ExportLayoutWriter::writeLine(const QString& line)
{
    QByteArray bytes = encoder_.encode(line);
    bytes += kLineEnd;
    port_->write(bytes);
}

void ExportLayoutWriter::close()
{
    port_->close();
}

GrfWriter::GrfWriter(const PrinterPortMap& ports, const QString& porta)
{
    if (porta == QLatin1String("GENERIC"))
        throw Error(QStringLiteral("Porta inválida! (") + porta + QLatin1Char(')'));
    port_ = openNamedPrinterPort(ports, porta, ports.resolveForGraphics(porta), QStringLiteral("GRF"));
}

GrfWriter::~GrfWriter() = default;

void GrfWriter::write(const QString& text)
{
    port_->write(text.toUtf8());
}

void GrfWriter::close()
{
    port_->close();
}

} // namespace mirvo::labels
