/*
 * Tests the label printing engine against a seeded scratch database on each supported engine, with
 * printer ports mapped to files or to a loopback printer. The fixture builds a fresh plant per
 * test, fixes the clock, and maps LPT1 and LPT2 to files in a temporary directory. It also builds
 * the engine with a pause callback that writes to the same event log as the gauge and caption, so
 * one ordered list shows both progress and pauses. Each test then reads back the bytes written per
 * port and the IMPRIMIU mark of the slaughter records. It also checks the layout's DATA_UTILIZACAO
 * and that TempSQL is left empty.
 */
#include "labels/ImprimeEtqClass.h"
#include "LabelPlant.h"
#include "LoopbackPrinter.h"
#include "database/Errors.h"
#include "labels/PrinterPort.h"
#include "labels/RegistraImpressao.h"

#include "support/QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mirvo::labels;
using mirvo::test::EventLog;
using mirvo::test::LabelPlant;
using mirvo::test::LayoutField;
using mirvo::test::LoopbackPrinter;
using mirvo::test::readAll;
using mirvo::test::RecordingCaption;
using mirvo::test::RecordingGauge;
using mirvo::test::TestEngine;

namespace {

// The data SQL compares only the first four characters of the badge, which match the seeded CRACHA
// '0101'; of those records only record 1 has the slaughter day and company 1.
const QString kBadge = QStringLiteral("0101051225A");
// Set as the connection's fixed clock, so use dates and second-copy dates can be compared exactly.
const QDateTime kNow(QDate(2025, 12, 5), QTime(10, 30));

// One row per piece of the carcass with the badge; the columns every kind of field needs.
QString dadosPecas(const QString& binario)
{
    // The three-row union with ORIGEM 1 to 3 is joined to every matching slaughter record, so the
    // one matching record gives three rows in piece order. %1 takes the engine's binary
    // expression, and the quoted "Peça Nome" column checks exact-case identifiers.
    return QStringLiteral(
               "SELECT P.ORIGEM, DECODE(P.ORIGEM, 1, 'TRASEIRO', 2, 'PONTA', 3, 'DIANTEIRO') PECA, R.CRACHA, "
               "R.SEQUENCIA_ABATE, R.DATA_ABATE, CAST(1234.5 AS NUMERIC(10,2)) PESO, %1 BINARIO, "
               "'x' \"Peça Nome\" "
               "  FROM (SELECT 1 ORIGEM FROM DUAL UNION ALL SELECT 2 ORIGEM FROM DUAL UNION ALL "
               "        SELECT 3 ORIGEM FROM DUAL) P "
               "  JOIN MIRVO_PEC.REGISTRO_ABATE R ON SUBSTR(R.CRACHA, 1, 4) = SUBSTR(:CRACHA, 1, 4) "
               "   AND R.DATA_ABATE = :DATA_ABATE AND R.CODIGO_EMPRESA = :EMPRESA "
               " ORDER BY P.ORIGEM")
        .arg(binario);
}

// Type "V" prints its content as a constant, with no format.
LayoutField constante(const QString& texto, int tamanho)
{
    return {QStringLiteral("V"), texto, QString(), tamanho};
}

// Type "C" prints the column named by its content, formatted by the optional mask.
LayoutField coluna(const QString& nome, int tamanho, const QString& formato = QString())
{
    return {QStringLiteral("C"), nome, formato, tamanho};
}

class LabelEngine : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        plant = std::make_unique<LabelPlant>(GetParam());
        // Every timestamp the engine writes takes this value, which tests compare with kNow.
        plant->connection().setFixedClock(kNow);
        // Each port writes to its own file, so p1/p2 read the output back and p2Opened tells
        // whether LPT2 was opened at all.
        ports.setPort(QStringLiteral("LPT1"), dir.filePath(QStringLiteral("p1.prn")));
        ports.setPort(QStringLiteral("LPT2"), dir.filePath(QStringLiteral("p2.prn")));
        // The callback logs the pause instead of waiting, so pauses appear in order among the
        // gauge and caption events.
        engine = std::make_unique<TImprimeEtqClass>(
            plant->connection(), ports, [this](std::chrono::milliseconds pause) {
                log.add(QStringLiteral("pause %1").arg(pause.count()));
            });
        engine->setIDLayout(10);
        engine->setDataAbate(LabelPlant::dataAbate());
        engine->setQtdeEtiqueta(1);
        engine->setExecLayoutImpressaoDataUtilizacao(true);
        engine->setExecRegistraImpressao(true);
        // Destination 0 is port LPT1 with all three pieces; tests replace or add destinations
        // through Config().
        engine->Config()[0] = {QStringLiteral("LPT1"), QStringLiteral("1,2,3")};
    }

    // One line per piece: the piece's name padded to 10 and a bar that shows the padding.
    void addPieceLayout(qint64 id = 10, bool ativo = true)
    {
        // "TRASEIRO" is 8 characters, so padding to 10 gives "TRASEIRO  |"; without the bar,
        // padding at the end of a line does not appear in the output (see the multi-record test).
        plant->addLayout(id, dadosPecas(plant->binaryExpression()),
                         {{coluna(QStringLiteral("PECA"), 10), constante(QStringLiteral("|"), 1)}}, ativo);
    }

    void imprime(bool ultima = false, int segundaVia = 0, const QString& porta = QString(),
                 const QString& cracha = kBadge)
    {
        engine->imprimirEtiquetas(&gauge, &caption, cracha, ultima, segundaVia, porta, QStringLiteral("A"));
    }

    // Returns the message of a mirvo::Error, so tests compare the text the user would see; other
    // exception types pass through.
    QString erro(const QString& porta = QString())
    {
        try {
            imprime(false, 0, porta);
        } catch (const mirvo::Error& e) {
            return e.message();
        }
        return QStringLiteral("(no error)");
    }

    QByteArray p1() const { return readAll(dir.filePath(QStringLiteral("p1.prn"))); }
    QByteArray p2() const { return readAll(dir.filePath(QStringLiteral("p2.prn"))); }
    bool p2Opened() const { return QFile::exists(dir.filePath(QStringLiteral("p2.prn"))); }
    QVariant imprimiu(qint64 id) { return plant->registroAbate(id).value(QStringLiteral("IMPRIMIU")); }

    QTemporaryDir dir;
    std::unique_ptr<LabelPlant> plant;
    PrinterPortMap ports;
    EventLog log;
    // The gauge and caption take the log by reference, so they are declared after it.
    RecordingGauge gauge{log};
    RecordingCaption caption{log};
    // Declared last so it is destroyed first, before the ports, plant connection and log its
    // constructor arguments refer to.
    std::unique_ptr<TImprimeEtqClass> engine;
};

