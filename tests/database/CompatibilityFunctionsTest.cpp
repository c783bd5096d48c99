/*
 * Runs Oracle-style SQL functions on each test engine and compares their results with the texts in
 * kCases; it also checks that the expressions in kRefused raise db::DatabaseError. Each expression
 * is wrapped in SELECT … AS R FROM DUAL and read as one scalar, which normalised turns into
 * comparable text. Further tests check that the session's date language, company, clock and
 * sequences reach SQL through the connection. Another test checks that the embedded engine keeps
 * huge positions and lengths in range.
 */
#include "database/Errors.h"
#include "database/Migrations.h"
#include "database/OracleFormat.h"
#include "database/SqlStatement.h"
#include "support/ScratchDatabase.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace mirvo;
using mirvo::test::ScratchDatabase;
using mirvo::test::TestEngine;

namespace {

// Expression, expected text of the result (empty: null). Expected values are Oracle's documented results.
struct FunctionCase
{
    const char* expression;
    const char* expected;
};

// Masks with no language or separator setting print a comma for D, a point for G, and Brazilian
// Portuguese day and month names, which shows the session's defaults. Worked numbers: '9G990D00'
// has four digit places, so 12345 fills all nine output characters, a sign slot plus eight, with
// #. MONTHS_BETWEEN of the 2nd of February and the 1st of January is 1 + 1/31, printed as
// 1.03225806 after normalised. SSSSS of 13:07:09 is 13*3600 + 7*60 + 9 = 47229. SUBSTR position -3
// in 'abcdef' starts at 'd'.
const FunctionCase kCases[] = {
    {"TO_CHAR(1234.5, '9G990D00', 'NLS_NUMERIC_CHARACTERS='',.''')", " 1.234,50"},
    {"TO_CHAR(1234.5, '9G990D00', 'NLS_NUMERIC_CHARACTERS=''.,''')", " 1,234.50"},
    {"TO_CHAR(1234.5, '9G990D00')", " 1.234,50"},
    {"TRIM(TO_CHAR(-0.5, '9G990D00'))", "-0,50"},
    {"TO_CHAR(12345, '9G990D00')", "#########"},
    {"TO_CHAR(TO_DATE('05/12/2025 07:08:09', 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS')",
     "05/12/2025 07:08:09"},
    {"TO_CHAR(TO_DATE('05/12/2025', 'DD/MM/YYYY'), 'YYYY-MM-DD')", "2025-12-05"},
    {"TO_CHAR(TRUNC(TO_DATE('05/12/2025 07:08:09', 'DD/MM/YYYY HH24:MI:SS')), 'DD/MM/YYYY HH24:MI:SS')",
     "05/12/2025 00:00:00"},
    {"TO_CHAR(TO_DATE(TO_DATE('05/12/2025 07:08:09', 'DD/MM/YYYY HH24:MI:SS')), 'HH24:MI:SS')", "00:00:00"},
    // Masks of plain numbers beside masks the engine would read otherwise.
    {"TO_CHAR(TO_DATE('05/12/2025 17:08:09', 'DD/MM/YYYY HH24:MI:SS'), 'hh24:mi dd.mm.yyyy')",
     "17:08 05.12.2025"},
    {"TO_CHAR(TO_DATE('05/12/2025 17:08:09', 'DD/MM/YYYY HH24:MI:SS'), 'HH:MI DDD MM-YY')",
     "05:08 339 12-25"},
    {"TO_CHAR(TO_DATE('05/12/2025 17:08:09', 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY \"MM\"')",
     "05/12/2025 MM"},
    {"TO_CHAR(TO_DATE('05/12/2025', 'DD/MM/YYYY'), 'DD MON YYYY')", "05 DEZ 2025"},
    {"NVL(TO_CHAR(TO_DATE('05/12/2025', 'DD/MM/YYYY'), NULL), 'nulo')", "nulo"},
    {"TRUNC(15.79)", "15"},
    {"TRUNC(15.79, 1)", "15.7"},
    {"TRUNC(-15.79)", "-15"},
    {"NVL(NULL, 'x')", "x"},
    {"NVL('a', 'x')", "a"},
    {"DECODE(2, 1, 'um', 2, 'dois', 'outro')", "dois"},
    {"DECODE(3, 1, 'um', 2, 'dois', 'outro')", "outro"},
    {"DECODE(3, 1, 'um', 2, 'dois')", ""},
    {"DECODE(NULL, 1, 'um', NULL, 'nulo', 'outro')", "nulo"},
    {"DECODE('B', 'A', 1, 'B', 2, 'C', 3, 'D', 4, 'E', 5, 0)", "2"},
    {"DECODE('AB', 'A', 'x', 'AB', 'y', 'z')", "y"},
    {"DECODE(5, 1, 10, 2, 20, 3, 30, 4, 40, 5, 50)", "50"},
    {"LPAD('abc', 5, '*')", "**abc"},
    {"LPAD('abc', 2)", "ab"},
    {"RPAD('abc', 5) || '|'", "abc  |"},
    {"RPAD('abcdef', 3)", "abc"},
    {"LPAD(NULL, 3, '0')", ""},
    {"LPAD(42, 6, 0)", "000042"},
    {"'R' || LPAD(1234, 13, 0)", "R0000000001234"},
    {"SUBSTR('abcdef', 0, 2)", "ab"},
    {"SUBSTR('abcdef', 1, 2)", "ab"},
    {"SUBSTR('abcdef', -3, 2)", "de"},
    {"SUBSTR('abcdef', 3)", "cdef"},
    {"SUBSTR('abcdef', 10)", ""},
    {"SUBSTR('ação', 2, 2)", "çã"},
    {"SUBSTR('ação', -1)", "o"},
    {"SUBSTR('São Paulo', 5)", "Paulo"},
    {"SUBSTR(12345, 2, 3)", "234"},
    {"SUBSTR('', 1)", ""},
    {"SUBSTR('abc', 2, 0)", ""},
    {"LENGTH('ação')", "4"},
    {"UPPER('ação')", "AÇÃO"},
    {"MONTHS_BETWEEN(TO_DATE('02/02/1995', 'DD/MM/YYYY'), TO_DATE('01/01/1995', 'DD/MM/YYYY'))",
     "1.03225806"},
    {"MONTHS_BETWEEN(TO_DATE('31/03/2024', 'DD/MM/YYYY'), TO_DATE('29/02/2024', 'DD/MM/YYYY'))", "1"},
    {"MONTHS_BETWEEN(TO_DATE('15/03/2024', 'DD/MM/YYYY'), TO_DATE('15/01/2024', 'DD/MM/YYYY'))", "2"},
    {"REPLACE('0012/15', '/15', '')", "0012"},
    // Zero with masks of 9s keeps its units digit; without decimals FM leaves just that digit.
    {"TO_CHAR(0, '999')", "   0"},
    {"TO_CHAR(0, 'FM999')", "0"},
    {"TO_CHAR(0.4, '9G999')", "     0"},
    {"TO_CHAR(0, '99D99')", "   ,00"},
    {"TO_CHAR(0.5)", ",5"},
    {"TO_CHAR(-0.5)", "-,5"},
    // Quoted text of a mask is printed as written, its commas and points too.
    {"TO_CHAR(1234.5, '9G990D00\" kg.\"')", " 1.234,50 kg."},
    {"TO_CHAR(12.5, 'FM990D00\"(g, d)\"')", "12,50(g, d)"},
    // A null or empty mask and an empty text are null.
    {"NVL(TO_CHAR(5, ''), 'nulo')", "nulo"},
    {"NVL(TO_CHAR(5, NULL), 'nulo')", "nulo"},
    {"NVL(TO_CHAR(TO_DATE('05/03/2024', 'DD/MM/YYYY'), ''), 'nulo')", "nulo"},
    {"NVL(RPAD('', 5), 'nulo')", "nulo"},
    {"NVL(RPAD(TO_CHAR(5, ''), 3), 'nulo')", "nulo"},
    {"NVL(LPAD('abc', 0), 'nulo')", "nulo"},
    // Texts end at 4000 characters.
    {"LENGTH(LPAD('x', 999999999, 'ab'))", "4000"},
    {"LENGTH(RPAD('x', 5000))", "4000"},
    // TRUNC of numbers works on the decimal value.
    {"TRUNC(1.15, 2)", "1.15"},
    {"TRUNC(0.29, 2)", "0.29"},
    {"TRUNC(-1.15, 1)", "-1.1"},
    {"TRUNC(1234.5, -2)", "1200"},
    // Date masks; the session speaks Brazilian Portuguese. 05/03/2024 is a Tuesday.
    {"TO_CHAR(TO_DATE('05/03/2024 13:07:09', 'DD/MM/YYYY HH24:MI:SS'), 'FMDD/MM/YYYY')", "5/3/2024"},
    {"TO_CHAR(TO_DATE('05/03/2024 13:07:09', 'DD/MM/YYYY HH24:MI:SS'), 'FMDD/FMMM')", "5/03"},
    {"TO_CHAR(TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'DD MON YYYY')", "05 MAR 2024"},
    {"TO_CHAR(TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'DD \"de\" Month \"de\" YYYY')",
     "05 de Março     de 2024"},
    {"TO_CHAR(TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'FMDay, DD \"de\" month')", "Terça-Feira, 5 de março"},
    {"TO_CHAR(TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'DY/dy/Dy')", "TER/ter/Ter"},
    {"TO_CHAR(TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'DAY') || '|'", "TERÇA-FEIRA  |"},
    {"TO_CHAR(TO_DATE('03/03/2024', 'DD/MM/YYYY'), 'D DY')", "1 DOM"},
    {"TO_CHAR(TO_DATE('05/03/2024 13:07:09', 'DD/MM/YYYY HH24:MI:SS'), 'HH:MI AM')", "01:07 PM"},
    {"TO_CHAR(TO_DATE('05/03/2024 01:07:09', 'DD/MM/YYYY HH24:MI:SS'), 'hh12:mi p.m.')", "01:07 a.m."},
    {"TO_CHAR(TO_DATE('05/03/2024 13:07:09', 'DD/MM/YYYY HH24:MI:SS'), 'D DDD SSSSS Q WW IW W J')",
     "3 065 47229 1 10 10 1 2460375"},
    {"TO_CHAR(TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'RR-YY-Y-YYY')", "24-24-4-024"},
    {"TO_CHAR(TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'Month', 'NLS_DATE_LANGUAGE = AMERICAN')", "March    "},
    {"TO_CHAR(TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'FMDAY', 'NLS_DATE_LANGUAGE=''BRAZILIAN PORTUGUESE''')",
     "TERÇA-FEIRA"},
    // TO_DATE: a shorter text, missing year and month (the clock is 05/12/2025), HH of 1 to 12.
    {"TO_CHAR(TO_DATE('05/03/2024', 'DD/MM/YYYY HH24:MI:SS'), 'DD/MM/YYYY HH24:MI:SS')",
     "05/03/2024 00:00:00"},
    {"TO_CHAR(TO_DATE('15', 'DD'), 'DD/MM/YYYY')", "15/12/2025"},
    {"TO_CHAR(TO_DATE('07/2024', 'MM/YYYY'), 'DD/MM/YYYY')", "01/07/2024"},
    {"TO_CHAR(TO_DATE('01:30 PM', 'HH:MI AM'), 'DD/MM/YYYY HH24:MI')", "01/12/2025 13:30"},
    {"TO_CHAR(TO_DATE('12:30', 'HH:MI'), 'HH24:MI')", "00:30"},
    // TRUNC of dates by unit; weeks of D begin on Sunday, of IW on Monday.
    {"TO_CHAR(TRUNC(TO_DATE('05/03/2024 13:07:09', 'DD/MM/YYYY HH24:MI:SS'), 'HH24'), 'DD/MM/YYYY "
     "HH24:MI:SS')",
     "05/03/2024 13:00:00"},
    {"TO_CHAR(TRUNC(TO_DATE('05/03/2024 13:07:09', 'DD/MM/YYYY HH24:MI:SS'), 'MI'), 'DD/MM/YYYY HH24:MI:SS')",
     "05/03/2024 13:07:00"},
    {"TO_CHAR(TRUNC(TO_DATE('05/03/2024 13:07:09', 'DD/MM/YYYY HH24:MI:SS'), 'IW'), 'DD/MM/YYYY HH24:MI:SS')",
     "04/03/2024 00:00:00"},
    {"TO_CHAR(TRUNC(TO_DATE('05/03/2024 13:07:09', 'DD/MM/YYYY HH24:MI:SS'), 'Q'), 'DD/MM/YYYY HH24:MI:SS')",
     "01/01/2024 00:00:00"},
    {"TO_CHAR(TRUNC(TO_DATE('05/03/2024 13:07:09', 'DD/MM/YYYY HH24:MI:SS'), 'D'), 'DD/MM/YYYY HH24:MI:SS')",
     "03/03/2024 00:00:00"},
    {"TO_CHAR(TRUNC(TO_DATE('13/03/2024 13:07:09', 'DD/MM/YYYY HH24:MI:SS'), 'W'), 'DD/MM/YYYY')",
     "08/03/2024"},
    {"TO_CHAR(TRUNC(TO_DATE('13/03/2024 13:07:09', 'DD/MM/YYYY HH24:MI:SS'), 'WW'), 'DD/MM/YYYY')",
     "11/03/2024"},
    {"TO_CHAR(TRUNC(TO_DATE('05/03/2024 13:07:09', 'DD/MM/YYYY HH24:MI:SS'), 'mm'), 'DD/MM/YYYY HH24:MI:SS')",
     "01/03/2024 00:00:00"},
    {"NVL(TO_CHAR(TRUNC(TO_DATE('05/03/2024', 'DD/MM/YYYY'), NULL)), 'nulo')", "nulo"},
    // A whole value of a decimal column read through DECODE stays a number with its decimals.
    {"TO_CHAR(DECODE(3, 1, 60.0, 3, 55.5), 'FM990D0')", "55,5"},
};

// Expressions Oracle refuses; both engines must refuse them too.
const char* const kRefused[] = {
    "TO_DATE('13:00', 'HH:MI')",
    "TO_DATE('00:30', 'HH12:MI')",
    "TRUNC(TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'XX')",
    "TO_CHAR(TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'DD', 'NLS_DATE_LANGUAGE = KLINGON')",
};

// Each test gets a fresh migrated scratch database and connection, so clock, language, company and
// sequence changes do not carry over between tests.
class CompatibilityFunctions : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        database_ = std::make_unique<ScratchDatabase>(GetParam(), ScratchDatabase::Contents::Migrated);
        connection_ = database_->connect();
    }

    std::unique_ptr<ScratchDatabase> database_;
    std::unique_ptr<db::Connection> connection_;
};

