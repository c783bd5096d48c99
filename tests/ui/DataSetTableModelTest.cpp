/*
 * Tests DataSetTableModel over an in-memory CachedDataSet under the Brazilian number format. The
 * tests cover the chosen columns and their titles, values shown in the locale's formats, two-way
 * following between a QTableView's current index and the data set's current row, and the model's
 * state once its data set is destroyed. The fixture builds a five-field data set. add() appends
 * and posts one row with a fixed date and quantity, so each test only supplies the id, BANDA and
 * CODIGO.
 */
#include "ui/DataSetTableModel.h"

#include "BrazilianLocale.h"
#include "database/Errors.h"
#include "support/QtPrinters.h"

#include <QSignalSpy>
#include <QTableView>
#include <gtest/gtest.h>

using mirvo::db::CachedDataSet;
using mirvo::db::FieldDef;
using mirvo::db::FieldType;
using mirvo::ui::DataSetTableModel;

namespace {

class DataSetTableModelTest : public mirvo::test::BrazilianLocale
{
protected:
    void SetUp() override
    {
        // The base runs first so the locale is in place before any value is formatted.
        BrazilianLocale::SetUp();
        ds_ = std::make_unique<CachedDataSet>(std::vector<FieldDef>{
            {QStringLiteral("ID_OCORRENCIA_QUALIDADE"), FieldType::Float},
            {QStringLiteral("BANDA"), FieldType::String, 2, true},
            {QStringLiteral("CODIGO"), FieldType::String, 30, true},
            {QStringLiteral("DATA"), FieldType::DateTime},
            {QStringLiteral("QTDE"), FieldType::Integer},
        });
        ds_->open();
    }

    void add(double id, const QString& banda, const QString& codigo)
    {
        ds_->append();
        ds_->setValue(QStringLiteral("ID_OCORRENCIA_QUALIDADE"), id);
        ds_->setValue(QStringLiteral("BANDA"), banda);
        ds_->setValue(QStringLiteral("CODIGO"), codigo);
        // A midnight time, which the display test below expects to see as a date alone.
        ds_->setValue(QStringLiteral("DATA"), QDateTime(QDate(2025, 3, 14), QTime(0, 0)));
        ds_->setValue(QStringLiteral("QTDE"), 1234);
        ds_->post();
    }

    std::unique_ptr<CachedDataSet> ds_;
};

TEST_F(DataSetTableModelTest, ShowsTheChosenFieldsUnderTheirTitles)
{
    // Only the listed fields are shown, in the order given, with the second member of each pair as
    // the header.
    DataSetTableModel model(*ds_, {{QStringLiteral("BANDA"), QStringLiteral("Banda")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("Ocorrência")}});
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Banda"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Ocorrência"));

    add(3, QStringLiteral("A"), QStringLiteral("HEMATOMA"));
    add(4, QStringLiteral("B"), QStringLiteral("CONTUSAO"));
    // The model follows appends on its own: the count goes from 0 to 2 without any reset call from
    // the test.
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("CONTUSAO"));

    // A row being edited shows its edit.
    ds_->edit();
    ds_->setValue(QStringLiteral("CODIGO"), QStringLiteral("ABSCESSO"));
    // An unposted edit is already visible, and cancel brings back the stored value.
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("ABSCESSO"));
    ds_->cancel();
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("CONTUSAO"));

    ds_->setFilter([](const mirvo::db::RecordView& r) {
        return r.value(QStringLiteral("BANDA")) == QStringLiteral("A");
    });
    // The filter hides the "B" row, leaving one visible row; closing the data set leaves none.
    EXPECT_EQ(model.rowCount(), 1);
    ds_->close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DataSetTableModelTest, ValuesAreShownInTheProcessFormats)
{
    add(12.5, QStringLiteral("AB"), QStringLiteral("X"));
    // With no column list, every field is shown, titled by its field name.
    DataSetTableModel model(*ds_);
    ASSERT_EQ(model.columnCount(), 5);
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("CODIGO"));
    // 12.5 is shown as "12,5" under the decimal comma, while the integer 1234 gets no thousands
    // separator and numbers are right-aligned.
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("12,5"));
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), QStringLiteral("14/03/2025"));
    EXPECT_EQ(model.data(model.index(0, 4)).toString(), QStringLiteral("1234"));
    EXPECT_TRUE(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    // A value with a time of day shows the time after the date, while the midnight value above
    // shows only the date.
    EXPECT_EQ(
        DataSetTableModel::displayText(QDateTime(QDate(2025, 3, 14), QTime(6, 5, 4)), FieldType::DateTime),
        QStringLiteral("14/03/2025 06:05:04"));
    // A null double shows as an empty string, not "0".
    EXPECT_EQ(DataSetTableModel::displayText(QVariant(QMetaType::fromType<double>()), FieldType::Float),
              QString());
}

