/*
 * Tests ZPL template printing against each database engine. ImprimirLayoutZPL finds a template
 * layout, runs its data SQL with the caller's parameters, and fills the template chosen by the
 * workstation's printer resolution once for each row. Each filled label goes to a loopback printer
 * as its own job. The fixture fixes the clock so the layout's usage stamp can be compared, binds
 * three parameters in a statement, and names the workstation through the ClientName variable. The
 * last two tests check placeholder substitution and the parameter list on their own.
 */
#include "labels/EtiquetaZPL.h"
#include "LabelPlant.h"
#include "LoopbackPrinter.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"

#include "support/QtPrinters.h"

#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mirvo::labels;
using mirvo::db::FieldType;
using mirvo::db::SqlStatement;
using mirvo::test::EventLog;
using mirvo::test::LabelPlant;
using mirvo::test::LayoutTemplates;
using mirvo::test::LoopbackPrinter;
using mirvo::test::RecordingGauge;
using mirvo::test::ScopedEnvironment;
using mirvo::test::TestEngine;

namespace {

// This is the workstation name the fixture puts in ClientName, and the key used for the resolution
// rows.
const QString kEstacao = QStringLiteral("ESTACAO-ETQ");

// Three labels of the badge: one per piece of the carcass.
const QString kDadosPecas = QStringLiteral(
    "SELECT P.ORIGEM, R.CRACHA, R.DATA_ABATE, CAST(1234.5 AS NUMERIC(10,2)) PESO, D.SIGLA DESTINO, "
    "'C700C300' HEXA "
    "  FROM (SELECT 1 ORIGEM FROM DUAL UNION ALL SELECT 2 ORIGEM FROM DUAL UNION ALL SELECT 3 ORIGEM FROM "
    "DUAL) P "
    "  JOIN MIRVO_PEC.REGISTRO_ABATE R ON SUBSTR(R.CRACHA, 1, 4) = SUBSTR(:CRACHA, 1, 4) "
    "   AND R.DATA_ABATE = :DATA_ABATE AND R.CODIGO_EMPRESA = :EMPRESA "
    "  JOIN MIRVO_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = R.PROCEDENCIA_FINAL "
    " ORDER BY P.ORIGEM");

class TemplateLayouts : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        plant = std::make_unique<LabelPlant>(GetParam());
        // stamped() compares the usage date with this exact moment.
        plant->connection().setFixedClock(QDateTime(QDate(2025, 12, 5), QTime(10, 30)));
        ports.setPort(QStringLiteral("LPT1"), printer.target());
        // The parameters bound here are the ones a layout's SQL may use; a name the SQL uses that
        // is not bound here stops the print, as the Banda_A test shows.
        consulta = std::make_unique<SqlStatement>(
            plant->connection(), QStringLiteral("SELECT :CRACHA, :DATA_ABATE, :EMPRESA FROM DUAL"));
        consulta->setParameterType(QStringLiteral("CRACHA"), FieldType::String);
        // kDadosPecas matches on the first four characters of this badge.
        consulta->setParameter(QStringLiteral("CRACHA"), QStringLiteral("0101051225A"));
        consulta->setParameterType(QStringLiteral("DATA_ABATE"), FieldType::DateTime);
        consulta->setParameter(QStringLiteral("DATA_ABATE"), QDateTime(LabelPlant::dataAbate(), QTime(0, 0)));
        consulta->setParameterType(QStringLiteral("EMPRESA"), FieldType::Float);
        consulta->setParameter(QStringLiteral("EMPRESA"), 1.0);
    }

    // The layout number is passed as a double. An empty sql keeps the layout's own data SQL, while
    // a non-empty one replaces it.
    bool imprime(qint64 layout, const QString& porta = QStringLiteral("LPT1"), const QString& sql = QString())
    {
        return ImprimirLayoutZPL(plant->connection(), ports, &gauge, *consulta, porta, sql,
                                 static_cast<double>(layout));
    }

    // The message of the error a print raises.
    QString erro(qint64 layout)
    {
        // A print that returns without throwing yields a marker text that matches none of the
        // expected messages.
        try {
            imprime(layout);
        } catch (const mirvo::Error& e) {
            return e.message();
        }
        return QStringLiteral("(no error)");
    }

    bool stamped(qint64 layout)
    {
        // A null date means the layout was never stamped; a date that is present must equal the
        // fixed clock.
        const QVariant date = plant->dataUtilizacao(layout);
        if (date.isNull())
            return false;
        EXPECT_EQ(date.toDateTime(), QDateTime(QDate(2025, 12, 5), QTime(10, 30)));
        return true;
    }

    // Members are built in declaration order, so ClientName is set before the plant and the
    // statement exist, and it is restored after they are gone.
    ScopedEnvironment clientName{"ClientName", kEstacao};
    std::unique_ptr<LabelPlant> plant;
    LoopbackPrinter printer;
    PrinterPortMap ports;
    std::unique_ptr<SqlStatement> consulta;
    EventLog log;
    // The gauge records into log, which is declared before it.
    RecordingGauge gauge{log};
};