// A null becomes the empty string, and Int, LongLong and Double values are printed through double
// with nine significant digits, so 1.0322580645… reads 1.03225806 and an integer 4 reads 4. Any
// other type uses its own text form.
QString normalised(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return QString::number(v.toDouble(), 'g', 9);
    return v.toString();
}

TEST_P(CompatibilityFunctions, GiveOraclesResults)
{
    // TO_DATE takes missing fields from this clock: TO_DATE('15', 'DD') gets the clock's month and
    // year, and a mask without a day uses day 1.
    connection_->setFixedClock(QDateTime(QDate(2025, 12, 5), QTime(7, 8, 9)));
    for (const FunctionCase& c : kCases) {
        db::SqlStatement q(*connection_,
                           QStringLiteral("SELECT %1 AS R FROM DUAL").arg(QString::fromUtf8(c.expression)));
        try {
            const auto result = q.scalar();
            // A missing row ends the test, since there is then no value to compare.
            ASSERT_TRUE(result.has_value()) << c.expression;
            EXPECT_EQ(normalised(*result), QString::fromUtf8(c.expected)) << c.expression;
        } catch (const Error& e) {
            // A thrown Error is recorded against its expression and the loop goes on to the next
            // case.
            ADD_FAILURE() << c.expression << ": " << e.what();
        }
    }
}

