/*
 * Checks the Oracle-style helpers in db::oracle against fixed expected texts and values, with no
 * database involved. Number masks run as a value-parameterised suite over NumberCase rows, and
 * each row may carry its own NLS setting. Plain tests cover decimal truncation, parsing of
 * numeric-character settings, date masks in both directions, short date texts completed from a
 * given today, TRUNC units, the stored canonical date texts and MONTHS_BETWEEN. Each case calls
 * one function and compares its result directly.
 */
#include "database/OracleFormat.h"
#include "database/OracleDayTime.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace oracle = mirvo::db::oracle;

namespace {

// One row of the number-format suite: the value, the mask, an optional NLS_NUMERIC_CHARACTERS
// setting and the exact text expected, leading blanks included.
struct NumberCase
{
    double value;
    const char* mask;
    // Tested with *c.nls, so only an empty string selects the default; a non-empty setting must
    // parse, because the test dereferences the optional unchecked.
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
    // A row's own setting replaces the default pair; ',.' and '.,' swap the decimal and group
    // characters, so 1234.5 becomes " 1.234,50" or " 1,234.50".
    if (*c.nls)
        characters = *oracle::parseNumericCharacters(QString::fromUtf8(c.nls));
    EXPECT_EQ(oracle::formatNumber(c.value, QString::fromUtf8(c.mask), characters),
              QString::fromUtf8(c.expected));
}

// Traced rows: 12345 needs five integer digits but "9G990D00" has four digit places, so the result
// is eight mask characters plus the sign slot, all '#'. "999D99" has no 0 before D, so 0.5 shows
// as ",50". "990D00" keeps "0,00". FM drops the padding, so 1.5 with "FM9D99" is "1,5". A quoted
// run such as "D G." is copied as is. The 2.005 row expects " 2,01", although the double nearest
// 2.005 lies just below the halfway point.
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
                    NumberCase{15, "99", "", " 15"}, NumberCase{0, "999", "", "   0"},
                    NumberCase{0.4, "FM999", "", "0"}, NumberCase{0, "99D99", "", "   ,00"},
                    NumberCase{0, "990D00", "", "   0,00"}, NumberCase{2.5, "9D9\"D G.\"", "", " 2,5D G."}));

TEST(OracleDecimalTruncation, CutsTheDecimalValue)
{
    // EXPECT_EQ compares doubles exactly. 1.15 and 0.29 have no exact binary form, so cutting them
    // at two places must not yield 1.14 or 0.28.
    EXPECT_EQ(oracle::truncateDecimal(1.15, 2), 1.15);
    EXPECT_EQ(oracle::truncateDecimal(0.29, 2), 0.29);
    EXPECT_EQ(oracle::truncateDecimal(-15.79, 0), -15.0);
    // A negative place count cuts to the left of the point: 1234.5 at -2 keeps hundreds and gives
    // 1200.
    EXPECT_EQ(oracle::truncateDecimal(1234.5, -2), 1200.0);
    EXPECT_EQ(oracle::truncateDecimal(1e-7, 3), 0.0);
}

TEST(OracleNumericCharacters, RejectsMalformedSettings)
{
    // Rejected: the same character for decimal and group, and a parameter other than
    // NLS_NUMERIC_CHARACTERS. The name's case and the blanks around '=' are tolerated.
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
    // 31 February fails as a calendar date. Trailing text after the mask is refused, not ignored.
    EXPECT_FALSE(oracle::parseDate(QStringLiteral("31/02/2025"), QStringLiteral("DD/MM/YYYY")));
    EXPECT_FALSE(oracle::parseDate(QStringLiteral("05/12/2025x"), QStringLiteral("DD/MM/YYYY")));
}

