/*
 * Tests SqlStatement against each engine the suite runs on: named parameters, how result columns
 * are named and typed, how empty text turns into null, and the errors raised for unknown names or
 * failing SQL. Each test gets a freshly migrated scratch database whose MIRVO.CLAUSULA_IN table
 * already holds three rows with CHAVE 7, inserted by the fixture through SqlStatement itself. The
 * tests then query those rows through the same connection. expectColumns checks the column list
 * after execute, in order.
 */
#include "database/SqlStatement.h"
#include "database/Errors.h"
#include "database/Migrations.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"

#include <gtest/gtest.h>

using namespace mirvo;
using mirvo::test::ScratchDatabase;
using mirvo::test::TestEngine;

namespace {

using ExpectedColumns = std::vector<std::pair<QString, db::FieldType>>;

// The statement's columns, by name and type, in order.
void expectColumns(const db::SqlStatement& q, const ExpectedColumns& expected)
{
    // ASSERT in a void helper only returns from the helper, but it still stops the loop from
    // calling column() past the real column count when the counts differ.
    ASSERT_EQ(q.columnCount(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(q.column(static_cast<int>(i)).name, expected[i].first);
        // The column name is streamed so a type mismatch says which column failed.
        EXPECT_EQ(q.column(static_cast<int>(i)).type, expected[i].second) << expected[i].first.toStdString();
    }
}

class SqlStatementOnEngine : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        // Migrated contents are needed because the inserts below write to MIRVO.CLAUSULA_IN, which
        // must already exist.
        database_ = std::make_unique<ScratchDatabase>(GetParam(), ScratchDatabase::Contents::Migrated);
        connection_ = database_->connect();
        // Leaves three rows with CHAVE 7: NUMERO 1.5, 3.0, 4.5; DATA 1, 2 and 3 December 2025 at
        // 10:30; CARACTER "c1", "c2" and null for i = 3.
        for (int i = 1; i <= 3; ++i) {
            db::SqlStatement insert(*connection_,
                                    QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO, DATA, "
                                                   "CARACTER) VALUES (7, :N, :D, :C)"));
            // The key "n" binds the placeholder :N, so the fixture itself relies on parameter
            // names matching without regard to case.
            insert.setParameter(QStringLiteral("n"), i * 1.5);
            insert.setParameter(QStringLiteral("D"), QDateTime(QDate(2025, 12, i), QTime(10, 30, 0)));
            insert.setParameter(QStringLiteral("C"), i == 3 ? QString() : QStringLiteral("c%1").arg(i));
            insert.execute();
        }
    }

    std::unique_ptr<ScratchDatabase> database_;
    std::unique_ptr<db::Connection> connection_;
};

TEST_P(SqlStatementOnEngine, ParameterUsedSeveralTimesBindsEveryOccurrence)
{
    db::SqlStatement q(
        *connection_,
        QStringLiteral("SELECT COUNT(*) FROM MIRVO.CLAUSULA_IN WHERE ((CARACTER = :C) AND (:C = 'c1')) OR "
                       "((CARACTER IS NULL) AND (CAST(:c AS VARCHAR(10)) IS NULL))"));
    // The placeholders :C, :C and :c are reported as one name.
    EXPECT_EQ(q.parameterNames(), QStringList{QStringLiteral("C")});
    q.setParameter(QStringLiteral("C"), QStringLiteral("c1"));
    // With "c1" only the first branch can hold, and only row 1 has CARACTER "c1", so the count is
    // 1.
    EXPECT_EQ(q.scalar().value().toInt(), 1);
    // The type is declared before binding a null QVariant, which carries no type of its own for
    // the CAST and the comparisons.
    q.setParameterType(QStringLiteral("C"), db::FieldType::String);
    q.setParameter(QStringLiteral("C"), QVariant());
    // With a null value the first branch is never true; the second matches only row 3, the one
    // with null CARACTER, so the count is again 1.
    EXPECT_EQ(q.scalar().value().toInt(), 1);
}

TEST_P(SqlStatementOnEngine, EmptyTextIsStoredAsNull)
{
    db::SqlStatement q(*connection_,
                       QStringLiteral("SELECT COUNT(*) FROM MIRVO.CLAUSULA_IN WHERE CARACTER IS NULL"));
    // Only row 3 was written without text, so exactly one row has a null CARACTER.
    EXPECT_EQ(q.scalar().value().toInt(), 1);
}

