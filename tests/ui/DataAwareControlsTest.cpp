// The station's data-aware controls on real widgets: the lookup chooser, the read-only display and the
// fixed-list chooser that edits a field.
#include "ui/DBComboBox.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"

#include "support/QtPrinters.h"

#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using mirvo::db::CachedDataSet;
using mirvo::db::FieldDef;
using mirvo::db::FieldType;

namespace {

// A lookup list kept in memory: ids 10, 20, 30 with their descriptions.
std::unique_ptr<CachedDataSet> lookupList()
{
    auto list = std::make_unique<CachedDataSet>(std::vector<FieldDef>{
        {QStringLiteral("ID"), FieldType::Integer}, {QStringLiteral("DESCRICAO"), FieldType::String}});
    list->open();
    for (const auto& [id, text] : {std::pair{10, "BOI"}, std::pair{20, "VACA"}, std::pair{30, "NOVILHA"}}) {
        list->append();
        list->setValue(QStringLiteral("ID"), id);
        list->setValue(QStringLiteral("DESCRICAO"), QString::fromLatin1(text));
        list->post();
    }
    list->first();
    return list;
}

TEST(TDBLookupComboBox, StandsOnTheListsCurrentRowAndAPickMovesTheList)
{
    auto list = lookupList();
    mirvo::ui::TDBLookupComboBox combo;
    combo.setListSource(*list, QStringLiteral("ID"), QStringLiteral("DESCRICAO"));
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentText(), QStringLiteral("BOI"));
    EXPECT_EQ(combo.KeyValue().toInt(), 10);

    // Code moves the list: the chooser follows.
    list->last();
    EXPECT_EQ(combo.currentText(), QStringLiteral("NOVILHA"));

    // The operator picks: the list moves.
    combo.show();
    combo.setFocus();
    QTest::keyClick(&combo, Qt::Key_Up);
    EXPECT_EQ(list->value(QStringLiteral("ID")).toInt(), 20);
    EXPECT_EQ(combo.KeyValue().toInt(), 20);

    EXPECT_TRUE(combo.setKeyValue(30));
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(combo.currentText(), QStringLiteral("NOVILHA"));
    // An unknown key leaves the choice where it was.
    EXPECT_FALSE(combo.setKeyValue(99));
    EXPECT_EQ(combo.KeyValue().toInt(), 30);

    // A closed list has no choice; reopened, the chooser stands on its first row.
    list->close();
    EXPECT_TRUE(combo.KeyValue().isNull());
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_FALSE(combo.setKeyValue(10));
}

TEST(TDBLookupComboBox, CloseUpComesOnceTheDropDownClosedAndThePickMovedTheList)
{
    auto list = lookupList();
    mirvo::ui::TDBLookupComboBox combo;
    combo.setListSource(*list, QStringLiteral("ID"), QStringLiteral("DESCRICAO"));
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
    QList<int> vistos; // the list's current id at each close-up
    QObject::connect(&combo, &mirvo::ui::TDBLookupComboBox::closeUp, &combo,
                     [&] { vistos << list->value(QStringLiteral("ID")).toInt(); });

    // A pick with the keyboard.
    combo.showPopup();
    ASSERT_TRUE(combo.view()->isVisible());
    combo.view()->setCurrentIndex(combo.model()->index(2, 0));
    QTest::keyClick(combo.view(), Qt::Key_Return);
    EXPECT_FALSE(combo.view()->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !vistos.isEmpty(); }, 2000));
    EXPECT_EQ(vistos, QList<int>{30});

    // Closed without a pick: the list stays.
    combo.showPopup();
    combo.view()->setCurrentIndex(combo.model()->index(0, 0));
    QTest::keyClick(combo.view(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return vistos.size() == 2; }, 2000));
    EXPECT_EQ(vistos, (QList<int>{30, 30}));
    QTest::qWait(50);
    EXPECT_EQ(vistos.size(), 2);
}

TEST(TDBEdit, ShowsTheCurrentRowsFieldAndFollowsEdits)
{
    auto list = lookupList();
    mirvo::ui::TDBEdit edit;
    edit.setDataField(*list, QStringLiteral("DESCRICAO"));
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(edit.text(), QStringLiteral("BOI"));
    list->next();
    EXPECT_EQ(edit.text(), QStringLiteral("VACA"));
    list->edit();
    list->setValue(QStringLiteral("DESCRICAO"), QStringLiteral("VACA PARIDA"));
    EXPECT_EQ(edit.text(), QStringLiteral("VACA PARIDA"));
    list->cancel();
    EXPECT_EQ(edit.text(), QStringLiteral("VACA"));
    list->close();
    EXPECT_EQ(edit.text(), QString());
    // A data set that goes away leaves the display empty-handed, not dangling.
    list.reset();
    edit.refresh();
    EXPECT_EQ(edit.dataSet(), nullptr);
}

TEST(TDBComboBox, APickEditsAndPostsTheFieldAndAnEmptyItemWritesNull)
{
    CachedDataSet row(std::vector<FieldDef>{{QStringLiteral("PORTA"), FieldType::String}});
    row.open();
    row.append();
    row.setValue(QStringLiteral("PORTA"), QStringLiteral("LPT1"));
    row.post();
    int posts = 0;
    row.afterPost = [&](CachedDataSet&) { ++posts; };

    mirvo::ui::TDBComboBox combo;
    combo.addItems({QStringLiteral("PRN"), QStringLiteral("LPT1"), QStringLiteral("LPT2"), QString()});
    combo.setDataField(row, QStringLiteral("PORTA"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("LPT1"));
    QSignalSpy changed(&combo, &mirvo::ui::TDBComboBox::changed);

    combo.show();
    combo.setFocus();
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(row.value(QStringLiteral("PORTA")).toString(), QStringLiteral("LPT2"));
    EXPECT_EQ(row.state(), CachedDataSet::State::Browse);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(changed.count(), 1);

    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_TRUE(row.value(QStringLiteral("PORTA")).isNull());
    EXPECT_EQ(posts, 2);

    // A change made elsewhere shows at once.
    row.edit();
    row.setValue(QStringLiteral("PORTA"), QStringLiteral("PRN"));
    row.post();
    EXPECT_EQ(combo.currentText(), QStringLiteral("PRN"));
    EXPECT_EQ(changed.count(), 2);
}

} // namespace
