/*
 * Exercises a CachedDataSet that has no connection and keeps its rows only in memory, built from
 * field definitions. Each test starts from the three rows that ocorrencias() appends and posts. It
 * then checks locate with several fields and options, and filtering with its effect on
 * afterScroll, recordCount and locate. It also checks how texts are trimmed, cut and nulled on
 * post, and how edit, insert, delete and navigation change state or throw DatabaseError.
 */
#include "database/CachedDataSet.h"
#include "database/Errors.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <vector>

using namespace mirvo;
using db::CachedDataSet;

namespace {

// The station's list of quality occurrences: kept only in memory.
std::unique_ptr<CachedDataSet> ocorrencias()
{
    // BANDA holds at most 2 characters and CODIGO at most 30; the size test below relies on these
    // limits.
    auto ds = std::make_unique<CachedDataSet>(std::vector<db::FieldDef>{
        {QStringLiteral("ID_OCORRENCIA_QUALIDADE"), db::FieldType::Float},
        {QStringLiteral("BANDA"), db::FieldType::String, 2, true},
        {QStringLiteral("CODIGO"), db::FieldType::String, 30, true},
    });
    ds->open();
    auto add = [&](double id, const QString& banda, const QString& codigo) {
        ds->append();
        ds->setValue(QStringLiteral("ID_OCORRENCIA_QUALIDADE"), id);
        ds->setValue(QStringLiteral("BANDA"), banda);
        ds->setValue(QStringLiteral("CODIGO"), codigo);
        ds->post();
    };
    // The blank after "A" is dropped on post, so this row is found as "A". Rows 0 and 1 share id 3
    // and differ only by BANDA, so the id alone cannot tell them apart.
    add(3, QStringLiteral("A "), QStringLiteral("HEMATOMA"));
    add(3, QStringLiteral("B"), QStringLiteral("HEMATOMA"));
    add(5, QStringLiteral("AB"), QStringLiteral("CONTUSAO PROFUNDA"));
    return ds;
}

TEST(CachedDataSetInMemory, LocatesOnSeveralFieldsWithTheOptionsTheStationUses)
{
    auto ds = ocorrencias();
    struct Case
    {
        QString fields;
        QVariant values;
        CachedDataSet::LocateOptions options;
        int row; // -1: not found
    };
    // Field names match regardless of case or a blank after the semicolon, and "5" and 3.0 match
    // the numeric ids. Text compares case-sensitively and whole unless loCaseInsensitive or
    // loPartialKey is given. A null value finds nothing. For example, "contusao p" with both
    // options matches "CONTUSAO PROFUNDA" at row 2.
    const std::vector<Case> cases{
        {QStringLiteral("BANDA;ID_OCORRENCIA_QUALIDADE"), QVariantList{QStringLiteral("B"), 3}, {}, 1},
        {QStringLiteral("BANDA;ID_OCORRENCIA_QUALIDADE"), QVariantList{QStringLiteral("A"), 3.0}, {}, 0},
        {QStringLiteral("BANDA;ID_OCORRENCIA_QUALIDADE"), QVariantList{QStringLiteral("B"), 5}, {}, -1},
        {QStringLiteral("banda; id_ocorrencia_qualidade"),
         QVariantList{QStringLiteral("AB"), QStringLiteral("5")},
         {},
         2},
        {QStringLiteral("CODIGO"), QStringLiteral("hematoma"), {}, -1},
        {QStringLiteral("CODIGO"), QStringLiteral("hematoma"), CachedDataSet::loCaseInsensitive, 0},
        {QStringLiteral("CODIGO"), QStringLiteral("CONTUSAO"), {}, -1},
        {QStringLiteral("CODIGO"), QStringLiteral("CONTUSAO"), CachedDataSet::loPartialKey, 2},
        {QStringLiteral("CODIGO"), QStringLiteral("contusao p"),
         CachedDataSet::loPartialKey | CachedDataSet::loCaseInsensitive, 2},
        {QStringLiteral("ID_OCORRENCIA_QUALIDADE"), QVariant(), {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.toStdString() + " " + c.values.toString().toStdString());
        ds->moveTo(1);
        // The cursor starts on a row other than the expected one: row 2 when row 0 is expected,
        // row 0 for any other hit, row 1 for a miss. A hit therefore proves locate moved the
        // cursor, and a miss proves it left the cursor in place.
        ds->moveTo(c.row < 0 ? 1 : (c.row == 0 ? 2 : 0));
        const int before = ds->currentRow();
        EXPECT_EQ(ds->locate(c.fields, c.values, c.options), c.row >= 0);
        EXPECT_EQ(ds->currentRow(), c.row >= 0 ? c.row : before);
    }
    // A single value for two fields is refused with DatabaseError rather than treated as a miss.
    EXPECT_THROW(ds->locate(QStringLiteral("BANDA;ID_OCORRENCIA_QUALIDADE"), QStringLiteral("A")),
                 db::DatabaseError);
}

TEST(CachedDataSetInMemory, FilterShowsOnlyAcceptedRowsAndLocateHonoursIt)
{
    auto ds = ocorrencias();
    QString banda = QStringLiteral("B");
    int scrolls = 0;
    ds->afterScroll = [&](CachedDataSet&) { ++scrolls; };
    // Setting the filter lands on the first accepted row and fires afterScroll once; only the row
    // with BANDA "B" stays visible, and locate cannot reach the hidden A/3.
    ds->setFilter(
        [&](const db::RecordView& r) { return r.value(QStringLiteral("BANDA")).toString() == banda; });
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(ds->recordCount(), 1);
    EXPECT_EQ(ds->value(QStringLiteral("BANDA")).toString(), QStringLiteral("B"));
    EXPECT_FALSE(
        ds->locate(QStringLiteral("BANDA;ID_OCORRENCIA_QUALIDADE"), QVariantList{QStringLiteral("A"), 3}));

    // A new row that does not pass the filter disappears from view when posted.
    ds->append();
    ds->setValue(QStringLiteral("BANDA"), QStringLiteral("A"));
    ds->setValue(QStringLiteral("ID_OCORRENCIA_QUALIDADE"), 9);
    // The row is posted, yet it fails the filter, so the visible count stays at 1.
    ds->post();
    EXPECT_EQ(ds->recordCount(), 1);

    // After banda changes, setFilter is called again so the rows are tested anew; A/3 and A/9 now
    // pass.
    banda = QStringLiteral("A");
    ds->setFilter(
        [&](const db::RecordView& r) { return r.value(QStringLiteral("BANDA")).toString() == banda; });
    EXPECT_EQ(ds->recordCount(), 2);
    EXPECT_TRUE(
        ds->locate(QStringLiteral("BANDA;ID_OCORRENCIA_QUALIDADE"), QVariantList{QStringLiteral("A"), 9}));
    // Row numbers count visible rows only, so A/9 is row 1 of the filtered view.
    EXPECT_EQ(ds->currentRow(), 1);

    // A null filter shows all four rows again, including the one posted while hidden.
    ds->setFilter(nullptr);
    EXPECT_EQ(ds->recordCount(), 4);
}

TEST(CachedDataSetInMemory, FixedTextsKeepNoTrailingBlanksAndTheirSize)
{
    auto ds = ocorrencias();
    ds->first();
    EXPECT_EQ(ds->value(QStringLiteral("BANDA")).toString(), QStringLiteral("A"));
    ds->edit();
    ds->setValue(QStringLiteral("CODIGO"), QString(40, QLatin1Char('X')));
    ds->setValue(QStringLiteral("BANDA"), QStringLiteral("ABC"));
    ds->post();
    // Texts longer than the field size are cut on post: 40 Xs become 30, and "ABC" becomes "AB".
    EXPECT_EQ(ds->value(QStringLiteral("CODIGO")).toString(), QString(30, QLatin1Char('X')));
    EXPECT_EQ(ds->value(QStringLiteral("BANDA")).toString(), QStringLiteral("AB"));
    ds->edit();
    ds->setValue(QStringLiteral("BANDA"), QStringLiteral("  "));
    ds->post();
    // A text made only of blanks posts as null.
    EXPECT_TRUE(ds->fieldByName(QStringLiteral("BANDA")).isNull());
}

TEST(CachedDataSetInMemory, EditingStatesAndTheirRefusals)
{
    auto ds = ocorrencias();
    ds->close();
    EXPECT_THROW(ds->first(), db::DatabaseError);
    ds->open(); // a list kept in memory opens empty again
    EXPECT_TRUE(ds->isEmpty());
    EXPECT_TRUE(ds->eof());
    EXPECT_TRUE(ds->bof());
    try {
        ds->setValue(QStringLiteral("BANDA"), QStringLiteral("A"));
        FAIL() << "value written in browse state";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Conjunto de dados não está em modo de edição ou inserção"));
    }
    try {
        ds->deleteRecord();
        FAIL() << "delete on an empty list";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Não é possível executar esta operação em um conjunto de dados vazio"));
    }

    ds->edit(); // on an empty data set an edit is an insert
    EXPECT_EQ(ds->state(), CachedDataSet::State::Insert);
    ds->cancel();
    EXPECT_TRUE(ds->isEmpty());

    // Leaving a modified row posts it; leaving an unmodified edit cancels it.
    ds->append();
    ds->setValue(QStringLiteral("BANDA"), QStringLiteral("A"));
    // A second append posts the modified row first, so one row is counted while the new one is
    // still open.
    ds->append();
    EXPECT_EQ(ds->recordCount(), 1);
    ds->setValue(QStringLiteral("BANDA"), QStringLiteral("B"));
    // Moving away posts the pending insert, leaving two rows in Browse state.
    ds->first();
    EXPECT_EQ(ds->recordCount(), 2);
    EXPECT_EQ(ds->state(), CachedDataSet::State::Browse);
    ds->edit();
    // An edit with no value changed is cancelled, not posted, when the cursor moves.
    ds->next();
    EXPECT_EQ(ds->state(), CachedDataSet::State::Browse);

    // Insert puts the row before the current one.
    ds->last();
    ds->insert();
    ds->setValue(QStringLiteral("BANDA"), QStringLiteral("AB"));
    ds->post();
    // The new row took the place of the last row "B", which moved to row 2.
    EXPECT_EQ(ds->currentRow(), 1);
    QStringList bands;
    for (ds->first(); !ds->eof(); ds->next())
        bands << ds->value(QStringLiteral("BANDA")).toString();
    EXPECT_EQ(bands, (QStringList{QStringLiteral("A"), QStringLiteral("AB"), QStringLiteral("B")}));

    // Deleting row by row from the first empties the list and ends at eof.
    int deleted = 0;
    for (ds->first(); !ds->eof();) {
        // Deleting the current row moves to the one after it. Deleting the last row leaves eof
        // true, so the loop ends after three deletions.
        ds->deleteRecord();
        ++deleted;
    }
    EXPECT_EQ(deleted, 3);
    EXPECT_TRUE(ds->isEmpty());
    // applyUpdates throws DatabaseError on this list kept only in memory.
    EXPECT_THROW(ds->applyUpdates(-1), db::DatabaseError);

    ds->append();
    ds->setValue(QStringLiteral("BANDA"), QStringLiteral("A"));
    ds->post();
    ds->emptyDataSet();
    EXPECT_TRUE(ds->isEmpty());
}

} // namespace
