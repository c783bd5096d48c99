#include "labels/previa/GraficoZpl.h"

#include <QtEndian>
#include <algorithm>
#include <optional>

namespace mirvo::labels::previa {

namespace {

// No printer stores a larger graphic; a hostile download must not take the memory.
constexpr int kMaximoBytes = 4 * 1024 * 1024;
constexpr int kMaximoPorLinha = 4000;

bool medidasValidas(int total, int porLinha)
{
    return total > 0 && porLinha > 0 && porLinha <= kMaximoPorLinha && total <= kMaximoBytes &&
           total >= porLinha;
}

// ":B64:data:crc" or ":Z64:data:crc": the bytes, or nothing when the text is not one of them.
std::optional<QByteArray> base64(const QByteArray& dados)
{
    const bool z64 = dados.startsWith(":Z64:");
    if (!z64 && !dados.startsWith(":B64:"))
        return std::nullopt;
    QByteArray texto = dados.mid(5);
    const qsizetype fim = texto.indexOf(':');
    if (fim >= 0)
        texto.truncate(fim);
    const QByteArray bytes = QByteArray::fromBase64(texto.trimmed());
    if (!z64)
        return bytes;
    // Qt's inflate wants the expected size ahead of the zlib stream; the printer's text has none, so the
    // largest graphic a printer stores stands in as a limit.
    QByteArray comTamanho(4, '\0');
    qToBigEndian<quint32>(kMaximoBytes, comTamanho.data());
    return qUncompress(comTamanho + bytes);
}

// The printer's hexadecimal text with its compression: G..Y repeat the next digit 1..19 times, g..z
// 20..400 times (counts add up); "," fills the row with 0, "!" with 1, ":" repeats the row before.
QByteArray hexaComprimido(const QByteArray& dados, int total, int porLinha)
{
    const qsizetype digitosPorLinha = 2 * static_cast<qsizetype>(porLinha);
    const qsizetype digitosTotal = 2 * static_cast<qsizetype>(total);
    QByteArray digitos;
    digitos.reserve(digitosTotal);
    // Counts add up without end in a hostile file: never more than the digits still missing.
    qsizetype repeticao = 0;
    const auto conta = [&](qsizetype vezes) {
        repeticao = std::min(repeticao + vezes, digitosTotal - digitos.size());
    };
    for (const char c : dados) {
        if (digitos.size() >= digitosTotal)
            break;
        if (c >= 'G' && c <= 'Y') {
            conta(c - 'F');
        } else if (c >= 'g' && c <= 'z') {
            conta((c - 'f') * 20);
        } else if (c == ',' || c == '!') {
            const qsizetype naLinha = digitos.size() % digitosPorLinha;
            digitos.append(QByteArray(digitosPorLinha - naLinha, c == ',' ? '0' : 'F'));
            repeticao = 0;
        } else if (c == ':') {
            const qsizetype naLinha = digitos.size() % digitosPorLinha;
            const qsizetype inicio = digitos.size() - naLinha;
            const QByteArray anterior = inicio >= digitosPorLinha
                                            ? digitos.mid(inicio - digitosPorLinha, digitosPorLinha)
                                            : QByteArray(digitosPorLinha, '0');
            digitos.append(anterior.mid(naLinha));
            repeticao = 0;
        } else if (digitoHexa(c) >= 0) {
            digitos.append(QByteArray(std::max<qsizetype>(1, repeticao), c));
            repeticao = 0;
        }
    }
    digitos.truncate(digitosTotal);
    QByteArray bytes(total, '\0');
    for (qsizetype i = 0; i + 1 < digitos.size(); i += 2)
        bytes[i / 2] = static_cast<char>(digitoHexa(digitos[i]) * 16 + digitoHexa(digitos[i + 1]));
    return bytes;
}

} // namespace

int digitoHexa(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QImage bitmapBinario(const QByteArray& bytes, int total, int porLinha)
{
    if (!medidasValidas(total, porLinha))
        return {};
    const int linhas = total / porLinha;
    QImage imagem(porLinha * 8, linhas, QImage::Format_Mono);
    if (imagem.isNull())
        return {};
    // Format_Mono keeps the first pixel in the high bit, as the printer does; index 1 is black.
    imagem.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < linhas; ++y) {
        uchar* linha = imagem.scanLine(y);
        for (int x = 0; x < porLinha; ++x) {
            const qsizetype i = static_cast<qsizetype>(y) * porLinha + x;
            linha[x] = i < bytes.size() ? static_cast<uchar>(bytes[i]) : 0;
        }
    }
    return imagem;
}

QImage bitmapZpl(const QByteArray& dados, int total, int porLinha)
{
    if (!medidasValidas(total, porLinha))
        return {};
    const QByteArray texto = dados.trimmed();
    if (const std::optional<QByteArray> bytes = base64(texto))
        return bitmapBinario(*bytes, total, porLinha);
    return bitmapBinario(hexaComprimido(texto, total, porLinha), total, porLinha);
}

QImage monocromatico(const QImage& imagem)
{
    if (imagem.isNull())
        return {};
    const QImage cores = imagem.convertToFormat(QImage::Format_ARGB32);
    QImage pontos(cores.size(), QImage::Format_Mono);
    pontos.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    pontos.fill(0);
    for (int y = 0; y < cores.height(); ++y) {
        const QRgb* linha = reinterpret_cast<const QRgb*>(cores.constScanLine(y));
        for (int x = 0; x < cores.width(); ++x)
            if (qAlpha(linha[x]) >= 128 && qGray(linha[x]) < 128)
                pontos.setPixel(x, y, 1);
    }
    return pontos;
}

QByteArray arquivoZpl(const QByteArray& dados)
{
    const QByteArray texto = dados.trimmed();
    if (const std::optional<QByteArray> bytes = base64(texto))
        return *bytes;
    return QByteArray::fromHex(texto);
}

QString nomeDeGrafico(const QString& nome, const QString& extensaoPadrao)
{
    QString n = nome.trimmed().toUpper();
    if (n.size() < 2 || n.at(1) != QLatin1Char(':'))
        n.prepend(QStringLiteral("R:"));
    if (!n.mid(2).contains(QLatin1Char('.')))
        n += QLatin1Char('.') + extensaoPadrao.toUpper();
    return n;
}

} // namespace mirvo::labels::previa
