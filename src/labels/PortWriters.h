#pragma once

#include "labels/CodePageEncoder.h"
#include "labels/PrinterPort.h"
#include "labels/PrinterPortMap.h"

#include <memory>

namespace mirvo::labels {

// Sends one whole label (a filled ZPL template) to a port: UTF-8, CR LF after the text. A text made only
// of blanks and control characters opens nothing. Any failure raises "Problemas ao abrir conexão com a
// porta <port> da impressora !"; the port is closed on every path.
void EnviaParaImpressora(const PrinterPortMap& ports, const QString& texto, const QString& porta);

// The writer of export-layout lines and blank labels: each line in the workstation's ANSI code page
// followed by CR LF. Port errors carry the platform's text behind the port and its target; the destructor
// closes the port.
class ExportLayoutWriter
{
public:
    ExportLayoutWriter(const PrinterPortMap& ports, const QString& porta);
    ~ExportLayoutWriter();
    ExportLayoutWriter(const ExportLayoutWriter&) = delete;
    ExportLayoutWriter& operator=(const ExportLayoutWriter&) = delete;

    void writeLine(const QString& line);
    void close();

private:
    CodePageEncoder encoder_;
    std::unique_ptr<PrinterPort> port_;
};

// The writer of GRF graphics files: the text unchanged in UTF-8, no line end. "PRN" goes to the
// default-printer job, like "TSPRN"; the port "GENERIC" is refused with "Porta inválida! (GENERIC)".
class GrfWriter
{
public:
    GrfWriter(const PrinterPortMap& ports, const QString& porta);
    ~GrfWriter();
    GrfWriter(const GrfWriter&) = delete;
    GrfWriter& operator=(const GrfWriter&) = delete;

    void write(const QString& text);
    // Flushes the channel and closes the port.
    void close();

private:
    std::unique_ptr<PrinterPort> port_;
};

} // namespace mirvo::labels
