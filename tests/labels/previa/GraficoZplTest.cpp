// Stored graphics as the printer keeps them: downloaded once, recalled in later labels at their
// magnification, deleted, and a recall of a graphic the program never downloaded named in the list.
#include "labels/previa/GraficoZpl.h"
#include "PontosImagem.h"
#include "labels/previa/DesenhoZpl.h"
#include "labels/previa/PreviaEtiquetas.h"
#include "labels/previa/ProgramaZpl.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace mirvo::labels::previa;

using mirvo::test::preto;

namespace {

// 16 x 2 dots: the first row black at both ends, the second in the middle.
const QByteArray kSelo = "F00F0FF0";

// The dots of a rectangle of the picture, one text row per line ("#" black, "." white).
QStringList pontos(const QImage& imagem, const QRect& area)
{
    QStringList linhas;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QString linha;
        for (int x = area.left(); x <= area.right(); ++x)
            linha += preto(imagem, x, y) ? QLatin1Char('#') : QLatin1Char('.');
        linhas << linha;
    }
    return linhas;
}

TEST(GraficoZpl, ADownloadIsRecalledAtEachMagnificationUntilDeleted)
{
    const std::vector<Previa> previas =
        previaDosBytes("~DGR:SELO.GRF,4,2," + kSelo +
                       "\n^XA^PW60^LL40^FO2,2^XGR:SELO.GRF,1,1^FS^FO2,10^XGSELO,2,3^FS^XZ\n"
                       "^XA^PW60^LL40^FO0,0^GB60,40,40^FS^FO2,2^FR^XGR:SELO.GRF,1,1^FS^XZ\n"
                       "^XA^IDR:SELO.GRF^XZ\n"
                       "^XA^PW60^LL40^FO2,2^XGR:SELO.GRF,1,1^FS^XZ\n");
    ASSERT_EQ(previas.size(), 4u);

    const QImage& primeira = previas[0].imagem;
    EXPECT_TRUE(previas[0].naoDesenhados.isEmpty()) << previas[0].naoDesenhados.join(u'|').toStdString();
    EXPECT_EQ(pontos(primeira, QRect(2, 2, 16, 2)),
              (QStringList{QStringLiteral("####........####"), QStringLiteral("....########....")}));
    EXPECT_EQ(pontos(primeira, QRect(1, 1, 18, 1)), QStringList{QString(18, QLatin1Char('.'))})
        << "white dots of a graphic leave the label as it is";
    // Twice as wide, three times as tall: device and extension are the printer's defaults.
    QStringList ampliado;
    for (int i = 0; i < 3; ++i)
        ampliado << QStringLiteral("########................########");
    for (int i = 0; i < 3; ++i)
        ampliado << QStringLiteral("........################........");
    EXPECT_EQ(pontos(primeira, QRect(2, 10, 32, 6)), ampliado);
    EXPECT_FALSE(preto(primeira, 2, 16));

    // The next label still has it; reversed over black, its dots turn white.
    EXPECT_EQ(pontos(previas[1].imagem, QRect(2, 2, 16, 2)),
              (QStringList{QStringLiteral("....########...."), QStringLiteral("####........####")}));

    // Deleted, it is gone from the printer's memory.
    EXPECT_EQ(previas[3].naoDesenhados,
              QStringList{QStringLiteral("gráfico R:SELO.GRF não carregado nesta impressão")});
    EXPECT_EQ(pontos(previas[3].imagem, QRect(2, 2, 16, 1)), QStringList{QString(16, QLatin1Char('.'))});
}

TEST(GraficoZpl, ARecallWithoutDownloadIsListedByName)
{
    const std::vector<EtiquetaZpl> etiquetas =
        interpretaZpl("^XA^FO10,10^XGR:SIF.GRF,1,1^FS^FO10,60^XGR:SIF.GRF,2,2^FS^FO0,0^IME:MARCA.PNG^FS^XZ");
    ASSERT_EQ(etiquetas.size(), 1u);
    EXPECT_TRUE(etiquetas[0].campos.empty());
    EXPECT_EQ(etiquetas[0].naoDesenhados,
              (QStringList{QStringLiteral("gráfico R:SIF.GRF não carregado nesta impressão"),
                           QStringLiteral("gráfico E:MARCA.PNG não carregado nesta impressão")}));
}

// Every way a printer takes a bitmap gives the same dots.
TEST(GraficoZpl, CompressedAndEncodedDownloadsGiveTheSameDots)
{
    const QImage esperada = bitmapZpl("F000F000FFFF0FF0", 8, 2);
    ASSERT_FALSE(esperada.isNull());
    QByteArray deflate = qCompress(QByteArray::fromHex("F000F000FFFF0FF0")).mid(4);
    struct Caso
    {
        const char* nome;
        QByteArray dados;
    };
    const Caso casos[] = {
        {"repeat counts", "FI0FI0JF0HF0"},
        {"row marks: , fills with 0, : repeats, ! fills with 1", "F,:!0HF0"},
        {"line breaks and blanks between digits", "F000F000\r\nFFFF 0FF0"},
        {"base64", ":B64:" + QByteArray::fromHex("F000F000FFFF0FF0").toBase64() + ":1234"},
        {"deflated base64", ":Z64:" + deflate.toBase64() + ":1234"},
        // Counts that add up past any graphic, and past what an int holds, fill only what is missing.
        {"endless counts", "F000F000FFFF0FF" + QByteArray(6'000'000, 'z') + "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(bitmapZpl(c.dados, 8, 2), esperada);
    }

    // A PNG download (~DY) recalled with ^IM prints its dark pixels.
    QImage marca(4, 2, QImage::Format_RGB32);
    marca.fill(Qt::white);
    marca.setPixel(0, 0, qRgb(0, 0, 0));
    marca.setPixel(3, 1, qRgb(40, 40, 40));
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(marca.save(&buffer, "PNG"));
    const std::vector<Previa> previas =
        previaDosBytes("~DYR:MARCA,A,P," + QByteArray::number(png.size()) + ",0," + png.toHex() +
                       "\n^XA^PW10^LL10^FO3,3^IMR:MARCA.PNG^FS^XZ");
    ASSERT_EQ(previas.size(), 1u);
    EXPECT_TRUE(previas[0].naoDesenhados.isEmpty()) << previas[0].naoDesenhados.join(u'|').toStdString();
    EXPECT_EQ(pontos(previas[0].imagem, QRect(3, 3, 4, 2)),
              (QStringList{QStringLiteral("#..."), QStringLiteral("...#")}));
}

} // namespace