TEST_P(LabelEngine, EachPrinterGetsItsPiecesInCopiesWithAPauseAfterEachCopy)
{
    addPieceLayout();
    // Two copies: each copy repeats the destination's whole piece list.
    engine->setQtdeEtiqueta(2);
    engine->Config()[0].Pecas = QStringLiteral("1,3");
    // Each destination prints only the pieces listed for it, in the order of the data SQL.
    engine->Config()[1] = {QStringLiteral("LPT2"), QStringLiteral("2")};

    imprime();

    EXPECT_EQ(p1(), QByteArray("TRASEIRO  |\r\nDIANTEIRO |\r\nTRASEIRO  |\r\nDIANTEIRO |\r\n"));
    EXPECT_EQ(p2(), QByteArray("PONTA     |\r\nPONTA     |\r\n"));
    // Every destination starts with these four events; the gauge maximum is 2 here, the number of
    // copies, while the gauge below advances once per printed line.
    const QStringList perDestination{"caption shown", "gauge shown", "gauge 0", "gauge max 2"};
    QStringList expected = perDestination;
    expected << "gauge 1"
             << "gauge 2"
             << "pause 200"
             << "gauge 3"
             << "gauge 4"
             << "pause 200"
             << "caption hidden"
             << "gauge hidden";
    expected << perDestination;
    expected << "gauge 1"
             << "pause 200"
             << "gauge 2"
             << "pause 200"
             << "caption hidden"
             << "gauge hidden";
    EXPECT_EQ(log.events(), expected);
    // Only record 1 is marked; records 3 (next day) and 4 (company 2) share the badge prefix.
    EXPECT_EQ(imprimiu(1), 1);
    EXPECT_EQ(plant->dataUtilizacao(10).toDateTime(), kNow);
    // The engine leaves no TempSQL behind after a successful print.
    EXPECT_TRUE(engine->TempSQL().isEmpty());
}