// Positions and lengths as large as a double holds: the embedded engine answers as for the largest text
// (the conversion to an integer used to be undefined there).
TEST(EmbeddedCompatibilityFunctions, HugePositionsAndLengthsAreHeldInRange)
{
    // Only the embedded engine is checked, with values near the limits of a double.
    ScratchDatabase database(TestEngine::SQLite, ScratchDatabase::Contents::Migrated);
    const auto connection = database.connect();
    const struct
    {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"SUBSTR('abcdef', -1.7e308)", ""},      {"SUBSTR('abcdef', 1.7e308)", ""},
        {"SUBSTR('abcdef', 2, 1e300)", "bcdef"}, {"LENGTH(LPAD('x', 1e300, '*'))", "4000"},
        {"INSTR('abcabc', 'b', 1e300)", "0"},    {"INSTR('abcabc', 'b', 1, 1e300)", "0"},
    };
    // Positions past either end give an empty text, a length past the end stops at the text's end,
    // LPAD stops at 4000 characters, and INSTR with a huge start or occurrence finds nothing and
    // returns 0.
    for (const auto& c : cases) {
        db::SqlStatement q(*connection,
                           QStringLiteral("SELECT %1 AS R FROM DUAL").arg(QString::fromUtf8(c.expression)));
        // value_or turns a missing row into a null QVariant, which normalised prints as the empty
        // string.
        EXPECT_EQ(normalised(q.scalar().value_or(QVariant())), QString::fromUtf8(c.expected)) << c.expression;
    }
}

