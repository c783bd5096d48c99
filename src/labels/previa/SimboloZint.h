#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace mirvo::labels::previa {

// A barcode's modules as the zint library encodes them: rows of dark (true) and light modules, and the
// human-readable text of linear symbols.
struct Simbolo
{
    std::vector<std::vector<bool>> linhas;
    QString legenda;
    QString erro; // zint's text when the data cannot be encoded; no modules then
    int largura() const { return linhas.empty() ? 0 : static_cast<int>(linhas.front().size()); }
};

enum class Simbologia
{
    Code128,
    Gs1_128, // application identifiers in parentheses
    Code39,
    QRCode,
};

// `correcao`: the QR error-correction level letter (L, M, Q, H); ignored by linear symbols.
Simbolo codifica(Simbologia simbologia, const QByteArray& dados, QChar correcao = QLatin1Char('Q'));

} // namespace mirvo::labels::previa
