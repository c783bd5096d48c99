#pragma once

#include <QByteArray>
#include <QChar>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// A ZPL label program read into what a preview draws: each label between ^XA and ^XZ with its fields in
// printer dots. Commands a preview does not draw are listed by name.
namespace mirvo::labels::previa {

struct FonteZpl
{
    QChar nome = QLatin1Char('0');
    int altura = 30; // dots
    int largura = 0; // dots; 0: as wide as the font is for that height
};

struct BlocoZpl
{
    int largura = 0;
    int linhas = 1;
    int espaco = 0; // dots added between lines
    QChar justificacao = QLatin1Char('L');
};

enum class TipoCampo
{
    Texto,
    Caixa,
    Code128,
    Code39,
    QRCode,
};

struct CampoZpl
{
    TipoCampo tipo = TipoCampo::Texto;
    QPoint origem;            // dots, the label home already added
    bool tipografico = false; // ^FT: y is the text's baseline, or a barcode's bottom
    bool reverso = false;     // ^FR: drawn over what is below as its opposite
    QString dados;            // the field data, escapes and character set decoded
    FonteZpl fonte;
    std::optional<BlocoZpl> bloco;
    // ^GB
    int largura = 1;
    int altura = 1;
    int espessura = 1;
    bool preto = true;
    // barcodes: module width, wide/narrow ratio, bar height, the human-readable line, QR magnification and
    // error correction
    int modulo = 2;
    double razao = 3.0;
    int alturaBarras = 10;
    bool legenda = true;
    bool legendaAcima = false;
    int ampliacao = 2;
    QChar correcao = QLatin1Char('Q');
};

struct EtiquetaZpl
{
    QSize tamanho; // ^PW and ^LL; an empty side is taken from the fields
    int copias = 1;
    std::vector<CampoZpl> campos;
    QStringList naoDesenhados; // commands of the label a preview leaves out ("^XG", …), once each
};

// Reads the labels of a program as the printer receives it (bytes: field data is UTF-8 after ^CI28,
// Latin-1 otherwise).
std::vector<EtiquetaZpl> interpretaZpl(const QByteArray& programa);

} // namespace mirvo::labels::previa