TEST_P(CompatibilityFunctions, RefuseWhatOracleRefuses)
{
    // The cases are an HH hour outside 1 to 12, an HH12 hour of 00, an unknown TRUNC unit and an
    // unknown date language; each must throw db::DatabaseError rather than return a value.
    for (const char* expression : kRefused) {
        db::SqlStatement q(*connection_,
                           QStringLiteral("SELECT %1 AS R FROM DUAL").arg(QString::fromUtf8(expression)));
        EXPECT_THROW(q.scalar(), db::DatabaseError) << expression;
    }
}

TEST_P(CompatibilityFunctions, DateNamesFollowTheSessionLanguage)
{
    const QString sql = QStringLiteral(
        "SELECT TO_CHAR(TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'FMDay, DD Mon YYYY') AS R FROM DUAL");
    db::SqlStatement q(*connection_, sql);
    // Mon gives Mar in both languages, so in this pair only the day name shows the change.
    EXPECT_EQ(q.scalar().value().toString(), QStringLiteral("Terça-Feira, 5 Mar 2024"));
    connection_->setDateLanguage(db::oracle::DateLanguage::American);
    // The same statement runs again after the language change and gives English names, so the
    // language is applied when the statement runs, not when it is built.
    EXPECT_EQ(q.scalar().value().toString(), QStringLiteral("Tuesday, 5 Mar 2024"));
    db::SqlStatement february(
        *connection_,
        QStringLiteral("SELECT TO_CHAR(TO_DATE('10/02/2024', 'DD/MM/YYYY'), 'MON') AS R FROM DUAL"));
    EXPECT_EQ(february.scalar().value().toString(), QStringLiteral("FEB"));
    connection_->setDateLanguage(db::oracle::DateLanguage::BrazilianPortuguese);
    // FEB and FEV differ, so switching back to Brazilian Portuguese must also change the month
    // abbreviation.
    EXPECT_EQ(february.scalar().value().toString(), QStringLiteral("FEV"));
}