TEST_F(DataSetTableModelTest, TheCurrentRowFollowsTheSelectionBothWays)
{
    // After four appends the data set stands on the last row, so the view starts on row 3.
    for (int i = 1; i <= 4; ++i)
        add(i, QStringLiteral("A"), QStringLiteral("C%1").arg(i));
    // The columns are listed in reverse field order: CODIGO is column 0 and BANDA is column 1.
    DataSetTableModel model(*ds_, {{QStringLiteral("CODIGO"), QStringLiteral("Ocorrência")},
                                   {QStringLiteral("BANDA"), QStringLiteral("Banda")}});
    QTableView view;
    view.setModel(&model);
    model.followSelection(&view);
    EXPECT_EQ(view.currentIndex().row(), 3);

    int scrolls = 0;
    // Counts data-set scrolls, so a move made from the view is seen to scroll exactly once.
    ds_->afterScroll = [&](CachedDataSet&) { ++scrolls; };
    view.setCurrentIndex(model.index(1, 1));
    EXPECT_EQ(ds_->currentRow(), 1);
    EXPECT_EQ(ds_->value(QStringLiteral("CODIGO")).toString(), QStringLiteral("C2"));
    EXPECT_EQ(scrolls, 1);

    QSignalSpy moved(&model, &DataSetTableModel::currentRowChanged);
    ASSERT_TRUE(ds_->locate(QStringLiteral("CODIGO"), QStringLiteral("C3")));
    // locate() moves the data set to C3 at row 2, and the view follows to that row while keeping
    // column 1.
    EXPECT_EQ(view.currentIndex(), model.index(2, 1)); // the column stays
    EXPECT_EQ(moved.count(), 1);

    // A reset keeps the view on the data set's row.
    ds_->setFilter([](const mirvo::db::RecordView& r) {
        return r.value(QStringLiteral("CODIGO")) != QStringLiteral("C1");
    });
    EXPECT_EQ(view.currentIndex().row(), ds_->currentRow());

    // A move the data set refuses leaves both where they were.
    ds_->beforePost = [](CachedDataSet&) { throw mirvo::Error(QStringLiteral("Recusado")); };
    ds_->edit();
    ds_->setValue(QStringLiteral("BANDA"), QStringLiteral("B"));
    QSignalSpy refused(&model, &DataSetTableModel::moveRefused);
    view.setCurrentIndex(model.index(2, 0));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), QStringLiteral("Recusado"));
    // The model reports the refusal with the thrown message; the data set stays on row 0 and the
    // view is put back on row 0.
    EXPECT_EQ(ds_->currentRow(), 0);
    EXPECT_EQ(view.currentIndex().row(), 0);
}

// The model notices that its data set was destroyed and then reports a null data set, no rows and
// no columns, rather than reaching into freed memory.
TEST_F(DataSetTableModelTest, AModelOutlivingItsDataSetIsEmpty)
{
    add(1, QStringLiteral("A"), QStringLiteral("C"));
    DataSetTableModel model(*ds_);
    ds_.reset();
    EXPECT_EQ(model.dataSet(), nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

} // namespace