TEST_P(LabelEngine, APortNamePrintsOnlyItsDestinationAndAnUnknownOneOnlyMarksTheRecord)
{
    addPieceLayout();
    engine->Config()[0].Pecas = QStringLiteral("1");
    engine->Config()[1] = {QStringLiteral("LPT2"), QStringLiteral("3")};

    imprime(false, 0, QStringLiteral("LPT2"));
    EXPECT_EQ(p2(), QByteArray("DIANTEIRO |\r\n"));
    EXPECT_TRUE(p1().isEmpty());
    EXPECT_EQ(imprimiu(1), 1);

    // Resets the mark so the next print's marking can be observed again.
    plant->run(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET IMPRIMIU = 0"));
    // Removing the file lets p2Opened show whether the unknown port opened LPT2.
    QFile::remove(dir.filePath(QStringLiteral("p2.prn")));
    imprime(false, 0, QStringLiteral("LPT9"));
    EXPECT_FALSE(p2Opened());
    EXPECT_TRUE(p1().isEmpty());
    EXPECT_EQ(imprimiu(1), 1) << "the record is marked even when no destination printed";
}

TEST_P(LabelEngine, ADestinationWithoutPiecesOrWithoutPortPrintsNothing)
{
    addPieceLayout();
    engine->Config()[0].Pecas = QStringLiteral("2");
    // A destination with an empty piece list is skipped without opening its port.
    engine->Config()[1] = {QStringLiteral("LPT2"), QString()};
    imprime();
    EXPECT_EQ(p1(), QByteArray("PONTA     |\r\n"));
    EXPECT_FALSE(p2Opened());

    // An empty port name skips the destination even though it lists pieces.
    engine->Config()[0] = {QString(), QStringLiteral("1,2,3")};
    engine->Config()[1] = {QStringLiteral("LPT2"), QStringLiteral("1")};
    imprime();
    EXPECT_EQ(p2(), QByteArray("TRASEIRO  |\r\n"));
}

TEST_P(LabelEngine, RecordsOfARowAreLinesAndRowsOfAMultiRecordLayoutAreSeparatedByAnEmptyLine)
{
    plant->addLayout(10, dadosPecas(plant->binaryExpression()),
                     {{constante(QStringLiteral("PECA:"), 5), coluna(QStringLiteral("PECA"), 10)},
                      {constante(QStringLiteral("SEQ "), 4),
                       coluna(QStringLiteral("SEQUENCIA_ABATE"), 4, QStringLiteral("0000"))}});
    plant->addLayout(11, dadosPecas(plant->binaryExpression()), {});
    engine->Config()[0].Pecas = QStringLiteral("1,2");

    imprime();
    // Each record is one line, and an empty line separates rows but does not follow the last one.
    // SEQUENCIA_ABATE 15 with mask 0000 gives "0015", and "PECA:" plus "TRASEIRO" ends the line
    // without its padding.
    EXPECT_EQ(p1(), QByteArray("PECA:TRASEIRO\r\nSEQ 0015\r\n\r\nPECA:PONTA\r\nSEQ 0015\r\n"));

    engine->setIDLayout(11);
    engine->Config()[0].Pecas = QStringLiteral("1,2,3");
    imprime();
    // Layout 11 has no records, so each of the three rows writes only its line end.
    EXPECT_EQ(p1(), QByteArray("\r\n\r\n\r\n")) << "a layout without fields writes one empty line per row";
}

TEST_P(LabelEngine, NumbersAndDatesAreFormattedByTheirMasksAndOtherTypesAreLeftOut)
{
    plant->addLayout(10, dadosPecas(plant->binaryExpression()),
                     {{coluna(QStringLiteral("PESO"), 10, QStringLiteral("9G990D00")),
                       constante(QStringLiteral("|"), 1), coluna(QStringLiteral("BINARIO"), 5),
                       coluna(QStringLiteral("DATA_ABATE"), 12, QStringLiteral("DD/MM/YYYY")),
                       constante(QStringLiteral("|"), 1)}});
    engine->Config()[0].Pecas = QStringLiteral("1");
    imprime();
    // PESO 1234.5 with mask 9G990D00 gives "1.234,50", padded to 10. The binary column writes
    // nothing, not even its width, and DATA_ABATE with DD/MM/YYYY gives "05/12/2025" padded to 12.
    EXPECT_EQ(p1(), QByteArray("1.234,50  |05/12/2025  |\r\n"));
}

TEST_P(LabelEngine, ConstantsAreQuotedLiteralsAndColumnsExactCaseIdentifiers)
{
    plant->addLayout(10, dadosPecas(plant->binaryExpression()),
                     {{constante(QStringLiteral("D'ÁGUA "), 7), coluna(QStringLiteral("Peça Nome"), 2),
                       constante(QStringLiteral("'"), 1)}});
    engine->Config()[0].Pecas = QStringLiteral("3");
    imprime();
    // Apostrophes in constants print as written, "Peça Nome" yields its value 'x' padded to 2, and
    // Á is written as the single byte 0xC1.
    EXPECT_EQ(p1(), QByteArray("D'\xC1GUA x '\r\n"));
}

TEST_P(LabelEngine, TheLastLabelIsOneCopy)
{
    addPieceLayout();
    engine->setQtdeEtiqueta(3);
    engine->Config()[0].Pecas = QStringLiteral("1");
    // With the last-label flag, QtdeEtiqueta 3 still prints one copy and pauses once.
    imprime(true);
    EXPECT_EQ(p1(), QByteArray("TRASEIRO  |\r\n"));
    EXPECT_EQ(log.events().filter(QStringLiteral("pause")), QStringList{"pause 200"});
}

TEST_P(LabelEngine, AnInactiveLayoutHasNoBadgeParameter)
{
    addPieceLayout(10, false);
    // An inactive layout fails with this message, printing nothing and marking no record.
    EXPECT_EQ(erro(), QStringLiteral("Parâmetro CRACHA não encontrado"));
    EXPECT_TRUE(p1().isEmpty());
    EXPECT_EQ(imprimiu(1), 0);
    EXPECT_TRUE(engine->TempSQL().isEmpty());
}

TEST_P(LabelEngine, AFieldErrorStopsThePrintAtOnce)
{
    plant->addLayout(10, dadosPecas(plant->binaryExpression()),
                     {{constante(QStringLiteral("X"), 1), coluna(QStringLiteral("NAO_EXISTE"), 4)}});
    // Layout 12 has a field with a null width, used below for the width error.
    plant->addLayout(12, dadosPecas(plant->binaryExpression()),
                     {{{QStringLiteral("V"), "X", QString(), QVariant()}}});
    engine->Config()[1] = {QStringLiteral("LPT2"), QStringLiteral("1")};
    // Pre-filled content shows that opening the port truncates the file before the error.
    mirvo::test::writeAll(dir.filePath(QStringLiteral("p1.prn")), "old");

    // The first destination fails, so the error stops the print before LPT2, the mark and the use
    // date.
    EXPECT_EQ(erro(), QStringLiteral("Atenção erro ao formatar etiqueta Campo NAO_EXISTE não encontrado"));
    EXPECT_TRUE(p1().isEmpty()) << "the port was opened (truncated) and closed";
    EXPECT_FALSE(p2Opened()) << "later destinations are not printed";
    EXPECT_EQ(imprimiu(1), 0);
    EXPECT_TRUE(plant->dataUtilizacao(10).isNull());
    EXPECT_TRUE(engine->TempSQL().isEmpty());

    engine->setIDLayout(12);
    EXPECT_EQ(
        erro(),
        QStringLiteral(
            "Atenção erro ao formatar etiqueta O tamanho () do campo CAMPO 1 não é um número inteiro."));
}

// The engine remembers the columns of each data statement it ran; a layout changed between two prints is read
// as it is now.
TEST_P(LabelEngine, ALaterPrintReadsTheLayoutAsItIsNow)
{
    addPieceLayout();
    imprime();
    const QByteArray primeira("TRASEIRO  |\r\nPONTA     |\r\nDIANTEIRO |\r\n");
    EXPECT_EQ(p1(), primeira);
    imprime();
    EXPECT_EQ(p1(), primeira);

    // Renames the PECA column to OUTRA; the error below shows the next print reads the layout
    // again instead of reusing columns from the earlier runs.
    mirvo::db::SqlStatement muda(
        plant->connection(),
        QStringLiteral("UPDATE MIRVO_VEN.LAYOUT_EXP SET SQL = :SQL WHERE ID_LAYOUT_EXP = 10"));
    muda.setParameter(
        QStringLiteral("SQL"),
        dadosPecas(plant->binaryExpression()).replace(QStringLiteral(") PECA,"), QStringLiteral(") OUTRA,")));
    muda.execute();
    EXPECT_EQ(erro(), QStringLiteral("Atenção erro ao formatar etiqueta Campo PECA não encontrado"));
}

TEST_P(LabelEngine, ThePortIsClosedWhenThePrintFails)
{
    LoopbackPrinter printer;
    // LPT1 now points at the loopback printer, so an empty job and lastJobClosed show that the
    // port was opened and then closed.
    ports.setPort(QStringLiteral("LPT1"), printer.target());
    plant->addLayout(10, dadosPecas(plant->binaryExpression()), {{coluna(QStringLiteral("NAO_EXISTE"), 4)}});
    EXPECT_EQ(erro(), QStringLiteral("Atenção erro ao formatar etiqueta Campo NAO_EXISTE não encontrado"));
    EXPECT_EQ(printer.receiveJob(5000), QByteArray());
    EXPECT_TRUE(printer.lastJobClosed());

    // A value the field cannot format: the database's error (PostgreSQL refuses the data SQL at once, SQLite
    // the printing SELECT at the second row); the port is closed all the same.
    plant->addLayout(
        14,
        QStringLiteral("SELECT P.ORIGEM, CASE WHEN P.ORIGEM = 1 THEN 5 ELSE 'abc' END VALOR "
                       "  FROM (SELECT 1 ORIGEM FROM DUAL UNION ALL SELECT 2 ORIGEM FROM DUAL) P "
                       "  JOIN MIRVO_PEC.REGISTRO_ABATE R ON SUBSTR(R.CRACHA, 1, 4) = SUBSTR(:CRACHA, 1, 4) "
                       "   AND R.DATA_ABATE = :DATA_ABATE AND R.CODIGO_EMPRESA = :EMPRESA "
                       " ORDER BY P.ORIGEM"),
        {{coluna(QStringLiteral("VALOR"), 4, QStringLiteral("9990"))}});
    engine->setIDLayout(14);
    // The database error passes through as DatabaseError and not as a mirvo::Error message, so
    // erro() is not used.
    EXPECT_THROW(imprime(), mirvo::db::DatabaseError);
    EXPECT_EQ(printer.receiveJob(5000), QByteArray());
    EXPECT_TRUE(printer.lastJobClosed());
    EXPECT_TRUE(engine->TempSQL().isEmpty());
    EXPECT_EQ(imprimiu(1), 0);
}

TEST_P(LabelEngine, APortErrorIsThePlatformsAndStopsThePrint)
{
    addPieceLayout();
    // A path inside a directory that does not exist makes the first port fail to open.
    ports.setPort(QStringLiteral("LPT1"), dir.filePath(QStringLiteral("missing/p1.prn")));
    engine->Config()[1] = {QStringLiteral("LPT2"), QStringLiteral("1")};
    // The platform's port error propagates, LPT2 is never opened and the record is not marked.
    EXPECT_THROW(imprime(), PrinterPortError);
    EXPECT_FALSE(p2Opened());
    EXPECT_EQ(imprimiu(1), 0);
}

TEST_P(LabelEngine, PieceListsAndWidthsCannotCarrySql)
{
    addPieceLayout();
    engine->Config()[0].Pecas = QStringLiteral("1) OR (1=1");
    // The piece list is rejected before the port is opened, so no file is created.
    EXPECT_EQ(erro(), QStringLiteral("Peças inválidas (1) OR (1=1) para a porta LPT1."));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("p1.prn"))));
    // A trailing comma is rejected as well.
    engine->Config()[0].Pecas = QStringLiteral("1,");
    EXPECT_EQ(erro(), QStringLiteral("Peças inválidas (1,) para a porta LPT1."));
}