TEST_P(TemplateLayouts, EveryRowIsOneLabelFilledWithItsValues)
{
    plant->addTemplateLayout(
        20, kDadosPecas,
        {QStringLiteral("^XA^FDAÇÃO <<CRACHA>> <<ORIGEM>> <<DATA_ABATE>> <<PESO>>kg <<DESTINO>> "
                        "<<UNICODE HEXA>>^FS^XZ"),
         QString(), QString()});

    EXPECT_TRUE(imprime(20));

    for (const char* origem : {"1", "2", "3"}) {
        // Each label keeps the template's own ÇÃ as UTF-8, writes the date as dd/MM/yyyy and the
        // weight 1234.5 with a comma, and decodes UNICODE HEXA from C700C300 to ÇÃ.
        const QByteArray expected = QByteArray("^XA^FDA\xC3\x87\xC3\x83O 0101 ") + origem +
                                    " 05/12/2025 1234,5kg UE \xC3\x87\xC3\x83^FS^XZ\r\n";
        EXPECT_EQ(printer.receiveJob(), expected) << "piece " << origem;
    }
    EXPECT_FALSE(printer.hasPendingConnection(100));
    // The gauge's maximum is 1, yet it steps from 0 to 3, one step for each label.
    EXPECT_EQ(log.events(), (QStringList{"gauge shown", "gauge max 1", "gauge 0", "gauge 1", "gauge 2",
                                         "gauge 3", "gauge hidden"}));
    EXPECT_TRUE(stamped(20));
}

TEST_P(TemplateLayouts, TheTemplateFollowsTheWorkstationsPrinterResolution)
{
    plant->addTemplateLayout(
        21,
        QStringLiteral("SELECT R.CRACHA FROM MIRVO_PEC.REGISTRO_ABATE R WHERE R.CRACHA = "
                       ":CRACHA OR (R.DATA_ABATE = :DATA_ABATE AND R.CODIGO_EMPRESA = "
                       ":EMPRESA AND R.ID_REGISTRO_ABATE = 1)"),
        {QStringLiteral("203:<<CRACHA>>"), QStringLiteral("300:<<CRACHA>>"),
         QStringLiteral("600:<<CRACHA>>")});
    struct Case
    {
        std::optional<QString> code; // nullopt: no row for the workstation
        const char* sent;            // nullptr: nothing sent
    };
    // No row and code 1 both choose the 203 dpi template, and codes 2 and 3 choose the 300 and 600
    // dpi ones. An unknown code and an empty one send nothing, yet the print still returns true
    // and stamps the layout.
    const Case cases[] = {{std::nullopt, "203:0101\r\n"},        {QStringLiteral("1"), "203:0101\r\n"},
                          {QStringLiteral("2"), "300:0101\r\n"}, {QStringLiteral("3"), "600:0101\r\n"},
                          {QStringLiteral("9"), nullptr},        {QString(), nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.value_or(QStringLiteral("no row")).toStdString());
        // Each case starts with no resolution row and no stamp, so stamped() sees the date of this
        // print.
        plant->run(QStringLiteral("DELETE FROM MIRVO_PCP.PARAMETRO_BALANCA"));
        plant->run(QStringLiteral("UPDATE MIRVO_VEN.LAYOUT_EXP SET DATA_UTILIZACAO = NULL"));
        if (c.code)
            plant->setPrinterResolution(kEstacao, *c.code);
        EXPECT_TRUE(imprime(21));
        if (c.sent)
            EXPECT_EQ(printer.receiveJob(), QByteArray(c.sent));
        else
            EXPECT_FALSE(printer.hasPendingConnection(100));
        EXPECT_TRUE(stamped(21));
    }
}