TEST_P(SqlStatementOnEngine, EmptyTextReadsAsNull)
{
    // Written by another client, and made by the engine itself.
    connection_->execute(QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, CARACTER) VALUES (9, '')"));
    db::SqlStatement q(*connection_, QStringLiteral("SELECT CARACTER, '' VAZIO, ' ' BRANCO "
                                                    "FROM MIRVO.CLAUSULA_IN WHERE CHAVE = 9"));
    q.execute();
    ASSERT_TRUE(q.next());
    // Both the stored '' and the literal '' must read as null, yet still as a QString-typed
    // variant rather than an untyped one.
    for (const char* column : {"CARACTER", "VAZIO"}) {
        const QVariant v = q.value(QString::fromLatin1(column));
        EXPECT_TRUE(v.isNull()) << column;
        EXPECT_EQ(v.typeId(), QMetaType::QString) << column;
    }
    // Only fully empty text becomes null; a single blank comes back unchanged.
    EXPECT_EQ(q.value(QStringLiteral("BRANCO")).toString(), QStringLiteral(" "));
}

TEST_P(SqlStatementOnEngine, ColumnsComeWithTheSuitesTypesAndNames)
{
    db::SqlStatement q(*connection_,
                       QStringLiteral("SELECT CHAVE, NUMERO, DATA, CARACTER, CHAVE, CHAVE \"Chave\", "
                                      "COUNT(*) OVER () TOTAL FROM MIRVO.CLAUSULA_IN WHERE CHAVE = :K "
                                      "ORDER BY DATA"));
    q.setParameter(QStringLiteral("K"), 7);
    q.execute();
    // Repeated names get a suffix numbered by position among the duplicates, so the second CHAVE
    // becomes CHAVE_1 and the quoted alias keeps its mixed case as Chave_2.
    expectColumns(q, {{QStringLiteral("CHAVE"), db::FieldType::Integer},
                      {QStringLiteral("NUMERO"), db::FieldType::Float},
                      {QStringLiteral("DATA"), db::FieldType::DateTime},
                      {QStringLiteral("CARACTER"), db::FieldType::String},
                      {QStringLiteral("CHAVE_1"), db::FieldType::Integer},
                      {QStringLiteral("Chave_2"), db::FieldType::Integer},
                      {QStringLiteral("TOTAL"), db::FieldType::Integer}});
    ASSERT_TRUE(q.next());
    // "chave" finds the CHAVE column, so lookup by field name ignores case; integer columns come
    // back as LongLong.
    EXPECT_EQ(q.value(QStringLiteral("chave")).typeId(), QMetaType::LongLong);
    EXPECT_DOUBLE_EQ(q.value(QStringLiteral("NUMERO")).toDouble(), 1.5);
    // ORDER BY DATA puts the 1 December row, NUMERO 1.5, first.
    EXPECT_EQ(q.value(QStringLiteral("DATA")).toDateTime(), QDateTime(QDate(2025, 12, 1), QTime(10, 30, 0)));
    // Counting starts at 1 because the first next() above already consumed a row; a further next()
    // after the last row must stay false.
    int rows = 1;
    while (q.next())
        ++rows;
    EXPECT_EQ(rows, 3);
    EXPECT_FALSE(q.next());
}