TEST_P(LabelEngine, TemplateLayoutsPrintEveryRowOnceOnEachSelectedPort)
{
    LoopbackPrinter printer;
    ports.setPort(QStringLiteral("LPT1"), printer.target());
    // A template layout gives only the 203 dpi text; <<PECA>> is replaced by the row's PECA value.
    plant->addTemplateLayout(10, dadosPecas(plant->binaryExpression()),
                             {QStringLiteral("^XA<<PECA>>^XZ"), QString(), QString()});
    engine->setQtdeEtiqueta(2);
    engine->Config()[0].Pecas = QStringLiteral("1");

    imprime();
    // Each row is a separate job ending in CRLF, and QtdeEtiqueta 2 does not repeat it.
    EXPECT_EQ(printer.receiveJob(), QByteArray("^XATRASEIRO^XZ\r\n"));
    EXPECT_EQ(printer.receiveJob(), QByteArray("^XAPONTA^XZ\r\n"));
    EXPECT_EQ(printer.receiveJob(), QByteArray("^XADIANTEIRO^XZ\r\n"));
    EXPECT_FALSE(printer.hasPendingConnection(100));
    // Template printing makes no pause, yet it still marks the record and sets the use date.
    EXPECT_TRUE(log.events().filter(QStringLiteral("pause")).isEmpty());
    EXPECT_EQ(imprimiu(1), 1);
    EXPECT_EQ(plant->dataUtilizacao(10).toDateTime(), kNow);
    EXPECT_TRUE(engine->TempSQL().isEmpty());
}

