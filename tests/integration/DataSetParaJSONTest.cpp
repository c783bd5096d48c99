/*
 * Checks how DataSetParaJSON and DataSetParaJSONArray turn records of a db::CachedDataSet into
 * JSON text. They are driven by a list of TDeDadosParaJSON entries, each mapping a column name to
 * a member name and a TJSONTipoCampo kind. The helpers oneRecord and mapped build a one-column,
 * one-record set and map it to the single member "m", so most cases compare one written member.
 * The tests cover each kind over found columns, null values and missing columns. They also cover
 * the decimal rounding of tpNumeric, member order with an appended notas_fiscais array, failures
 * thrown as Error, and the array form walking every record.
 */
#include "database/CachedDataSet.h"
#include "database/Errors.h"
#include "integration/TDeDadosParaJSON.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace mirvo;
using namespace mirvo::integration;
using db::FieldType;
using K = TJSONTipoCampo;

namespace {

// One record with the column COL of that type and value (no value: the record has none, null).
std::unique_ptr<db::CachedDataSet> oneRecord(FieldType type, const QVariant& value)
{
    // The column is always named COL, and some callers look it up as "col", so those cases expect
    // the lookup to ignore letter case.
    auto ds = std::make_unique<db::CachedDataSet>(std::vector<db::FieldDef>{{QStringLiteral("COL"), type}});
    // The calls run in this order: open, then append, then setValue, then post. When value is the
    // default QVariant, the field stays null.
    ds->open();
    ds->append();
    ds->setValue(QStringLiteral("COL"), value);
    ds->post();
    return ds;
}

QString mapped(db::CachedDataSet& ds, const QString& column, K kind)
{
    // A one-entry mapping list, so the result is either {"m":...} or, for a kind that writes
    // nothing, {}.
    return DataSetParaJSON(&ds, {TDeDadosParaJSON(column, QStringLiteral("m"), kind)});
}

// A default QVariant is invalid, and storing it leaves the field null.
const QVariant kNull;
// The 345 milliseconds show that tpDateTime writes three fractional digits and that tpDate drops
// the time.
const QDateTime kWhen(QDate(2024, 3, 5), QTime(10, 11, 12, 345));

} // namespace

