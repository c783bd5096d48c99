#pragma once

#include <QString>
#include <optional>

namespace mirvo::labels {

// The GRF upload's printer port, kept in a small file: its first line is "[PORTA] " followed by the port.
// The file lives in the module's settings folder (mirvo/PORT.INI of the user's configuration folder, or the
// file MIRVO_GRF_PORT_FILE names), so it is found whatever the host's working directory.
QString caminhoArquivoPortaImpressao();

// The port from the first line's 8th character on, blanks trimmed; nothing when the file does not exist.
// A file that cannot be read raises the platform's text.
std::optional<QString> lePortaImpressao(const QString& caminho);

// Replaces the file with "[PORTA] " + port and no line end. Raises the platform's text on failure.
void gravaPortaImpressao(const QString& caminho, const QString& porta);

} // namespace mirvo::labels
