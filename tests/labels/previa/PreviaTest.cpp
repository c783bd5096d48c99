// Labels drawn without a printer: the ZPL read into fields, the dots they cover, barcodes a scanner reads
// back, known labels against their reference pictures, and the command-line tool on a port file.
#include "labels/previa/DesenhoZpl.h"
#include "labels/previa/PreviaEtiquetas.h"
#include "labels/previa/ProgramaZpl.h"

#include "PontosImagem.h"
#include "database/DemoPlant.h"
#include "database/SqlStatement.h"
#include "support/ScratchDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mirvo::labels::previa;

using mirvo::test::preto;

namespace {

// MIRVO_SOURCE_DIR comes from the build. The reference PNGs are read from the source tree, not
// from the build folder.
const QString kReferencias = QStringLiteral(MIRVO_SOURCE_DIR "/tests/labels/previa/referencias");

// A carcass label as the demo plant's layout prints it, filled.
const QByteArray kEtiquetaCarcaca = "^XA\n^CI28\n^PW800\n^LL560\n^LH0,0\n"
                                    "^FO30,24^XGR:LOGO.GRF,1,1^FS\n"
                                    "^FO110,30^A0N,34,34^FDFRIGORÍFICO MODELO^FS\n"
                                    "^FO110,70^A0N,24,24^FDCNPJ 12.345.678/0001-90^FS\n"
                                    "^FO20,105^GB760,3,3^FS\n"
                                    "^FO30,125^A0N,56,56^FDCRACHA 0012^FS\n"
                                    "^FO30,190^A0N,40,40^FDSEQ. 12   BANDA A^FS\n"
                                    "^FO30,290^A0N,32,32^FDBOI - UNIÃO EUROPEIA^FS\n"
                                    "^FO30,400^A0N,48,48^FDPESO 131,5 KG^FS\n"
                                    "^FO400,400^BY2^BCN,80,Y,N,N^FD0012161220261^FS\n"
                                    "^FO600,125^FR^GB160,60,60^FS\n"
                                    "^FO610,135^FR^A0N,40,40^FDEXP^FS\n"
                                    "^XZ\n";

// An export layout's fixed-width lines.
const QByteArray kEtiquetaExportacao = "CRACHA: 0012   SEQ: 0012   BANDA: A\r\n"
                                       "ABATE: 16/12/2026   LOTE: 7\r\n"
                                       "PESO:    131,5 KG\r\n";

// The reference picture, or a failure that leaves the drawn one beside the test's output for a look.
void comparaComReferencia(const QImage& desenhada, const QString& nome)
{
    const QImage referencia(kReferencias + QLatin1Char('/') + nome);
    ASSERT_FALSE(referencia.isNull()) << nome.toStdString();
    // A loaded PNG may have another pixel format, so it is converted to the RGB32 that the drawn
    // pictures use before the pixel-by-pixel comparison.
    if (referencia.convertToFormat(QImage::Format_RGB32) != desenhada) {
        const QString onde = QDir::temp().filePath(QStringLiteral("desenhada-") + nome);
        desenhada.save(onde);
        // ADD_FAILURE keeps the test running. The drawn picture is left in the system temp folder
        // as desenhada-<nome> so it can be compared by eye or copied over the reference.
        ADD_FAILURE() << nome.toStdString() << " differs; drawn: " << onde.toStdString();
    }
}

// What a scanner reads from a picture: "TYPE:data" lines.
QStringList leCodigos(const QImage& imagem)
{
    // The PNG exists only while pasta lives, so zbarimg must finish before this function returns.
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("codigo.png"));
    imagem.save(arquivo);
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), arquivo});
    // The process gets up to 20 seconds. If zbarimg is missing or prints nothing, the list comes
    // back empty, and a test expecting a code fails.
    zbar.waitForFinished(20000);
    return QString::fromUtf8(zbar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(ProgramaZpl, ReadsFieldsLabelByLabel)
{
    // The first label checks the home offset (^LH), the default font (^CF), the ^FT origin and the
    // copy count (^PQ). The second checks ^CI28 with ^FH hexadecimal bytes, and two recalls of
    // graphics never downloaded.
    const std::vector<EtiquetaZpl> etiquetas = interpretaZpl(
        "^XA^LH10,20^FO5,5^GB100,50,3^FS^CF0,40^FO1,1^FDa,b,c^FS^FT2,80^A0N,20,10^FDy^FS^PQ3^XZ"
        "^XA^CI28^FO0,0^FH^FDA_C3_A7_C3_A3O^FS^FO0,0^FDsem_FH^FS^FO1,1^XGR:LOGO.GRF,1,1^FS^FO1,1^XGR:B.GRF^FS"
        "^XZ");
    ASSERT_EQ(etiquetas.size(), 2u);

    const EtiquetaZpl& primeira = etiquetas[0];
    EXPECT_EQ(primeira.copias, 3);
    ASSERT_EQ(primeira.campos.size(), 3u);
    EXPECT_EQ(primeira.campos[0].tipo, TipoCampo::Caixa);
    // The ^FO5,5 origin plus the ^LH10,20 home gives 15,25.
    EXPECT_EQ(primeira.campos[0].origem, QPoint(15, 25)) << "the label home moves every field";
    EXPECT_EQ(primeira.campos[0].largura, 100);
    EXPECT_EQ(primeira.campos[0].altura, 50);
    EXPECT_EQ(primeira.campos[0].espessura, 3);
    EXPECT_EQ(primeira.campos[1].dados, QStringLiteral("a,b,c")) << "commas belong to the data";
    EXPECT_EQ(primeira.campos[1].fonte.altura, 40) << "the default font of ^CF";
    EXPECT_FALSE(primeira.campos[1].tipografico);
    EXPECT_TRUE(primeira.campos[2].tipografico);
    // The ^FT2,80 origin moved by the 10,20 home gives 12,100.
    EXPECT_EQ(primeira.campos[2].origem, QPoint(12, 100));
    EXPECT_EQ(primeira.campos[2].fonte.altura, 20);
    EXPECT_EQ(primeira.campos[2].fonte.largura, 10);
    EXPECT_TRUE(primeira.naoDesenhados.isEmpty());

    const EtiquetaZpl& segunda = etiquetas[1];
    ASSERT_EQ(segunda.campos.size(), 2u) << "a graphic never downloaded is no field of the preview";
    EXPECT_EQ(segunda.campos[0].dados, QStringLiteral("AçãO")) << "hexadecimal UTF-8 after ^CI28";
    EXPECT_EQ(segunda.campos[1].dados, QStringLiteral("sem_FH")) << "^FH belongs to its own field only";
    EXPECT_EQ(segunda.naoDesenhados,
              (QStringList{QStringLiteral("gráfico R:LOGO.GRF não carregado nesta impressão"),
                           QStringLiteral("gráfico R:B.GRF não carregado nesta impressão")}));
}

TEST(DesenhoZpl, ABoxCoversExactlyItsDots)
{
    // The box covers x 10 to 59 and y 20 to 49, with a 2-dot border. So 10 and 11 are border dots,
    // 12 is already inside, 58 and 59 are the far border, and 60 lies outside. 8000 dots per metre
    // is 8 dots per mm.
    const QImage imagem = desenhaEtiqueta(interpretaZpl("^XA^PW200^LL100^FO10,20^GB50,30,2^FS^XZ").front());
    ASSERT_EQ(imagem.size(), QSize(200, 100));
    EXPECT_EQ(imagem.dotsPerMeterX(), 8000);
    struct Ponto
    {
        int x, y;
        bool preto;
    };
    for (const Ponto& p :
         {Ponto{10, 20, true}, Ponto{11, 21, true}, Ponto{12, 22, false}, Ponto{59, 49, true},
          Ponto{58, 48, true}, Ponto{57, 47, false}, Ponto{60, 50, false}, Ponto{9, 19, false},
          Ponto{35, 20, true}, Ponto{35, 35, false}})
        EXPECT_EQ(preto(imagem, p.x, p.y), p.preto) << p.x << "," << p.y;
}

TEST(DesenhoZpl, AReversedFieldTurnsWhatIsUnderIt)
{
    // A black 100 by 50 box fills the label, then a reversed 20 by 20 box at 10,10 is drawn over
    // it.
    const QImage imagem = desenhaEtiqueta(
        interpretaZpl(
            "^XA^PW100^LL50^FO0,0^GB100,50,50^FS^FO10,10^FR^GB20,20,20^FS^FO60,10^FR^GB10,10,10^FS^XZ")
            .front());
    EXPECT_TRUE(preto(imagem, 5, 5));
    EXPECT_FALSE(preto(imagem, 15, 15)) << "black under a reversed box turns white";
    // The point 35,35 lies outside the reversed box at 10,10, so it stays black.
    EXPECT_TRUE(preto(imagem, 35, 35));
}

TEST(DesenhoZpl, ALabelWithoutSizeReachesPastItsFurthestField)
{
    const QImage imagem = desenhaEtiqueta(interpretaZpl("^XA^FO300,150^GB40,30,1^FS^XZ").front());
    // With no ^PW or ^LL, the box ends at 340,180. The picture reaches 20 dots past that in each
    // direction: 360 by 200.
    EXPECT_EQ(imagem.size(), QSize(360, 200));
}

TEST(DesenhoZpl, BarcodesReadBackWithAScanner)
{
    struct Caso
    {
        const char* programa;
        const char* lido;
    };
    // The cases cover plain Code 128, Code 128 starting in subset C (>;), Code 39, QR, and an ^FT
    // origin, which places the field by its bottom.
    const Caso casos[] = {
        {"^XA^FO40,20^BY2^BCN,80,Y,N,N^FD0012161220261^FS^XZ", "CODE-128:0012161220261"},
        {"^XA^FO40,20^BY3^BCN,60,N,N,N^FD>;0012161220261^FS^XZ", "CODE-128:0012161220261"},
        {"^XA^FO40,20^BY2,3,80^B3N,N,80,Y,N^FDLOTE-12^FS^XZ", "CODE-39:LOTE-12"},
        {"^XA^FO40,40^BQN,2,5^FDQA,https://rastreio.example/0012^FS^XZ",
         "QR-Code:https://rastreio.example/0012"},
        {"^XA^FT40,140^BY2^BCN,100,Y,N,N^FDBANDA B 0012^FS^XZ", "CODE-128:BANDA B 0012"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.programa);
        const std::vector<EtiquetaZpl> etiquetas = interpretaZpl(c.programa);
        ASSERT_EQ(etiquetas.size(), 1u);
        EXPECT_EQ(leCodigos(desenhaEtiqueta(etiquetas.front())), QStringList{QString::fromUtf8(c.lido)});
    }
}

TEST(DesenhoZpl, KnownLabelsLookAsTheirReferences)
{
    const std::vector<Previa> carcaca = previaDosBytes(kEtiquetaCarcaca);
    ASSERT_EQ(carcaca.size(), 1u);
    EXPECT_TRUE(carcaca[0].zpl);
    // The logo is never downloaded in this program, so it is listed as not drawn. The reference
    // picture and the barcode still have to match.
    EXPECT_EQ(carcaca[0].naoDesenhados,
              QStringList{QStringLiteral("gráfico R:LOGO.GRF não carregado nesta impressão")});
    EXPECT_EQ(carcaca[0].imagem.size(), QSize(800, 560));
    comparaComReferencia(carcaca[0].imagem, QStringLiteral("carcaca.png"));
    EXPECT_EQ(leCodigos(carcaca[0].imagem), QStringList{QStringLiteral("CODE-128:0012161220261")});

    const std::vector<Previa> exportacao = previaDosBytes(kEtiquetaExportacao);
    ASSERT_EQ(exportacao.size(), 1u);
    // Bytes without ZPL commands are drawn as plain text, one line per CRLF-ended row.
    EXPECT_FALSE(exportacao[0].zpl);
    EXPECT_EQ(exportacao[0].linhas.size(), 3);
    comparaComReferencia(exportacao[0].imagem, QStringLiteral("exportacao.png"));
}

TEST(MirvoEtiqueta, TurnsAPortFileIntoOnePicturePerLabel)
{
    QTemporaryDir pasta;
    const QString porta = pasta.filePath(QStringLiteral("LPT1.prn"));
    {
        QFile f(porta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kEtiquetaCarcaca);
        // A second label with ^PQ2 checks the copy count in the tool's output.
        f.write("^XA^PQ2^FO10,10^A0N,30,30^FDBANDA B^FS^XZ\n");
    }
    // The pictures' folder is made when it is missing.
    const QDir imagens(pasta.filePath(QStringLiteral("previas/hoje")));
    QProcess ferramenta;
    // The --saida folder does not exist yet, which checks that the tool creates it.
    ferramenta.start(QStringLiteral(MIRVO_ETIQUETA), {porta, QStringLiteral("--saida"), imagens.path()});
    ASSERT_TRUE(ferramenta.waitForFinished(30000));
    EXPECT_EQ(ferramenta.exitCode(), 0) << ferramenta.readAllStandardError().constData();
    const QString saida = QString::fromUtf8(ferramenta.readAllStandardOutput());
    // Each picture is named after the port file's base name and the label's number. Its stdout
    // line carries the not-drawn list or the copy count.
    EXPECT_EQ(saida,
              imagens.filePath(QStringLiteral("LPT1-1.png")) +
                  QStringLiteral(" — não desenhado: gráfico R:LOGO.GRF não carregado nesta impressão\n") +
                  imagens.filePath(QStringLiteral("LPT1-2.png")) + QStringLiteral(" (2 cópias)\n"));
    // The tool's picture must equal the library's own preview of the same bytes.
    EXPECT_EQ(QImage(imagens.filePath(QStringLiteral("LPT1-1.png"))).convertToFormat(QImage::Format_RGB32),
              previaDosBytes(kEtiquetaCarcaca).front().imagem);
    EXPECT_FALSE(QImage(imagens.filePath(QStringLiteral("LPT1-2.png"))).isNull());

    QProcess semArquivo;
    semArquivo.start(QStringLiteral(MIRVO_ETIQUETA), {pasta.filePath(QStringLiteral("nada.prn"))});
    ASSERT_TRUE(semArquivo.waitForFinished(30000));
    // A missing port file ends with exit code 1 and the system's error text on stderr.
    EXPECT_EQ(semArquivo.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(semArquivo.readAllStandardError())
                    .contains(QStringLiteral("Não foi possível ler %1: No such file or directory\n")
                                  .arg(pasta.filePath(QStringLiteral("nada.prn")))));
}

TEST(DesenhoZpl, AFieldPastTheLabelIsCutAndListed)
{
    // The Code 128 is 19 symbol characters: start, 17 data, check. That makes 11 × 19 + 13 = 222
    // modules, or 444 dots at ^BY2, so it runs from 430 to 874, past ^PW800. The box from y = 500
    // with height 100 reaches 600, past ^LL560.
    const std::vector<Previa> previas = previaDosBytes("^XA^PW800^LL560^FO430,380^BY2^BCN,90,Y,N,N"
                                                       "^FD0013171220260001A^FS^FO10,500^GB100,100,2^FS^XZ");
    ASSERT_EQ(previas.size(), 1u);
    EXPECT_EQ(previas[0].naoDesenhados,
              (QStringList{QStringLiteral("campo em 430,380 cortado: passa de ^PW800 (até 874)"),
                           QStringLiteral("campo em 10,500 cortado: passa de ^LL560 (até 600)")}));
    EXPECT_EQ(previas[0].imagem.size(), QSize(800, 560)) << "the label keeps its size";
    EXPECT_TRUE(leCodigos(previas[0].imagem).isEmpty()) << "a cut barcode cannot be read";
}

// The demo plant's carcass label, filled with a carcass and downloaded after its graphics as the GRF
// upload sends them, fits its label at every resolution and its barcode reads back.
TEST(DesenhoZpl, TheDemoCarcassLabelFitsWithItsGraphics)
{
    using mirvo::test::ScratchDatabase;
    const ScratchDatabase banco(mirvo::test::TestEngine::SQLite, ScratchDatabase::Contents::Migrated);
    const std::unique_ptr<mirvo::db::Connection> conexao = banco.connect();
    // The fixed clock makes "today" 14 March 2025, so the DATA_ABATE parameter below matches the
    // demo plant's records.
    conexao->setFixedClock(QDateTime(QDate(2025, 3, 14), QTime(9, 30)));
    mirvo::db::demo::DemoPlantOptions o;
    o.workstation = QStringLiteral("ESTACAO-TESTE");
    o.todayRecords = 20;
    o.otherCompanyRecords = 0;
    o.headsPerLot = 20;
    o.weighedPercent = 100;
    o.classifiedToday = 12;
    mirvo::db::demo::buildDemoPlant(*conexao, o);

    QByteArray graficos;
    // The GRF files of layout 20 are concatenated in file-id order and go before the label. Their
    // downloads then come before the label's recalls, as the GRF upload sends them.
    mirvo::db::SqlStatement grf(
        *conexao, QStringLiteral("SELECT A.ARQUIVO FROM MIRVO_PCP.ARQUIVOS_GRF A INNER JOIN "
                                 "MIRVO_VEN.LAYOUT_EXP_GRF L ON L.ID_PACOTE_GRF = A.ID_PACOTE_GRF "
                                 "WHERE L.ID_LAYOUT_EXP = 20 ORDER BY A.ID_ARQUIVOS_GRF"));
    grf.execute();
    while (grf.next())
        graficos += grf.value(0).toString().toUtf8();

    struct Resolucao
    {
        const char* coluna;
        int pontosPorMm;
        QSize tamanho;
    };
    // At 8, 12 and 24 dots per mm, a 100 by 70 mm label is 800 by 560, 1200 by 840 and 2400 by
    // 1680 dots.
    for (const Resolucao& r : {Resolucao{"LAYOUT_ETIQUETA", 8, QSize(800, 560)},
                               Resolucao{"LAYOUT_ETIQUETA_300DPI", 12, QSize(1200, 840)},
                               Resolucao{"LAYOUT_ETIQUETA_600DPI", 24, QSize(2400, 1680)}}) {
        SCOPED_TRACE(r.coluna);
        mirvo::db::SqlStatement layout(
            *conexao, QStringLiteral("SELECT SQL, %1 FROM MIRVO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 20")
                          .arg(QLatin1String(r.coluna)));
        layout.execute();
        ASSERT_TRUE(layout.next());
        mirvo::db::SqlStatement carcaca(*conexao, layout.value(0).toString());
        carcaca.setParameter(QStringLiteral("CRACHA"), QStringLiteral("0012"));
        carcaca.setParameter(QStringLiteral("DATA_ABATE"), QDate(2025, 3, 14));
        carcaca.setParameter(QStringLiteral("EMPRESA"), 1.0);
        carcaca.setParameter(QStringLiteral("BANDA"), QStringLiteral("A"));
        carcaca.execute();
        ASSERT_TRUE(carcaca.next());
        // Each <<NAME>> in the layout is replaced by the value of the query column of that name.
        // Any placeholder left over fails the next assertion.
        QString etiqueta = layout.value(1).toString();
        for (int i = 0; i < carcaca.columnCount(); ++i)
            etiqueta.replace(QStringLiteral("<<%1>>").arg(carcaca.column(i).name),
                             carcaca.value(i).toString());
        ASSERT_FALSE(etiqueta.contains(QStringLiteral("<<")));

        // The resolution is passed so the preview uses the dots per mm that this layout column was
        // written for.
        const std::vector<Previa> previas = previaDosBytes(graficos + etiqueta.toUtf8(), r.pontosPorMm);
        ASSERT_EQ(previas.size(), 1u);
        EXPECT_EQ(previas[0].naoDesenhados, QStringList{}) << "graphics loaded, nothing cut";
        EXPECT_EQ(previas[0].imagem.size(), r.tamanho);
        // The scanner check runs only on the 8 dots-per-mm picture, whose barcode must read back
        // as the row's CODIGO_BARRAS.
        if (r.pontosPorMm == 8) {
            EXPECT_EQ(leCodigos(previas[0].imagem),
                      QStringList{QStringLiteral("CODE-128:") +
                                  carcaca.value(QStringLiteral("CODIGO_BARRAS")).toString()});
        }
    }
}

} // namespace
