#pragma once

#include <QString>

class QObject;

namespace mirvo::host {

class TComDataPacket;
class TComPort;
struct TParametrizacaoPeriferico;

// Opens the barcode reader's port: closes it first (saving its settings), takes the settings from the
// device parameters or, for a workstation without them, from "PORT.INI" of the module's temporary folder,
// checks the port exists, binds the packet splitter with the reader's start and stop strings, opens the
// port and empties its buffers. True when the port is open. A component that is not a serial port and a
// port that does not exist or is in use are reported to the operator; a failing open is not.
bool AbrePortaLeitor(QObject* porta, TComDataPacket& pacote, const TParametrizacaoPeriferico& parametros);

// Closes an open port after storing its settings in "PORT.INI" of the module's temporary folder (a
// failing store does not keep it open).
void FechaPortaLeitor(TComPort& porta);

// Stores the port's basic settings in the folder (the module's temporary folder when blank) under the
// file name; errors are ignored.
void GravaConfiguracaoPorta(TComPort& porta, const QString& pasta, const QString& nomeArquivo);

// Whether the port can be opened for this workstation right now: its device exists and no other port
// (of this program or another) holds it.
bool PortaComunicacaoExiste(const QString& porta);

// The module's temporary folder, created with its parents; ends with a separator.
QString PastaTemporariaModulo();

} // namespace mirvo::host