// A whole weight in a decimal column is kept as an integer by the embedded engine, and a text can look like
// a stored date: neither may change the column's type.
TEST_P(SqlStatementOnEngine, ExpressionColumnsAreTypedByTheStatementNotByAValue)
{
    // Row 21 holds a whole NUMERO and a date; row 23 holds 55.5 and no date, so ORDER BY PESO DESC
    // returns 21 first.
    connection_->execute(
        QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO, DATA) VALUES "
                       "(21, 60.0, TO_DATE('01/12/2025 10:30:00', 'DD/MM/YYYY HH24:MI:SS'))"));
    connection_->execute(QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (23, 55.5)"));
    db::SqlStatement q(
        *connection_,
        QStringLiteral(
            "SELECT T.* FROM (SELECT DECODE(C.CHAVE, 21, C.NUMERO, 23, C.NUMERO) PESO, "
            "RPAD(TO_CHAR(C.DATA, 'YYYY-MM-DD HH24:MI:SS'), 19) TEXTO, NVL(C.DATA, SYSDATE) QUANDO, "
            "CASE WHEN C.CHAVE = 21 THEN 1 ELSE 2.5 END FAIXA, C.CHAVE * 2 DOBRO, C.NUMERO + 1 MAIS, "
            "COUNT(*) OVER () N, "
            "(SELECT MAX(D.DATA) FROM MIRVO.CLAUSULA_IN D WHERE D.CHAVE = C.CHAVE) ULTIMA, "
            "CAST(NULL AS VARCHAR(10)) NADA, TRUNC(C.DATA) DIA, C.CHAVE || '' CHAVE_TEXTO "
            "FROM MIRVO.CLAUSULA_IN C WHERE C.CHAVE IN (21, 23)) T ORDER BY T.PESO DESC"));
    q.execute();
    expectColumns(q, {{QStringLiteral("PESO"), db::FieldType::Float},
                      {QStringLiteral("TEXTO"), db::FieldType::String},
                      {QStringLiteral("QUANDO"), db::FieldType::DateTime},
                      {QStringLiteral("FAIXA"), db::FieldType::Float},
                      {QStringLiteral("DOBRO"), db::FieldType::Integer},
                      {QStringLiteral("MAIS"), db::FieldType::Float},
                      {QStringLiteral("N"), db::FieldType::Integer},
                      {QStringLiteral("ULTIMA"), db::FieldType::DateTime},
                      {QStringLiteral("NADA"), db::FieldType::String},
                      {QStringLiteral("DIA"), db::FieldType::DateTime},
                      {QStringLiteral("CHAVE_TEXTO"), db::FieldType::String}});
    ASSERT_TRUE(q.next());
    // PESO is Double even though this row's value is the whole number 60.
    EXPECT_EQ(q.value(QStringLiteral("PESO")).typeId(), QMetaType::Double);
    EXPECT_EQ(q.value(QStringLiteral("PESO")).toDouble(), 60.0);
    EXPECT_EQ(q.value(QStringLiteral("TEXTO")).typeId(), QMetaType::QString);
    // TEXTO reads exactly like a stored date and must still come back as a QString.
    EXPECT_EQ(q.value(QStringLiteral("TEXTO")).toString(), QStringLiteral("2025-12-01 10:30:00"));
    // TRUNC drops the time, leaving midnight of the same day.
    EXPECT_EQ(q.value(QStringLiteral("DIA")).toDateTime(), QDateTime(QDate(2025, 12, 1), QTime(0, 0)));
    EXPECT_EQ(q.value(QStringLiteral("CHAVE_TEXTO")).toString(), QStringLiteral("21"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("PESO")).toDouble(), 55.5);
    // Row 23 has no DATA, so TO_CHAR and then RPAD yield null.
    EXPECT_TRUE(q.value(QStringLiteral("TEXTO")).isNull());
    // FAIXA mixes 1 and 2.5 in its CASE, which is why the column is Float and row 23 reads 2.5.
    EXPECT_EQ(q.value(QStringLiteral("FAIXA")).toDouble(), 2.5);
}

TEST_P(SqlStatementOnEngine, UnknownParameterOrFieldIsAnError)
{
    db::SqlStatement q(*connection_, QStringLiteral("SELECT CHAVE FROM MIRVO.CLAUSULA_IN WHERE CHAVE = :K"));
    try {
        q.setParameter(QStringLiteral("CRACHA"), 1);
        FAIL();
    } catch (const db::DatabaseError& e) {
        // The message names the unknown parameter.
        EXPECT_EQ(e.message(), QStringLiteral("Parâmetro CRACHA não encontrado"));
    }
    q.setParameter(QStringLiteral("K"), 7);
    q.execute();
    ASSERT_TRUE(q.next());
    try {
        q.value(QStringLiteral("ORIGEM"));
        FAIL();
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Campo ORIGEM não encontrado"));
    }
}

TEST_P(SqlStatementOnEngine, EngineErrorsCarryTheEnginesText)
{
    db::SqlStatement q(*connection_, QStringLiteral("SELECT NAO_EXISTE FROM MIRVO.CLAUSULA_IN"));
    try {
        q.execute();
        FAIL();
    } catch (const db::DatabaseError& e) {
        // Only the unknown column's name is checked, ignoring case, since the rest of the text
        // comes from the engine.
        EXPECT_TRUE(e.message().contains(QStringLiteral("nao_existe"), Qt::CaseInsensitive)) << e.what();
    }
    // A failed execute leaves the statement inactive.
    EXPECT_FALSE(q.isActive());
}

TEST_P(SqlStatementOnEngine, ValueWithASingleQuoteIsBoundNotSpliced)
{
    db::SqlStatement insert(*connection_,
                            QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, CARACTER) VALUES (8, :C)"));
    // The quote, semicolon and comment marker must round-trip as plain text.
    insert.setParameter(QStringLiteral("C"), QStringLiteral("D'ÁVILA'; DROP TABLE X --"));
    insert.execute();
    db::SqlStatement q(*connection_,
                       QStringLiteral("SELECT CARACTER FROM MIRVO.CLAUSULA_IN WHERE CARACTER LIKE :P"));
    // The LIKE pattern also contains a quote and is itself bound as a value.
    q.setParameter(QStringLiteral("P"), QStringLiteral("%'Á%"));
    EXPECT_EQ(q.scalar().value().toString(), QStringLiteral("D'ÁVILA'; DROP TABLE X --"));
}

MIRVO_INSTANTIATE_FOR_ENGINES(SqlStatementOnEngine);

} // namespace
