#pragma once

#include <QByteArray>
#include <QChar>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// A ZPL label program read into what a preview draws: each label between ^XA and ^XZ with its fields in
// printer dots. Commands a preview does not draw are listed by name, and so are recalled graphics the
// program never downloaded.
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
    Grafico,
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
    QChar modo = QLatin1Char('N'); // ^BC: who packs the data (N, U, A, D)
    // ^XG, ^IM, ^GF: the stored bitmap (black on transparent or white) and its magnification
    QImage grafico;
    int ampliacaoY = 1;
};

struct EtiquetaZpl
{
    QSize tamanho; // ^PW and ^LL; an empty side is taken from the fields
    int copias = 1;
    std::vector<CampoZpl> campos;
    QStringList naoDesenhados; // commands of the label a preview leaves out ("^XG", …), once each
};

// Reads the labels of a program as the printer receives it (bytes: field data is UTF-8 after ^CI28,
// Latin-1 otherwise). Graphics downloaded (~DG, ~DY) stay stored for the rest of the program, as in the
// printer's memory, until ^ID deletes them.
std::vector<EtiquetaZpl> interpretaZpl(const QByteArray& programa);

} // namespace mirvo::labels::previa