TEST_P(TemplateLayouts, TheResolutionRowIsKeyedByTheClientNameCutToItsBuffer)
{
    plant->addTemplateLayout(22, QStringLiteral("SELECT :CRACHA C, :EMPRESA E, :DATA_ABATE D FROM DUAL"),
                             {QStringLiteral("203"), QStringLiteral("300"), QStringLiteral("600")});
    // Code 2 selects 300 dpi and code 3 selects 600 dpi, so the label shows which of the two rows
    // was used.
    plant->setPrinterResolution(QStringLiteral("SALA?ETIQUETAS"), QStringLiteral("2"));
    plant->setPrinterResolution(QStringLiteral("ESTACAO-DE-ETIQ"), QStringLiteral("3"));
    {
        // NomeEstacao would refuse a client name with "?"; the resolution lookup takes it.
        ScopedEnvironment client("ClientName", QStringLiteral("sala?etiquetas"));
        // The lookup key is the client name in upper case, with the "?" kept.
        EXPECT_EQ(NomeEstacaoResolucao(), QStringLiteral("SALA?ETIQUETAS"));
        imprime(22);
        EXPECT_EQ(printer.receiveJob(), QByteArray("300\r\n"));
    }
    {
        ScopedEnvironment client("ClientName", QStringLiteral("estacao-de-etiquetas-01"));
        // The name is cut to 15 characters, so estacao-de-etiquetas-01 becomes ESTACAO-DE-ETIQ and
        // matches the row for code 3.
        EXPECT_EQ(NomeEstacaoResolucao(), QStringLiteral("ESTACAO-DE-ETIQ"));
        imprime(22);
        EXPECT_EQ(printer.receiveJob(), QByteArray("600\r\n"));
    }
    {
        ScopedEnvironment client("ClientName", QStringLiteral("ABC"));
        // The client name ABC is not used; the host name in upper case takes its place.
        EXPECT_EQ(NomeEstacaoResolucao(), QSysInfo::machineHostName().toUpper());
    }
}

TEST_P(TemplateLayouts, LayoutChecksComeInOrderAndStampNothing)
{
    // Text made only of whitespace counts as empty in each of these checks.
    plant->addTemplateLayout(31, QStringLiteral("  \r\n "), {});
    plant->addTemplateLayout(32, kDadosPecas,
                             {QStringLiteral(" \r\n"), QStringLiteral("300"), QStringLiteral("600")});
    plant->addTemplateLayout(33, kDadosPecas, {QStringLiteral("203"), QString(), QStringLiteral("600")});
    plant->addTemplateLayout(34, kDadosPecas,
                             {QStringLiteral("203"), QStringLiteral("300"), QStringLiteral("\t")});
    // Layout 35 is added as an export layout, not as a template one.
    plant->addLayout(35, kDadosPecas, {});

    // The checks run in this order: the layout must exist, then its SQL must not be empty, and
    // then the template for the resolution in use must not be empty.
    EXPECT_EQ(erro(999), QStringLiteral("Layout Etiqueta (999) não localizado. Por favor verifique."));
    EXPECT_EQ(erro(35), QStringLiteral("Layout Etiqueta (35) não localizado. Por favor verifique."))
        << "an export layout is no template layout";
    EXPECT_EQ(erro(31),
              QStringLiteral("O campo Comando SQL do Layout Etiqueta (31) está vazio. Por favor verifique."));
    EXPECT_EQ(erro(32),
              QStringLiteral(
                  "O campo Código ZPL 203 dpi do Layout Etiqueta (32) está vazio. Por favor verifique."));
    // At the default 203 dpi, layout 33's empty 300 dpi template is never read. Its three labels
    // are drained so that the final check sees no connection.
    EXPECT_NO_THROW(imprime(33)) << "the 300 dpi template is not needed at 203 dpi";
    printer.receiveJob();
    printer.receiveJob();
    printer.receiveJob();

    // Code 2 now selects 300 dpi, where layout 33's template is empty.
    plant->setPrinterResolution(kEstacao, QStringLiteral("2"));
    EXPECT_EQ(erro(33),
              QStringLiteral(
                  "O campo Código ZPL 300 dpi do Layout Etiqueta (33) está vazio. Por favor verifique."));
    // The existing row is changed to code 3, which selects 600 dpi.
    plant->run(QStringLiteral("UPDATE MIRVO_PCP.PARAMETRO_BALANCA SET RESOLUCAO_IMPRESSORA_ZEBRA = '3'"));
    EXPECT_EQ(erro(34),
              QStringLiteral(
                  "O campo Código ZPL 600 dpi do Layout Etiqueta (34) está vazio. Por favor verifique."));

    // Layout 33 is left out because its successful print stamped it.
    for (qint64 layout : {31, 32, 34})
        EXPECT_FALSE(stamped(layout)) << layout;
    EXPECT_FALSE(printer.hasPendingConnection(100));
}

