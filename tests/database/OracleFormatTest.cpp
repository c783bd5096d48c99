#include "database/OracleFormat.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace oracle = mirvo::db::oracle;

namespace {

struct NumberCase
{
    double value;
    const char* mask;
    const char* nls; // empty: the suite's default ',.'
    const char* expected;
};

class OracleNumberFormat : public testing::TestWithParam<NumberCase>
{
};

// Expected texts are Oracle's documented results (a leading blank holds the sign).
TEST_P(OracleNumberFormat, MatchesOracle)
{
    const NumberCase& c = GetParam();
    auto characters = oracle::defaultNumericCharacters();
    if (*c.nls)
        characters = *oracle::parseNumericCharacters(QString::fromUtf8(c.nls));
    EXPECT_EQ(oracle::formatNumber(c.value, QString::fromUtf8(c.mask), characters),
              QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OracleNumberFormat,
    testing::Values(NumberCase{1234.5, "9G990D00", "NLS_NUMERIC_CHARACTERS=',.'", " 1.234,50"},
                    NumberCase{1234.5, "9G990D00", "NLS_NUMERIC_CHARACTERS='.,'", " 1,234.50"},
                    NumberCase{1234.5, "9,990.00", "", " 1,234.50"},
                    NumberCase{0.5, "9G990D00", "", "     0,50"}, NumberCase{0.5, "999D99", "", "    ,50"},
                    NumberCase{-1234.5, "9G990D00", "", "-1.234,50"},
                    NumberCase{12345, "9G990D00", "", "#########"}, NumberCase{7, "000", "", " 007"},
                    NumberCase{2.005, "9D99", "", " 2,01"}, NumberCase{1.5, "FM9D99", "", "1,5"},
                    NumberCase{1234567.5, "9G999G990D00", "", " 1.234.567,50"},
                    NumberCase{15, "99", "", " 15"}));

TEST(OracleNumericCharacters, RejectsMalformedSettings)
{
    EXPECT_FALSE(oracle::parseNumericCharacters(QStringLiteral("NLS_NUMERIC_CHARACTERS=',,'")));
    EXPECT_FALSE(oracle::parseNumericCharacters(QStringLiteral("NLS_DATE_FORMAT='DD'")));
    EXPECT_TRUE(oracle::parseNumericCharacters(QStringLiteral("nls_numeric_characters = ',.'")));
}

TEST(OracleDateFormat, FormatsAndParsesTheSuitesMasks)
{
    const QDateTime t(QDate(2025, 12, 5), QTime(7, 8, 9));
    EXPECT_EQ(oracle::formatDate(t, QStringLiteral("DD/MM/YYYY HH24:MI:SS")),
              QStringLiteral("05/12/2025 07:08:09"));
    EXPECT_EQ(oracle::formatDate(t, QStringLiteral("HH24:MI:SS")), QStringLiteral("07:08:09"));
    EXPECT_EQ(oracle::formatDate(t, QStringLiteral("DDMMYY")), QStringLiteral("051225"));
    EXPECT_EQ(oracle::parseDate(QStringLiteral("05/12/2025"), QStringLiteral("DD/MM/YYYY")),
              QDateTime(QDate(2025, 12, 5), QTime(0, 0)));
    EXPECT_FALSE(oracle::parseDate(QStringLiteral("31/02/2025"), QStringLiteral("DD/MM/YYYY")));
    EXPECT_FALSE(oracle::parseDate(QStringLiteral("05/12/2025x"), QStringLiteral("DD/MM/YYYY")));
}

TEST(OracleMonthsBetween, FollowsOraclesRule)
{
    auto d = [](int y, int m, int day) { return QDateTime(QDate(y, m, day), QTime(0, 0)); };
    EXPECT_DOUBLE_EQ(oracle::monthsBetween(d(2024, 3, 31), d(2024, 2, 29)), 1.0);       // both month ends
    EXPECT_DOUBLE_EQ(oracle::monthsBetween(d(2024, 3, 15), d(2024, 1, 15)), 2.0);       // same day
    EXPECT_NEAR(oracle::monthsBetween(d(1995, 2, 2), d(1995, 1, 1)), 1.03225806, 1e-8); // Oracle's example
    EXPECT_NEAR(oracle::monthsBetween(d(2024, 1, 1), d(2024, 3, 2)), -2.03225806, 1e-8);
}

} // namespace