// Each row gives the column type, the stored value, the kind and the exact output. tpNumeric
// writes an Integer column as a bare number but a Float column as a quoted two-decimal string. A
// null gives "", 0, "0.00", false or null depending on the kind and the column type. A text of
// blanks read as tpDate gives null. tpMoney writes no member at all.
TEST(DataSetParaJSON, EachKindOverAFoundColumn)
{
    const struct
    {
        FieldType type;
        QVariant value;
        K kind;
        const char* written;
    } cases[] = {
        {FieldType::String, QString::fromUtf8("Boi Gordo ç"), K::tpString,
         R"({"m":"Boi\u0020Gordo\u0020\u00E7"})"},
        {FieldType::String, kNull, K::tpString, R"({"m":""})"},
        {FieldType::Float, 12.5, K::tpString, R"({"m":"12.5"})"},
        {FieldType::Integer, 7, K::tpNumeric, R"({"m":7})"},
        {FieldType::Integer, kNull, K::tpNumeric, R"({"m":0})"},
        {FieldType::Float, 1234.5, K::tpNumeric, R"({"m":"1234.50"})"},
        {FieldType::Float, 1234567.891, K::tpNumeric, R"({"m":"1234567.89"})"},
        {FieldType::Float, 231.499, K::tpNumeric, R"({"m":"231.50"})"},
        {FieldType::Float, -0.001, K::tpNumeric, R"({"m":"0.00"})"},
        {FieldType::Float, kNull, K::tpNumeric, R"({"m":"0.00"})"},
        {FieldType::Integer, 42, K::tpInteger, R"({"m":42})"},
        {FieldType::Float, 3.0, K::tpInteger, R"({"m":3})"},
        {FieldType::String, QStringLiteral("15"), K::tpInteger, R"({"m":15})"},
        {FieldType::Integer, kNull, K::tpInteger, R"({"m":0})"},
        {FieldType::Integer, 1, K::tpBoolean, R"({"m":true})"},
        {FieldType::Integer, 0, K::tpBoolean, R"({"m":false})"},
        {FieldType::Integer, kNull, K::tpBoolean, R"({"m":false})"},
        {FieldType::DateTime, kWhen, K::tpDate, R"({"m":"2024-03-05"})"},
        {FieldType::DateTime, kNull, K::tpDate, R"({"m":null})"},
        {FieldType::String, QStringLiteral("   "), K::tpDate, R"({"m":null})"},
        {FieldType::DateTime, kWhen, K::tpDateTime, R"({"m":"2024-03-05T10\u003A11\u003A12.345"})"},
        {FieldType::DateTime, QDateTime(QDate(2024, 3, 5), QTime(0, 0)), K::tpDateTime,
         R"({"m":"2024-03-05T00\u003A00\u003A00.000"})"},
        {FieldType::DateTime, kNull, K::tpDateTime, R"({"m":null})"},
        {FieldType::Float, 10.0, K::tpMoney, R"({})"},
        {FieldType::Float, kNull, K::tpMoney, R"({})"},
    };
    // Each case gets a fresh data set, so no record carries over.
    for (const auto& c : cases) {
        auto ds = oneRecord(c.type, c.value);
        EXPECT_EQ(mapped(*ds, QStringLiteral("col"), c.kind), QString::fromUtf8(c.written))
            << c.written << " from " << c.value.toString().toStdString();
    }
}

// A weight with a 5 in the third decimal, for every two-decimal value under several whole parts, rounds
// up as the decimal it is, whatever its nearest double.
TEST(DataSetParaJSON, NumericHalvesRoundUpAtEveryCent)
{
    // Builds every stored text "W.CC5" for these whole parts, both signs, and each cent from 00 to
    // 99. The expected text is rounded one cent away from zero.
    for (const qint64 whole : {0, 1, 9, 231, 99999}) {
        for (int cents = 0; cents < 100; ++cents) {
            for (const bool negative : {false, true}) {
                const QString sign = negative ? QStringLiteral("-") : QString();
                const QString stored =
                    sign + QStringLiteral("%1.%2").arg(whole).arg(cents, 2, 10, QLatin1Char('0')) +
                    QLatin1Char('5');
                // For example, 99999.995 gives up = 99999*100 + 99 + 1 = 10000000. That is written
                // "100000.00", so the carry reaches the whole part.
                const qint64 up = whole * 100 + cents + 1;
                const QString expected =
                    sign + QStringLiteral("%1.%2").arg(up / 100).arg(up % 100, 2, 10, QLatin1Char('0'));
                auto ds = oneRecord(FieldType::Float, stored.toDouble());
                EXPECT_EQ(mapped(*ds, QStringLiteral("COL"), K::tpNumeric),
                          QStringLiteral(R"({"m":"%1"})").arg(expected))
                    << qPrintable(stored);
            }
        }
    }
}

// A half rounds away from zero (2.675 gives 2.68, -0.005 gives -0.01). Digits below a half round
// down (231.5049 gives 231.50). A carry ripples (99.995 gives 100.00). A small negative that
// rounds to zero loses its sign (-0.004 gives 0.00).
TEST(DataSetParaJSON, NumericRoundsTheStoredDecimal)
{
    const struct
    {
        double stored;
        const char* written;
    } cases[] = {
        {231.505, "231.51"}, {2.675, "2.68"},    {1.005, "1.01"},     {0.125, "0.13"},
        {9.995, "10.00"},    {99.995, "100.00"}, {231.504, "231.50"}, {231.5049, "231.50"},
        {0.0049, "0.00"},    {-0.004, "0.00"},   {-0.005, "-0.01"},   {-231.505, "-231.51"},
        {231.0, "231.00"},   {0.0, "0.00"},      {1e-7, "0.00"},      {123456789.125, "123456789.13"},
    };
    for (const auto& c : cases) {
        auto ds = oneRecord(FieldType::Float, c.stored);
        EXPECT_EQ(mapped(*ds, QStringLiteral("COL"), K::tpNumeric),
                  QStringLiteral(R"({"m":"%1"})").arg(QLatin1String(c.written)))
            << c.stored;
    }
}