TEST(OracleDateFormat, ReadsShortTextsWithOraclesDefaults)
{
    const QDate today(2025, 12, 5);
    // The third argument is the day that fills the fields a mask leaves out.
    auto parse = [&](const char* text, const char* mask) {
        return oracle::parseDate(QString::fromUtf8(text), QString::fromUtf8(mask), today);
    };
    EXPECT_EQ(parse("05/03/2024", "DD/MM/YYYY HH24:MI:SS"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // Traced from today 2025-12-05: "DD" alone keeps today's year and month, so 15 gives
    // 2025-12-15. A mask without a day uses day 1, as the YYYY and HH:MI rows show.
    EXPECT_EQ(parse("15", "DD"), QDateTime(QDate(2025, 12, 15), QTime(0, 0)));
    EXPECT_EQ(parse("de 2024", "\"de\" YYYY"), QDateTime(QDate(2024, 12, 1), QTime(0, 0)));
    // HH reads a 12-hour clock: 12 PM is noon and 12 AM is midnight. So 13 and 0 are refused on
    // that mask.
    EXPECT_EQ(parse("12:05 PM", "HH:MI AM"), QDateTime(QDate(2025, 12, 1), QTime(12, 5)));
    EXPECT_EQ(parse("12:05 AM", "HH12:MI A.M."), QDateTime(QDate(2025, 12, 1), QTime(0, 5)));
    // RR resolves a two-digit year around today's century: 99 gives 1999 and 49 gives 2049.
    EXPECT_EQ(parse("01/01/99", "DD/MM/RR"), QDateTime(QDate(1999, 1, 1), QTime(0, 0)));
    EXPECT_EQ(parse("01/01/49", "DD/MM/RR"), QDateTime(QDate(2049, 1, 1), QTime(0, 0)));
    EXPECT_FALSE(parse("13:05", "HH:MI"));
    EXPECT_FALSE(parse("0:05", "HH:MI"));
}

TEST(OracleDateFormat, TruncatesToOraclesUnits)
{
    // Tuesday 2024-03-05. IW truncates to the Monday, 03-04, and D to the Sunday before, 03-03. Q,
    // YEAR and IYYY all land on 2024-01-01. Unit names are read without regard to case, as "hh24"
    // shows.
    const QDateTime t(QDate(2024, 3, 5), QTime(13, 7, 9)); // a Tuesday
    const std::pair<const char*, QDateTime> cases[] = {
        {"DD", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"hh24", QDateTime(QDate(2024, 3, 5), QTime(13, 0))},
        {"MI", QDateTime(QDate(2024, 3, 5), QTime(13, 7))},
        {"IW", QDateTime(QDate(2024, 3, 4), QTime(0, 0))},
        {"D", QDateTime(QDate(2024, 3, 3), QTime(0, 0))},
        {"Q", QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
        {"YEAR", QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
        {"IYYY", QDateTime(QDate(2024, 1, 1), QTime(0, 0))},
    };
    for (const auto& [unit, expected] : cases)
        EXPECT_EQ(oracle::truncateDate(t, QString::fromLatin1(unit)), expected) << unit;
    // An unknown unit and an empty unit both give an empty optional.
    EXPECT_FALSE(oracle::truncateDate(t, QStringLiteral("XX")));
    EXPECT_FALSE(oracle::truncateDate(t, QString()));
}

// The engine's own text, read for every row of a list, and the other forms a client of the file may write.
TEST(OracleCanonicalDates, ReadsTheStoredTextsAndRefusesTheRest)
{
    // Accepted forms: full date and time, date alone at midnight, surrounding blanks, a 'T'
    // separator, and hours and minutes without seconds. The ".250" fraction is dropped, since the
    // expected QDateTime has no milliseconds and EXPECT_EQ compares them.
    const std::pair<const char*, QDateTime> valid[] = {
        {"2026-12-16 07:08:09", QDateTime(QDate(2026, 12, 16), QTime(7, 8, 9))},
        {"2024-02-29 23:59:59", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))},
        {"2026-12-16", QDateTime(QDate(2026, 12, 16), QTime(0, 0))},
        {" 2026-12-16 07:08:09 ", QDateTime(QDate(2026, 12, 16), QTime(7, 8, 9))},
        {"2026-12-16T07:08:09.250", QDateTime(QDate(2026, 12, 16), QTime(7, 8, 9))},
        {"2026-12-16 07:08", QDateTime(QDate(2026, 12, 16), QTime(7, 8))},
    };
    // Both parsers must agree on every text: the day-and-time pair has to match the date and time
    // of the QDateTime result.
    for (const auto& [text, expected] : valid) {
        EXPECT_EQ(oracle::parseCanonicalDateTime(QString::fromLatin1(text)), expected) << text;
        const auto parts = oracle::parseCanonicalDayAndTime(QString::fromLatin1(text));
        ASSERT_TRUE(parts) << text;
        EXPECT_EQ(parts->first, expected.date()) << text;
        EXPECT_EQ(parts->second, expected.time()) << text;
    }
    // Refused texts: 29 February in a common year, hour 24, month 13, stray letters, slash
    // separators, day-first order, the empty string and a one-digit hour.
    for (const char* text :
         {"2025-02-29 10:00:00", "2026-12-16 24:00:00", "2026-13-01", "2026-12-1x", "2026-12-16 07:08:0x",
          "2026/12/16 07:08:09", "16/12/2026", "", "2026-12-16 7:08:09"}) {
        EXPECT_FALSE(oracle::parseCanonicalDateTime(QString::fromLatin1(text))) << text;
        EXPECT_FALSE(oracle::parseCanonicalDayAndTime(QString::fromLatin1(text))) << text;
    }
    // The overload that takes a separate date and time formats the same as the QDateTime one.
    EXPECT_EQ(
        oracle::formatDate(QDate(2026, 12, 16), QTime(7, 8, 9), QStringLiteral("DD/MM/YYYY HH24:MI:SS")),
        QStringLiteral("16/12/2026 07:08:09"));
}

TEST(OracleMonthsBetween, FollowsOraclesRule)
{
    auto d = [](int y, int m, int day) { return QDateTime(QDate(y, m, day), QTime(0, 0)); };
    // When both dates are month ends, the result is whole months even though the days differ (31
    // vs 29). The same day of the month also gives whole months.
    EXPECT_DOUBLE_EQ(oracle::monthsBetween(d(2024, 3, 31), d(2024, 2, 29)), 1.0);       // both month ends
    EXPECT_DOUBLE_EQ(oracle::monthsBetween(d(2024, 3, 15), d(2024, 1, 15)), 2.0);       // same day
    // Traced: 1995-02-02 minus 1995-01-01 is one month plus one day over 31, so 1 + 1/31 =
    // 1.0322580. With the arguments swapped the sign flips, giving -(2 + 1/31).
    EXPECT_NEAR(oracle::monthsBetween(d(1995, 2, 2), d(1995, 1, 1)), 1.03225806, 1e-8); // Oracle's example
    EXPECT_NEAR(oracle::monthsBetween(d(2024, 1, 1), d(2024, 3, 2)), -2.03225806, 1e-8);
}

} // namespace
