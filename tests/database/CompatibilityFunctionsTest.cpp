#include "database/Errors.h"
#include "database/Migrations.h"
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
    {"LENGTH('ação')", "4"},
    {"UPPER('ação')", "AÇÃO"},
    {"MONTHS_BETWEEN(TO_DATE('02/02/1995', 'DD/MM/YYYY'), TO_DATE('01/01/1995', 'DD/MM/YYYY'))",
     "1.03225806"},
    {"MONTHS_BETWEEN(TO_DATE('31/03/2024', 'DD/MM/YYYY'), TO_DATE('29/02/2024', 'DD/MM/YYYY'))", "1"},
    {"MONTHS_BETWEEN(TO_DATE('15/03/2024', 'DD/MM/YYYY'), TO_DATE('15/01/2024', 'DD/MM/YYYY'))", "2"},
    {"REPLACE('0012/15', '/15', '')", "0012"},
};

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
    for (const FunctionCase& c : kCases) {
        db::SqlStatement q(*connection_,
                           QStringLiteral("SELECT %1 AS R FROM DUAL").arg(QString::fromUtf8(c.expression)));
        try {
            const auto result = q.scalar();
            ASSERT_TRUE(result.has_value()) << c.expression;
            EXPECT_EQ(normalised(*result), QString::fromUtf8(c.expected)) << c.expression;
        } catch (const Error& e) {
            ADD_FAILURE() << c.expression << ": " << e.what();
        }
    }
}

TEST_P(CompatibilityFunctions, SessionCompanyIsReadInsideSql)
{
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
    connection_->setFixedClock(midnight);
    db::SqlStatement q(*connection_, QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    EXPECT_EQ(q.scalar().value().toDateTime(), midnight);
    db::SqlStatement yesterday(
        *connection_,
        QStringLiteral("SELECT TO_CHAR(MIRVO_ADD_DAYS(TO_DATE(SYSDATE), -1), 'DD/MM/YYYY') FROM DUAL"));
    EXPECT_EQ(yesterday.scalar().value().toString(), QStringLiteral("04/12/2025"));

    connection_->setClockOffset(3 * 3600);
    const QDateTime expected = QDateTime::currentDateTime().addSecs(3 * 3600);
    EXPECT_LE(std::abs(q.scalar().value().toDateTime().secsTo(expected)), 2);
}

TEST_P(CompatibilityFunctions, SequencesCountUpInsideTheTransaction)
{
    db::SqlStatement next(*connection_,
                          QStringLiteral("SELECT MIRVO_PEC.SQ_HISTORICO_ANOMALIA.NEXTVAL FROM DUAL"));
    const qlonglong first = next.scalar().value().toLongLong();
    connection_->beginTransaction();
    EXPECT_EQ(next.scalar().value().toLongLong(), first + 1);
    connection_->commit();
    EXPECT_EQ(next.scalar().value().toLongLong(), first + 2);
}

MIRVO_INSTANTIATE_FOR_ENGINES(CompatibilityFunctions);

} // namespace