TEST_P(LabelEngine, FirstPrintAndSecondCopyMarkTheBadgesRecords)
{
    // The database user, expected in USUARIO_SEGUNDA_VIA.
    const QString user = plant->scalar(QStringLiteral("SELECT TRIM(USER) FROM DUAL")).toString();

    // A first print marks the records of the badge's first four characters, that day and company only.
    RegistraImpressao(plant->connection(), kBadge, 0, LabelPlant::dataAbate(), 1);
    QVariantMap r1 = plant->registroAbate(1);
    EXPECT_EQ(r1.value("IMPRIMIU"), 1);
    EXPECT_EQ(r1.value("PROCEDENCIA_IMPRESSAO"), 1);
    EXPECT_EQ(r1.value("PROCEDENCIA_IMPRESSAO_B"), 2);
    EXPECT_EQ(r1.value("SEGUNDA_VIA"), 0);
    EXPECT_EQ(imprimiu(3), 0);
    EXPECT_EQ(imprimiu(4), 0);

    // A second copy of a printed badge is recorded as one, the first print stays as it was.
    RegistraImpressao(plant->connection(), QStringLiteral("0102"), 1, LabelPlant::dataAbate(), 1);
    const QVariantMap r2 = plant->registroAbate(2);
    EXPECT_EQ(r2.value("SEGUNDA_VIA"), 1);
    EXPECT_EQ(r2.value("USUARIO_SEGUNDA_VIA").toString(), user);
    EXPECT_EQ(r2.value("PROCEDENCIA_IMP_SEGUNDA_VIA"), 2);
    EXPECT_EQ(r2.value("PROCEDENCIA_IMP_SEGUNDA_VIA_B"), 1);
    EXPECT_EQ(r2.value("DATA_IMP_SEGUNDA_VIA").toDateTime(), kNow);
    EXPECT_EQ(r2.value("IMPRIMIU"), 1);
    EXPECT_EQ(r2.value("PROCEDENCIA_IMPRESSAO"), 1);
    EXPECT_EQ(r2.value("PROCEDENCIA_IMPRESSAO_B"), 2);
}