TEST_P(TemplateLayouts, ParameterTheCallerDidNotHaveStopsThePrintButStampsTheLayout)
{
    // The name as the layout's author wrote it, and the layout's number in plain digits.
    plant->addTemplateLayout(
        100000,
        QStringLiteral("SELECT R.CRACHA FROM MIRVO_PEC.REGISTRO_ABATE R WHERE R.CRACHA = :CRACHA AND "
                       "R.CODIGO_EMPRESA = :Empresa AND R.DATA_ABATE = :DATA_ABATE AND :Banda_A = 'A'"),
        {QStringLiteral("<<CRACHA>>"), {}, {}});
    // The message quotes the parameter as it is written in the SQL, Banda_A, while :Empresa was
    // matched to EMPRESA regardless of case. The layout number appears in plain digits.
    EXPECT_EQ(erro(100000),
              QStringLiteral("Parâmetro (Banda_A) informado no SQL do Layout de Etiqueta (100000) não "
                             "previsto na Rotina de Impressão"));
    EXPECT_FALSE(printer.hasPendingConnection(100));
    // The layout is stamped even though nothing was printed.
    EXPECT_TRUE(stamped(100000));
    EXPECT_EQ(erro(1234567),
              QStringLiteral("Layout Etiqueta (1234567) não localizado. Por favor verifique."));
}

TEST_P(TemplateLayouts, TheOverrideReplacesTheDataSqlAndErrorsStillStamp)
{
    plant->addTemplateLayout(41, kDadosPecas, {QStringLiteral("<<CRACHA>>/<<X>>"), {}, {}});
    EXPECT_TRUE(imprime(
        41, QStringLiteral("LPT1"),
        QStringLiteral("SELECT 'SUBST' CRACHA, 7 X FROM DUAL WHERE CAST(:CRACHA AS VARCHAR(20)) IS NOT "
                       "NULL OR CAST(:EMPRESA AS INTEGER) = 1 OR CAST(:DATA_ABATE AS DATE) IS NULL")));
    // The override's columns CRACHA and X fill the layout's template in place of its own SQL.
    EXPECT_EQ(printer.receiveJob(), QByteArray("SUBST/7\r\n"));

    // A port that fails ends the print at its first row; the layout still counts as used.
    plant->run(QStringLiteral("UPDATE MIRVO_VEN.LAYOUT_EXP SET DATA_UTILIZACAO = NULL"));
    // The target is a loopback port with nothing listening on it, so opening this port fails.
    ports.setPort(QStringLiteral("LPT2"),
                  QStringLiteral("127.0.0.1:%1").arg(mirvo::test::closedLoopbackPort()));
    try {
        imprime(41, QStringLiteral("LPT2"));
        ADD_FAILURE() << "a closed port printed";
    } catch (const mirvo::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Problemas ao abrir conexão com a porta LPT2 da impressora !"));
    }
    // The gauge is still hidden when the print ends in an error.
    EXPECT_EQ(log.events().filter(QStringLiteral("gauge ")).last(), QStringLiteral("gauge hidden"));
    EXPECT_TRUE(stamped(41));

    // A failing data SQL is the database's error.
    plant->run(QStringLiteral("UPDATE MIRVO_VEN.LAYOUT_EXP SET DATA_UTILIZACAO = NULL"));
    // The error reaches the caller with its DatabaseError type.
    EXPECT_THROW(
        imprime(41, QStringLiteral("LPT1"),
                QStringLiteral("SELECT NO_SUCH_COLUMN FROM DUAL WHERE CAST(:CRACHA AS VARCHAR(20)) = 'X'")),
        mirvo::db::DatabaseError);
    EXPECT_TRUE(stamped(41));
}