// For a column not in the set, tpNumeric gives a bare 0. A found null Float column instead gives
// "0.00", so the quoted form depends on the found column's type.
TEST(DataSetParaJSON, ColumnsNotFoundGiveTheDefaultOfTheirKind)
{
    const struct
    {
        K kind;
        const char* written;
    } cases[] = {
        {K::tpString, R"({"m":""})"}, {K::tpNumeric, R"({"m":0})"},
        {K::tpInteger, R"({"m":0})"}, {K::tpBoolean, R"({"m":false})"},
        {K::tpDate, R"({"m":null})"}, {K::tpDateTime, R"({"m":null})"},
        {K::tpMoney, R"({})"},
    };
    // The set holds only COL, so both a blank name and "OUTRA" find no column.
    auto ds = oneRecord(FieldType::String, QStringLiteral("x"));
    for (const auto& c : cases) {
        EXPECT_EQ(mapped(*ds, QStringLiteral(" "), c.kind), QString::fromLatin1(c.written)) << c.written;
        EXPECT_EQ(mapped(*ds, QStringLiteral("OUTRA"), c.kind), QString::fromLatin1(c.written)) << c.written;
    }
}

// Members follow the order of the mapping list, not the order of the columns.
TEST(DataSetParaJSON, MembersFollowTheListAndTheInvoicesComeLast)
{
    auto ds = std::make_unique<db::CachedDataSet>(std::vector<db::FieldDef>{
        {QStringLiteral("DATA_ABATE"), FieldType::DateTime},
        {QStringLiteral("SEQUENCIA"), FieldType::Integer},
        {QStringLiteral("PESO"), FieldType::Float},
    });
    ds->open();
    ds->append();
    ds->setValue(QStringLiteral("DATA_ABATE"), kWhen);
    ds->setValue(QStringLiteral("SEQUENCIA"), 12);
    ds->setValue(QStringLiteral("PESO"), 231.5);
    ds->post();
    const ListaMapeamento campos{
        {QStringLiteral("PESO"), QStringLiteral("in_peso"), K::tpNumeric},
        {QStringLiteral("SEQUENCIA"), QStringLiteral("in_nr_sequencial"), K::tpInteger},
        {QStringLiteral("DATA_ABATE"), QStringLiteral("in_dt_abate"), K::tpDate}};
    EXPECT_EQ(DataSetParaJSON(ds.get(), campos),
              QStringLiteral(R"({"in_peso":"231.50","in_nr_sequencial":12,"in_dt_abate":"2024-03-05"})"));
    EXPECT_EQ(DataSetParaJSON(ds.get(), campos, QStringLiteral(R"([{"chave": "35 1"}, 2])"), true),
              QStringLiteral(R"({"in_peso":"231.50","in_nr_sequencial":12,"in_dt_abate":"2024-03-05",)"
                             R"("notas_fiscais":[{"chave":"35\u00201"},2]})"));
    // A null data set gives an empty QString rather than throwing.
    EXPECT_EQ(DataSetParaJSON(nullptr, campos), QString());
}

