/*
 * Encodes data with the zint library and copies the symbol into a Simbolo. The symbology chosen
 * sets zint's symbol type and, for GS1-128 and QR, its input mode or error-correction option. On
 * an encoding error only zint's error text is returned; otherwise each row is unpacked from zint's
 * bits into booleans, with the human-readable text.
 */
#include "labels/previa/SimboloZint.h"

#include <memory>
#include <zint.h>

namespace mirvo::labels::previa {

namespace {

struct Libera
{
    // Lets the unique_ptr free the zint symbol on every return path.
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

// zint keeps a row's modules as bits, lowest first, in `encoded_data`.
bool modulo(const zint_symbol& s, int linha, int coluna)
{
    // Column c is bit c % 8 of byte c / 8; e.g. column 10 is bit 2 of byte 1.
    return ((s.encoded_data[linha][coluna >> 3] >> (coluna & 7)) & 1) != 0;
}

int nivelQr(QChar letra)
{
    // Maps the letter to zint's option_1 (L 1, M 2, H 4); any other letter, Q included, gives 3.
    switch (letra.toUpper().toLatin1()) {
    case 'L':
        return 1;
    case 'M':
        return 2;
    case 'H':
        return 4;
    default:
        return 3;
    }
}

} // namespace

Simbolo codifica(Simbologia simbologia, const QByteArray& dados, QChar correcao)
{
    Simbolo resultado;
    const std::unique_ptr<zint_symbol, Libera> s(ZBarcode_Create());
    if (!s) {
        resultado.erro = QStringLiteral("zint: sem memória");
        return resultado;
    }
    switch (simbologia) {
    case Simbologia::Code128:
        s->symbology = BARCODE_CODE128;
        break;
    case Simbologia::Gs1_128:
        s->symbology = BARCODE_GS1_128;
        // GS1 data with application identifiers in parentheses; GS1NOCHECK_MODE skips zint's
        // checks of the GS1 content.
        s->input_mode = GS1_MODE | GS1PARENS_MODE | GS1NOCHECK_MODE;
        break;
    case Simbologia::Code39:
        s->symbology = BARCODE_CODE39;
        break;
    case Simbologia::QRCode:
        s->symbology = BARCODE_QRCODE;
        s->option_1 = nivelQr(correcao);
        break;
    }
    const int erro = ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(dados.constData()),
                                     static_cast<int>(dados.size()));
    // Results below ZINT_ERROR are warnings and still produce a symbol.
    if (erro >= ZINT_ERROR) {
        resultado.erro = QString::fromUtf8(s->errtxt);
        return resultado;
    }
    resultado.legenda = QString::fromUtf8(reinterpret_cast<const char*>(s->text));
    for (int linha = 0; linha < s->rows; ++linha) {
        std::vector<bool> modulos(static_cast<size_t>(s->width));
        for (int coluna = 0; coluna < s->width; ++coluna)
            modulos[static_cast<size_t>(coluna)] = modulo(*s, linha, coluna);
        resultado.linhas.push_back(std::move(modulos));
    }
    return resultado;
}

} // namespace mirvo::labels::previa