TEST_P(CompatibilityFunctions, SessionCompanyIsReadInsideSql)
{
    // The company set on the connection must be readable through the SQL function, both in the
    // select list and in a WHERE comparison.
    connection_->setSessionCompany(7);
    db::SqlStatement q(*connection_, QStringLiteral("select MIRVO.PKG_MIRVO.Get_Empresa EMPRESA from dual"));
    EXPECT_EQ(q.scalar().value().toInt(), 7);
    db::SqlStatement filtered(
        *connection_, QStringLiteral("SELECT COUNT(*) FROM DUAL WHERE 7 = MIRVO.PKG_MIRVO.Get_Empresa"));
    EXPECT_EQ(filtered.scalar().value().toInt(), 1);
}

TEST_P(CompatibilityFunctions, ClockCanBeFixedAndShifted)
{
    const QDateTime midnight(QDate(2025, 12, 5), QTime(0, 5, 0));
    // Five minutes past midnight, so TO_DATE(SYSDATE) drops the time and subtracting one day
    // crosses to the previous date.
    connection_->setFixedClock(midnight);
    db::SqlStatement q(*connection_, QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    EXPECT_EQ(q.scalar().value().toDateTime(), midnight);
    db::SqlStatement yesterday(
        *connection_,
        QStringLiteral("SELECT TO_CHAR(MIRVO_ADD_DAYS(TO_DATE(SYSDATE), -1), 'DD/MM/YYYY') FROM DUAL"));
    EXPECT_EQ(yesterday.scalar().value().toString(), QStringLiteral("04/12/2025"));

    // After the offset is set, SYSDATE follows the real clock moved three hours ahead instead of
    // the fixed clock; two seconds of tolerance cover the gap between the query and the reference
    // time.
    connection_->setClockOffset(3 * 3600);
    const QDateTime expected = QDateTime::currentDateTime().addSecs(3 * 3600);
    EXPECT_LE(std::abs(q.scalar().value().toDateTime().secsTo(expected)), 2);
}

TEST_P(CompatibilityFunctions, SequencesCountUpInsideTheTransaction)
{
    db::SqlStatement next(*connection_,
                          QStringLiteral("SELECT MIRVO_PEC.SQ_HISTORICO_ANOMALIA.NEXTVAL FROM DUAL"));
    // The starting value depends on the migrated sequence, so only the steps of one per NEXTVAL
    // call are checked, inside the transaction and after the commit alike.
    const qlonglong first = next.scalar().value().toLongLong();
    connection_->beginTransaction();
    EXPECT_EQ(next.scalar().value().toLongLong(), first + 1);
    connection_->commit();
    EXPECT_EQ(next.scalar().value().toLongLong(), first + 2);
}

MIRVO_INSTANTIATE_FOR_ENGINES(CompatibilityFunctions);

} // namespace