MIRVO_INSTANTIATE_FOR_ENGINES(TemplateLayouts);

TEST(PlaceholderSubstitution, ExactCaseSearchAndCaseFreeReplacement)
{
    using Columns = std::vector<std::pair<QString, QString>>;
    struct Case
    {
        const char* what;
        QString modelo;
        Columns colunas;
        QString expected;
    };
    // Columns are applied in list order. A value that holds a later column's placeholder is
    // therefore filled by that later pass, while one that holds an earlier column's placeholder
    // stays as text. <<cracha>> alone is left as it is, yet next to <<CRACHA>> the <<Cracha>> and
    // <<cracha>> forms are also replaced: the upper-case form must occur, and then every case form
    // of it is replaced.
    const Case cases[] = {
        {"twice", "^FD<<CRACHA>>^FS^FD<<CRACHA>>^FS", {{"CRACHA", "0101"}}, "^FD0101^FS^FD0101^FS"},
        {"lower case only", "^FD<<cracha>>^FS", {{"CRACHA", "0101"}}, "^FD<<cracha>>^FS"},
        {"upper and mixed case", "<<CRACHA>> <<Cracha>> <<cracha>>", {{"CRACHA", "0101"}}, "0101 0101 0101"},
        {"a value holding a later placeholder", "<<A>>", {{"A", "x<<B>>"}, {"B", "y"}}, "xy"},
        {"a value holding an earlier placeholder", "<<B>>", {{"A", "x"}, {"B", "<<A>>"}}, "<<A>>"},
        {"unicode", "<<UNICODE NOME>>", {{"NOME", "41004200"}}, "AB"},
        {"unicode with an odd digit", "<<UNICODE NOME>>", {{"NOME", "410042004"}}, "AB"},
        {"unicode beside the plain value", "<<NOME>>=<<UNICODE NOME>>", {{"NOME", "4100"}}, "4100=A"},
        {"unicode in lower case only", "<<unicode NOME>>", {{"NOME", "4100"}}, "<<unicode NOME>>"},
        {"null value", "[<<X>>]", {{"X", ""}}, "[]"},
    };
    // UNICODE values are read as hex 16-bit units with the low byte first: 41004200 gives 0x0041
    // and 0x0042, which is AB, and a trailing odd digit is dropped. An empty value empties the
    // placeholder.
    for (const Case& c : cases)
        EXPECT_EQ(PreencheModeloZPL(c.modelo, c.colunas), c.expected) << c.what;
}

TEST(ParametrosEtiquetaList, OwnsItsRecordsAndFindsThemWithoutCase)
{
    TParametrosEtiquetaList lista;
    for (const char* nome : {"CRACHA", "Empresa", "EMPRESA"}) {
        // Add takes ownership of each record.
        auto p = std::make_unique<TParametrosEtiqueta>();
        p->nome = QString::fromLatin1(nome);
        p->valor = QString::fromLatin1(nome).toLower();
        p->tipoDados = FieldType::String;
        lista.Add(std::move(p));
    }
    EXPECT_EQ(lista.Count(), 3);
    EXPECT_EQ(lista.Items(1)->nome, QStringLiteral("Empresa"));
    ASSERT_NE(lista.Params(QStringLiteral("empresa")), nullptr);
    // Items and Get count from zero. The case-free lookup returns the first match, Empresa, and
    // not the later EMPRESA.
    EXPECT_EQ(lista.Params(QStringLiteral("empresa")), lista.Get(1)) << "the first match wins";
    // An unknown name gives null rather than throwing.
    EXPECT_EQ(lista.GetParam(QStringLiteral("BANDA")), nullptr);
}

} // namespace