TEST_P(LabelEngine, SecondCopyOfABadgeNeverPrintedIsAFirstPrint)
{
    addPieceLayout();
    engine->Config()[0].Pecas = QStringLiteral("1");
    // Record 1 has IMPRIMIU 0, so a second-copy request marks it as a first print and leaves
    // SEGUNDA_VIA and its date unset.
    imprime(true, 1);
    const QVariantMap r1 = plant->registroAbate(1);
    EXPECT_EQ(r1.value("IMPRIMIU"), 1);
    EXPECT_EQ(r1.value("PROCEDENCIA_IMPRESSAO"), 1);
    EXPECT_EQ(r1.value("PROCEDENCIA_IMPRESSAO_B"), 2);
    EXPECT_EQ(r1.value("SEGUNDA_VIA"), 0);
    EXPECT_TRUE(r1.value("DATA_IMP_SEGUNDA_VIA").isNull());
    EXPECT_EQ(imprimiu(3), 0);
    EXPECT_EQ(imprimiu(4), 0);

    // Now printed: the next second copy is one.
    imprime(true, 1);
    // Record 1 is now IMPRIMIU 1, so the same call records a second copy.
    EXPECT_EQ(plant->registroAbate(1).value("SEGUNDA_VIA"), 1);
}

// Runs every LabelEngine test once per engine.
MIRVO_INSTANTIATE_FOR_ENGINES(LabelEngine);

} // namespace
