// Font A0 drawn as wide as the printer prints it: the printer's scalable font is a bold condensed
// grotesque (Helvetica Condensed Bold's metrics, em = the font height in dots).
#include "labels/previa/DesenhoZpl.h"
#include "labels/previa/ProgramaZpl.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace mirvo::labels::previa;

namespace {

// Advance, left edge and right edge of the ink, in thousandths of the em (Adobe's metrics of the face).
struct Metrica
{
    // Thousandths of the em, as are the other two fields.
    int avanco;
    int esquerda;
    // Measured from the glyph origin, like esquerda, so avanco - direita is the blank after the
    // ink.
    int direita;
};

// The table is built once, on the first call. A character missing from it comes back from value()
// as a zeroed Metrica, so it adds no width.
const QHash<QChar, Metrica>& metricasDaImpressora()
{
    static const QHash<QChar, Metrica> m{
        {QLatin1Char(' '), {250, 0, 0}},    {QLatin1Char(','), {333, 101, 233}},
        {QLatin1Char('-'), {333, 48, 286}}, {QLatin1Char('0'), {500, 48, 453}},
        {QLatin1Char('1'), {500, 44, 353}}, {QLatin1Char('2'), {500, 32, 453}},
        {QLatin1Char('3'), {500, 28, 453}}, {QLatin1Char('5'), {500, 37, 458}},
        {QLatin1Char('A'), {556, 9, 547}},  {QLatin1Char('B'), {556, 65, 506}},
        {QLatin1Char('C'), {556, 55, 512}}, {QLatin1Char('D'), {611, 72, 550}},
        {QLatin1Char('E'), {500, 64, 458}}, {QLatin1Char('G'), {611, 55, 542}},
        {QLatin1Char('H'), {611, 68, 544}}, {QLatin1Char('I'), {278, 69, 209}},
        {QLatin1Char('K'), {556, 68, 547}}, {QLatin1Char('N'), {611, 68, 543}},
        {QLatin1Char('O'), {611, 61, 551}}, {QLatin1Char('P'), {556, 68, 529}},
        {QLatin1Char('R'), {611, 66, 567}}, {QLatin1Char('S'), {556, 49, 508}},
        {QLatin1Char('U'), {611, 68, 544}},
    };
    return m;
}

// The printer's ink width of a text: from the first glyph's ink to the last one's.
double larguraNaImpressora(const QString& texto, int altura)
{
    const auto& m = metricasDaImpressora();
    int milesimos = 0;
    for (const QChar c : texto)
        milesimos += m.value(c).avanco;
    // Removing the first glyph's left bearing and the last glyph's trailing blank leaves ink to
    // ink. For "CRACHA 0012" the advances sum to 5696. Subtracting 55 for C and 500 - 453 = 47 for
    // 2 leaves 5594, which is 167.82 dots at height 30.
    milesimos -= m.value(texto.front()).esquerda;
    milesimos -= m.value(texto.back()).avanco - m.value(texto.back()).direita;
    // Dividing by 1000.0 keeps fractional dots. texto.front() and texto.back() need a non-empty
    // text.
    return milesimos * altura / 1000.0;
}

int larguraDesenhada(const QString& texto, int altura)
{
    // The 1200 by 200 label leaves room for every test text at height 56. Height and width are
    // both altura, so the font is at its natural proportions.
    const QByteArray programa =
        QStringLiteral("^XA^PW1200^LL200^FO10,10^A0N,%1,%1^FD%2^FS^XZ").arg(altura).arg(texto).toUtf8();
    const QImage imagem = desenhaEtiqueta(interpretaZpl(programa).front());
    // Starting at the image width and at -1 means the first dark pixel sets both bounds. A picture
    // with no ink gives a negative width, which then fails the ratio check.
    int primeira = imagem.width();
    int ultima = -1;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            if (qGray(imagem.pixel(x, y)) < 128) {
                primeira = std::min(primeira, x);
                ultima = std::max(ultima, x);
            }
    return ultima - primeira + 1;
}

TEST(FonteA0, TextIsAsWideAsThePrintersWithinFivePercent)
{
    for (const int altura : {30, 56}) {
        for (const char* texto : {"CRACHA 0012", "PESO 131,50 KG", "BOI - UNIAO EUROPEIA", "0012 BANDA B"}) {
            const QString t = QString::fromLatin1(texto);
            SCOPED_TRACE(t.toStdString() + " at " + std::to_string(altura));
            const double impressora = larguraNaImpressora(t, altura);
            const int desenhada = larguraDesenhada(t, altura);
            // The tolerance is 5%. For 167.82 dots, any drawn width from about 159.4 to 176.2
            // passes.
            EXPECT_NEAR(desenhada / impressora, 1.0, 0.05) << desenhada << " dots, printer " << impressora;
        }
    }
}

TEST(FonteA0, TheWidthParameterScalesOnlyAcross)
{
    const int cheia = larguraDesenhada(QStringLiteral("CRACHA 0012"), 40);
    // Same height 40 but width 20, which is half the height.
    const QByteArray metade = "^XA^PW1200^LL200^FO10,10^A0N,40,20^FDCRACHA 0012^FS^XZ";
    const QImage imagem = desenhaEtiqueta(interpretaZpl(metade).front());
    int ultima = -1;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            if (qGray(imagem.pixel(x, y)) < 128)
                ultima = std::max(ultima, x);
    // The measurement runs from the field origin at x = 10 rather than from the first ink, so the
    // left bearing is counted. The ratio to the full-width ink is expected to be about 0.5.
    EXPECT_NEAR((ultima - 10) / static_cast<double>(cheia), 0.5, 0.05);
}

} // namespace
