/*
 * Checks, on each test engine, that a template layout printed through ImprimirLayoutZPL reaches a
 * loopback network printer with one job per result row, numbers shown without trailing zeros and
 * with a decimal comma, and a text that looks like a date-time passed through unchanged. SetUp
 * builds the plant, maps LPT1 to the loopback printer and stores two rows in CLAUSULA_IN. The test
 * then binds the badge, slaughter date and company on a statement and reads the jobs back in row
 * order.
 */
#include "LabelPlant.h"
#include "LoopbackPrinter.h"
#include "database/SqlStatement.h"
#include "labels/EtiquetaZPL.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace mirvo::labels;
using mirvo::db::FieldType;
using mirvo::db::SqlStatement;
using mirvo::test::EventLog;
using mirvo::test::LabelPlant;
using mirvo::test::LoopbackPrinter;
using mirvo::test::RecordingGauge;
using mirvo::test::ScopedEnvironment;
using mirvo::test::TestEngine;

namespace {

// A whole weight of a decimal column (kept as an integer by the embedded engine) on the first piece and
// 55.5 on the forequarter; a text that reads like a stored date-time.
class LabelWeights : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        plant = std::make_unique<LabelPlant>(GetParam());
        // LPT1 is the port name handed to ImprimirLayoutZPL below, so it must resolve to this
        // printer's address.
        ports.setPort(QStringLiteral("LPT1"), printer.target());
        // Row 91 carries a whole weight written as 60.0 and a date-time; row 93 carries only 55.5.
        // The layout query reads its weight from one row or the other and its text always from 91.
        plant->run(QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO, DATA) VALUES (91, 60.0, "
                                  "TO_DATE('01/12/2025 10:30:00', 'DD/MM/YYYY HH24:MI:SS'))"));
        plant->run(QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (93, 55.5)"));
    }

    // Declared before the plant, so it is set before the plant is built and restored only after
    // the plant is destroyed.
    ScopedEnvironment clientName{"ClientName", QStringLiteral("ESTACAO-ETQ")};
    std::unique_ptr<LabelPlant> plant;
    LoopbackPrinter printer;
    PrinterPortMap ports;
    EventLog log;
    // Declared after log, so the log it writes to already exists.
    RecordingGauge gauge{log};
};

TEST_P(LabelWeights, DecimalWeightsAndDateLikeTextsPrintAsTheyAre)
{
    // The derived table P yields ORIGEM 1 and 3. DECODE picks 60 from row 91 for ORIGEM 1 and 55.5
    // from row 93 for ORIGEM 3. The join keeps only the first four badge characters, so
    // "0101051225A" matches record 1 alone once the date and company filters drop records 3 and 4.
    // Only the 203 dpi template is filled in.
    plant->addTemplateLayout(
        40,
        QStringLiteral(
            "SELECT P.ORIGEM, DECODE(P.ORIGEM, 1, C1.NUMERO, 3, C3.NUMERO) PESO, "
            "RPAD(TO_CHAR(C1.DATA, 'YYYY-MM-DD HH24:MI:SS'), 19) TEXTO "
            "  FROM (SELECT 1 ORIGEM FROM DUAL UNION ALL SELECT 3 ORIGEM FROM DUAL) P "
            "  JOIN MIRVO.CLAUSULA_IN C1 ON C1.CHAVE = 91 JOIN MIRVO.CLAUSULA_IN C3 ON C3.CHAVE = 93 "
            "  JOIN MIRVO_PEC.REGISTRO_ABATE R ON SUBSTR(R.CRACHA, 1, 4) = SUBSTR(:CRACHA, 1, 4) "
            "   AND R.DATA_ABATE = :DATA_ABATE AND R.CODIGO_EMPRESA = :EMPRESA "
            " ORDER BY P.ORIGEM"),
        {QStringLiteral("<<ORIGEM>>:<<PESO>>kg <<TEXTO>>"), QString(), QString()});
    // Binds, with explicit types, the same three parameter names that the layout query uses.
    SqlStatement consulta(plant->connection(),
                          QStringLiteral("SELECT :CRACHA, :DATA_ABATE, :EMPRESA FROM DUAL"));
    consulta.setParameterType(QStringLiteral("CRACHA"), FieldType::String);
    consulta.setParameter(QStringLiteral("CRACHA"), QStringLiteral("0101051225A"));
    consulta.setParameterType(QStringLiteral("DATA_ABATE"), FieldType::DateTime);
    consulta.setParameter(QStringLiteral("DATA_ABATE"), QDateTime(LabelPlant::dataAbate(), QTime(0, 0)));
    consulta.setParameterType(QStringLiteral("EMPRESA"), FieldType::Float);
    // The company is bound as the float 1.0 and compared with CODIGO_EMPRESA of company 1.
    consulta.setParameter(QStringLiteral("EMPRESA"), 1.0);

    // 40.0 is the same number as the layout added above.
    EXPECT_TRUE(ImprimirLayoutZPL(plant->connection(), ports, &gauge, consulta, QStringLiteral("LPT1"),
                                  QString(), 40.0));

    // One job per row, each ending in CR LF: 60.0 prints as 60, 55.5 as 55,5, and the padded text
    // is left as the query produced it.
    EXPECT_EQ(printer.receiveJob(), QByteArray("1:60kg 2025-12-01 10:30:00\r\n"));
    EXPECT_EQ(printer.receiveJob(), QByteArray("3:55,5kg 2025-12-01 10:30:00\r\n"));
}

MIRVO_INSTANTIATE_FOR_ENGINES(LabelWeights);

} // namespace
