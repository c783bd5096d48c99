// Code 128 as the printer packs ^BC data in each mode: the symbol characters, the width they take, and the
// bars checked against zint and read back by a scanner.
#include "labels/previa/Code128Zpl.h"
#include "labels/previa/DesenhoZpl.h"
#include "labels/previa/ProgramaZpl.h"
#include "labels/previa/SimboloZint.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mirvo::labels::previa;

namespace {

// A Code 128 symbol is 11 modules per symbol character (start and check included) and 13 for the stop.
int modulosDe(int caracteres)
{
    return 11 * caracteres + 13;
}

// The dots of the first bar to the last of a barcode drawn alone at ^FO0,0.
int larguraDesenhada(const QString& bc, const QString& dados)
{
    const QByteArray programa = QStringLiteral("^XA^FO0,0^BY2%1^FD%2^FS^XZ").arg(bc, dados).toUtf8();
    const QImage imagem = desenhaEtiqueta(interpretaZpl(programa).front());
    int ultima = -1;
    for (int x = 0; x < imagem.width(); ++x)
        if (qGray(imagem.pixel(x, 5)) < 128)
            ultima = x;
    return ultima + 1;
}

TEST(Code128Zpl, EachModePacksAsThePrinterAndTakesItsWidth)
{
    struct Caso
    {
        const char* bc;
        const char* dados;
        int caracteres; // start + data characters + subset changes + check
    };
    const Caso casos[] = {
        // Mode N starts in subset B: every digit is a character of its own.
        {"^BCN,90,Y,N,N", "0013171220260001A", 1 + 17 + 1},
        {"^BCN,90,Y,N,N,N", "R0000000000012", 1 + 14 + 1},
        // >; starts in C; >6 changes to B; an odd digit in C goes to B by itself.
        {"^BCN,90,Y,N,N", ">;0013171220260001>6A", 1 + 8 + 1 + 1 + 1},
        {"^BCN,90,Y,N,N", ">;123", 1 + 1 + 1 + 1 + 1},
        // >5 changes to C; >7 to A; >4 shifts one character; >8 is FNC1.
        {"^BCN,90,Y,N,N", ">:ABC>51234", 1 + 3 + 1 + 2 + 1},
        {"^BCN,90,Y,N,N", ">:AB>7CD", 1 + 2 + 1 + 2 + 1},
        {"^BCN,90,Y,N,N", ">9AB>4cD", 1 + 2 + 1 + 1 + 1 + 1},
        {"^BCN,90,Y,N,N", ">;>81234", 1 + 1 + 2 + 1},
        // Mode U: FNC1 and 20 digits (19 and the check digit) in C, whatever the data.
        {"^BCN,90,Y,N,N,U", "12345", 1 + 1 + 10 + 1},
        // Mode A packs the digits in pairs by itself.
        {"^BCN,90,Y,N,N,A", "0013171220260001A", 1 + 8 + 1 + 1 + 1},
        {"^BCN,90,Y,N,N,A", "R0000000000012", 1 + 1 + 1 + 1 + 6 + 1},
        // Mode D: GS1-128, FNC1 then the application identifier's digits in C.
        {"^BCN,90,Y,N,N,D", "(01)09501101530003", 1 + 1 + 8 + 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.bc) + " " + c.dados);
        const QString bc = QString::fromLatin1(c.bc);
        const QChar modo = bc.count(QLatin1Char(',')) >= 5 ? bc.back() : QLatin1Char('N');
        const Simbolo s = simboloCode128(QString::fromLatin1(c.dados), modo);
        EXPECT_EQ(s.largura(), modulosDe(c.caracteres));
        EXPECT_EQ(larguraDesenhada(bc, QString::fromLatin1(c.dados)), 2 * modulosDe(c.caracteres));
    }
}

TEST(Code128Zpl, TheSymbolCharactersFollowTheInvocationCodes)
{
    struct Caso
    {
        const char* dados;
        QChar modo;
        std::vector<int> valores; // without check and stop
        const char* legenda;
    };
    const Caso casos[] = {
        {"A1", QLatin1Char('N'), {104, 33, 17}, "A1"},
        {">;1234>6x", QLatin1Char('N'), {105, 12, 34, 100, 88}, "1234x"},
        {">9A>4a>7B", QLatin1Char('N'), {103, 33, 98, 65, 101, 34}, "AaB"}, // >7 in A is FNC4
        {">:a>6b>5", QLatin1Char('N'), {104, 65, 100, 66, 99}, "ab"},       // >6 in B is FNC4
        {">:><>0>=", QLatin1Char('N'), {104, 62, 30, 94}, "^>~"},
        {"1", QLatin1Char('U'), {105, 102, 10, 0, 0, 0, 0, 0, 0, 0, 0, 7}, "10000000000000000007"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dados);
        ValoresCode128 v = valoresCode128(QString::fromLatin1(c.dados), c.modo);
        ASSERT_GE(v.valores.size(), 2u);
        EXPECT_EQ(v.valores.back(), 106);
        int soma = v.valores.front();
        for (size_t i = 1; i + 2 < v.valores.size(); ++i)
            soma += static_cast<int>(i) * v.valores[i];
        EXPECT_EQ(v.valores[v.valores.size() - 2], soma % 103) << "the check character";
        v.valores.resize(v.valores.size() - 2);
        EXPECT_EQ(v.valores, c.valores);
        EXPECT_EQ(v.legenda, QString::fromLatin1(c.legenda));
    }
}

// Where the printer's choice is also zint's, the bars are zint's to the module.
TEST(Code128Zpl, BarsEqualZintsWhereBothChooseAlike)
{
    // zint takes no more than 60 symbol characters: the hundred pairs and the letters in halves.
    QString pares[2];
    for (int i = 0; i < 100; ++i)
        pares[i / 50] += QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    QString letras;
    for (char16_t c = 32; c < 127; ++c)
        if (c < u'0' || c > u'9')
            letras += QChar(c);
    letras.remove(QLatin1Char('>'));
    struct Caso
    {
        QString zpl;
        QString texto;
    };
    const Caso casos[] = {{QStringLiteral(">;") + pares[0], pares[0]},
                          {QStringLiteral(">;") + pares[1], pares[1]},
                          {letras.left(47), letras.left(47)},
                          {letras.mid(47), letras.mid(47)}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        const Simbolo zint = codifica(Simbologia::Code128, c.texto.toLatin1());
        ASSERT_TRUE(zint.erro.isEmpty()) << zint.erro.toStdString();
        EXPECT_EQ(simboloCode128(c.zpl, QLatin1Char('N')).linhas, zint.linhas);
    }
}

TEST(Code128Zpl, ManualSubsetsReadBackWithAScanner)
{
    struct Caso
    {
        const char* dados;
        const char* lido;
    };
    const Caso casos[] = {
        {">:LOTE>51234>6-A", "CODE-128:LOTE1234-A"},
        {">9AB>4cD>;5678", "CODE-128:ABcD5678"},
        {"0013171220260001A", "CODE-128:0013171220260001A"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dados);
        const QImage imagem = desenhaEtiqueta(
            interpretaZpl(QByteArray("^XA^FO40,20^BY2^BCN,80,Y,N,N^FD") + c.dados + "^FS^XZ").front());
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath(QStringLiteral("codigo.png"));
        ASSERT_TRUE(imagem.save(arquivo));
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), arquivo});
        ASSERT_TRUE(zbar.waitForFinished(20000));
        EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), QString::fromLatin1(c.lido));
    }
}

} // namespace
