#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Stored graphics as a ZPL printer reads them from a download (~DG, ~DY) or a graphic field (^GF).
namespace mirvo::labels::previa {

// The value of a hexadecimal digit (either case), -1 for any other character.
int digitoHexa(char c);

// Graphics are monochrome QImages (Format_Mono, index 1 black).
// A monochrome bitmap: `total` bytes, `porLinha` bytes to a row, the first bit of a byte leftmost, 1
// black. `dados` is ASCII hexadecimal (with the printer's run-length letters and , ! : row marks) or
// ":B64:"/":Z64:" base64 (the latter deflated). A null image when the data cannot be read.
QImage bitmapZpl(const QByteArray& dados, int total, int porLinha);

// A raw monochrome bitmap (binary download).
QImage bitmapBinario(const QByteArray& bytes, int total, int porLinha);

// A picture as the printer prints it: each pixel black or white (dark and opaque is black).
QImage monocromatico(const QImage& imagem);

// The file a download carries, from its hexadecimal or base64 text (a PNG of ~DY, say).
QByteArray arquivoZpl(const QByteArray& dados);

// A graphic name as the printer stores it: device and extension written out, upper case ("R:LOGO.GRF").
QString nomeDeGrafico(const QString& nome, const QString& extensaoPadrao = QStringLiteral("GRF"));

} // namespace mirvo::labels::previa