TEST(DataSetParaJSON, InvoicesThatAreNotAJsonArrayAndUnreadableValuesFailCleanly)
{
    auto ds = oneRecord(FieldType::String, QStringLiteral("abc"));
    const ListaMapeamento texto{{QStringLiteral("COL"), QStringLiteral("m"), K::tpString}};
    for (const char* invoices : {"", "{}", "[1,", "nada", "[\"\\uZZZZ\"]"})
        EXPECT_THROW(DataSetParaJSON(ds.get(), texto, QString::fromLatin1(invoices), true), Error)
            << invoices;
    try {
        // ADD_FAILURE runs only if reading "abc" as an integer did not throw. The message names
        // the offending value.
        mapped(*ds, QStringLiteral("COL"), K::tpInteger);
        ADD_FAILURE() << "text read as an integer";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("'abc' não é um valor inteiro válido"));
    }
}

// An open data set with no records still gives one member per mapping, each read as null. Here I
// (Integer) gives 0 while F (Float) gives "0.00".
TEST(DataSetParaJSON, AnEmptyDataSetReadsEveryFoundFieldAsNull)
{
    db::CachedDataSet ds(std::vector<db::FieldDef>{{QStringLiteral("T"), FieldType::String},
                                                   {QStringLiteral("I"), FieldType::Integer},
                                                   {QStringLiteral("F"), FieldType::Float},
                                                   {QStringLiteral("B"), FieldType::Integer},
                                                   {QStringLiteral("D"), FieldType::DateTime}});
    ds.open();
    const ListaMapeamento campos{{QStringLiteral("T"), QStringLiteral("t"), K::tpString},
                                 {QStringLiteral("I"), QStringLiteral("i"), K::tpNumeric},
                                 {QStringLiteral("F"), QStringLiteral("f"), K::tpNumeric},
                                 {QStringLiteral("B"), QStringLiteral("b"), K::tpBoolean},
                                 {QStringLiteral("D"), QStringLiteral("d"), K::tpDate}};
    EXPECT_EQ(DataSetParaJSON(&ds, campos),
              QStringLiteral(R"({"t":"","i":0,"f":"0.00","b":false,"d":null})"));
    // The array form writes no element for an empty set and an empty QString for a null set.
    EXPECT_EQ(DataSetParaJSONArray(&ds, campos), QStringLiteral("[]"));
    EXPECT_EQ(DataSetParaJSONArray(nullptr, campos), QString());
}

TEST(DataSetParaJSON, TheArrayHoldsEveryRecordFromTheFirstAndEndsAfterTheLast)
{
    db::CachedDataSet ds(std::vector<db::FieldDef>{{QStringLiteral("CHAVE_ACESSO"), FieldType::String},
                                                   {QStringLiteral("SERIE"), FieldType::String}});
    ds.open();
    for (const char* chave : {"3524", "3525", "3526"}) {
        ds.append();
        ds.setValue(QStringLiteral("CHAVE_ACESSO"), QString::fromLatin1(chave));
        ds.setValue(QStringLiteral("SERIE"), QStringLiteral("1"));
        ds.post();
    }
    // The cursor is moved off the first record before the call. The expected array still begins
    // with 3524, so the array form starts from the first record whatever the cursor.
    ds.moveTo(2);
    // NUMERO_NOTA_FISCAL_PRODUTOR is not a column, so each element gets its tpString default "".
    const ListaMapeamento campos{
        {QStringLiteral("CHAVE_ACESSO"), QStringLiteral("chave"), K::tpString},
        {QStringLiteral("NUMERO_NOTA_FISCAL_PRODUTOR"), QStringLiteral("numero"), K::tpString},
        {QStringLiteral("SERIE"), QStringLiteral("serie"), K::tpString}};
    EXPECT_EQ(DataSetParaJSONArray(&ds, campos),
              QStringLiteral(
                  R"([{"chave":"3524","numero":"","serie":"1"},{"chave":"3525","numero":"","serie":"1"},)"
                  R"({"chave":"3526","numero":"","serie":"1"}])"));
    // After the call the cursor is left past the last record.
    EXPECT_TRUE(ds.eof());
}
