/*
 * Exercises the two base window classes on real widgets. The tests cover their component names,
 * sizes and popup-menu entries, their keyboard rules for Enter, Escape and Ctrl+F4, the window's
 * look at every key, and the helpers that set a data set's update flags. SampleForm fills the
 * single form's client area the way module windows do and counts exits through its B_SairClick
 * override. The fixture shows the form and waits until it is the active window, so that QTest key
 * clicks reach the focused widget.
 */
#include "ui/SingleForm7.h"

#include "support/QtPrinters.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using mirvo::ui::TCF_Global_Form7;
using mirvo::ui::TCF_Single_Form7;

namespace {

// A line edit that records the keys that reach it.
class RecordingEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
    // Filled before the base handling runs, so a key that is empty here was taken before it
    // reached this widget.
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        keys.push_back(event->key());
        QLineEdit::keyPressEvent(event);
    }
};

// A window as the module's windows are: fields, a grid and a default button in the client area.
class SampleForm : public TCF_Single_Form7
{
public:
    SampleForm()
    {
        auto* layout = new QVBoxLayout(clientArea());
        first = new RecordingEdit(clientArea());
        second = new QLineEdit(clientArea());
        grid = new QTableView(clientArea());
        ok = new QPushButton(QStringLiteral("OK"), clientArea());
        // Made the default button here; a later test expects isDefault() and autoDefault() to read
        // false once the form is shown.
        ok->setDefault(true);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(grid);
        layout->addWidget(ok);
        // Two rows by three columns give the grid test room to wrap from column 2 back to column
        // 0.
        model.setRowCount(2);
        model.setColumnCount(3);
        grid->setModel(&model);
    }

    // Counts the exit and then calls the base so that the real close still happens; each close
    // path is checked through this counter.
    void B_SairClick() override
    {
        ++exits;
        TCF_Single_Form7::B_SairClick();
    }

    // Setting the key to a null QChar consumes it: typing "AXB" leaves "AB" in the field.
    void FormKeyPress(QWidget* sender, QChar& key) override
    {
        if (key == QLatin1Char('X')) {
            key = QChar();
            return;
        }
        TCF_Single_Form7::FormKeyPress(sender, key);
    }

    RecordingEdit* first;
    QLineEdit* second;
    QTableView* grid;
    QPushButton* ok;
    QStandardItemModel model;
    int exits = 0;
};

class BaseFormsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        form_ = std::make_unique<SampleForm>();
        form_->show();
        // Activation is awaited so that keyboard focus and key events go to this window and not to
        // one left over from an earlier test.
        QApplication::setActiveWindow(form_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }

    std::unique_ptr<SampleForm> form_;
};

TEST(BaseForms, ComponentsCarryTheirNamesAndSettings)
{
    TCF_Global_Form7 global;
    EXPECT_EQ(global.windowTitle(), QStringLiteral("<Inserir um Título>"));
    EXPECT_EQ(global.size(), QSize(615, 335));
    for (const char* name :
         {"Panel_ToolBar", "Bevel_Panel", "Panel_TopToolBar", "Template_Separator1", "Panel_Separator_1"})
        EXPECT_NE(global.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(global.findChild<QWidget*>(QStringLiteral("Panel_ToolBar"))->height(), 37);
    EXPECT_EQ(global.findChild<QWidget*>(QStringLiteral("Template_Separator1"))->width(), 4);
    EXPECT_NE(global.findChild<QToolBar*>(QStringLiteral("ToolBar1")), nullptr);
    // Only the single form carries the B_Sair button; the global form has the toolbar but no exit
    // button.
    EXPECT_EQ(global.findChild<QToolButton*>(QStringLiteral("B_Sair")), nullptr);

    TCF_Single_Form7 single;
    EXPECT_EQ(single.windowTitle(), QStringLiteral("<coloque um título aqui>"));
    auto* sair = single.findChild<QToolButton*>(QStringLiteral("B_Sair"));
    ASSERT_NE(sair, nullptr);
    EXPECT_EQ(sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(sair->toolTip(), QStringLiteral("Fechar a janela"));
    EXPECT_EQ(sair->parentWidget(), single.findChild<QToolBar*>(QStringLiteral("ToolBar1")));

    auto* menu = single.findChild<QMenu*>(QStringLiteral("Main_PopupMenu"));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> items = menu->actions();
    // Four entries, with the separator counted as the third.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->objectName(), QStringLiteral("Localizar"));
    EXPECT_EQ(items[0]->text(), QStringLiteral("Localizar"));
    EXPECT_EQ(items[0]->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(items[1]->objectName(), QStringLiteral("LimparFiltro"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Limpar Filtro"));
    EXPECT_EQ(items[1]->shortcut(), QKeySequence(Qt::Key_F10));
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3]->objectName(), QStringLiteral("Sair1"));
    EXPECT_EQ(items[3]->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(items[3]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
    // No window of the module has a search-filter component: only "Sair" is offered.
    EXPECT_FALSE(items[0]->isVisible());
    EXPECT_FALSE(items[1]->isVisible());
    EXPECT_TRUE(items[3]->isVisible());
}

// Enter is consumed before the field: the field records no key, returnPressed is not emitted and
// the OK button is not clicked, while focus moves to the next widget in Tab order.
TEST_F(BaseFormsTest, EnterInAFieldMovesOnWithoutReachingIt)
{
    QSignalSpy returned(form_->first, &QLineEdit::returnPressed);
    QSignalSpy clicked(form_->ok, &QPushButton::clicked);
    form_->first->setFocus();
    form_->first->keys.clear();
    QTest::keyClick(form_->first, Qt::Key_Return);
    EXPECT_TRUE(form_->second->hasFocus());
    EXPECT_TRUE(form_->first->keys.empty());
    EXPECT_EQ(returned.count(), 0);
    EXPECT_EQ(clicked.count(), 0);
    // The keypad's Enter too, and Tab order is followed to the grid.
    QTest::keyClick(form_->second, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(form_->grid->hasFocus());
    // Other keys reach the field.
    form_->first->setFocus();
    QTest::keyClick(form_->first, Qt::Key_A);
    EXPECT_EQ(form_->first->text(), QStringLiteral("a"));
}

// Each Enter moves the current cell one column right in the same row, and the grid still receives
// the key, which the activated count of 3 shows.
TEST_F(BaseFormsTest, EnterInAGridMovesTheColumnAndReachesTheGrid)
{
    QSignalSpy activated(form_->grid, &QTableView::activated);
    form_->grid->setFocus();
    form_->grid->setCurrentIndex(form_->model.index(1, 0));
    QTest::keyClick(form_->grid, Qt::Key_Return);
    EXPECT_EQ(form_->grid->currentIndex(), form_->model.index(1, 1));
    QTest::keyClick(form_->grid, Qt::Key_Return);
    EXPECT_EQ(form_->grid->currentIndex(), form_->model.index(1, 2));
    // From the last column back to the first; the grid keeps the focus.
    QTest::keyClick(form_->grid, Qt::Key_Return);
    EXPECT_EQ(form_->grid->currentIndex(), form_->model.index(1, 0));
    EXPECT_TRUE(form_->grid->hasFocus());
    EXPECT_EQ(activated.count(), 3);
    // Hidden columns are passed over.
    form_->grid->setColumnHidden(1, true);
    // With column 1 hidden, Enter on column 0 goes straight to column 2.
    QTest::keyClick(form_->grid, Qt::Key_Return);
    EXPECT_EQ(form_->grid->currentIndex(), form_->model.index(1, 2));
}

TEST_F(BaseFormsTest, EscapeAndEnterNeverCloseTheWindowNorClickAnUnfocusedButton)
{
    QSignalSpy clicked(form_->ok, &QPushButton::clicked);
    // The constructor called setDefault(true), yet both read false here, so Enter in a field
    // cannot click OK.
    EXPECT_FALSE(form_->ok->autoDefault());
    EXPECT_FALSE(form_->ok->isDefault());

    form_->grid->setFocus();
    form_->grid->setCurrentIndex(form_->model.index(0, 0));
    QTest::keyClick(form_->grid, Qt::Key_Return);
    QTest::keyClick(form_->grid, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicked.count(), 0);

    // Escape is sent to both a field and the grid; neither may close the window or call
    // B_SairClick.
    for (QWidget* target : {static_cast<QWidget*>(form_->first), static_cast<QWidget*>(form_->grid)}) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
    }
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(form_->exits, 0);
    // The window's result code is still 0 after these keys.
    EXPECT_EQ(form_->result(), 0);

    // The focused button takes Enter as its click.
    form_->ok->setFocus();
    QTest::keyClick(form_->ok, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(form_->isVisible());
}

TEST_F(BaseFormsTest, TheWindowSeesEveryKeyFirst)
{
    form_->first->setFocus();
    // QTest::keyClicks sends one key per character, so 'X' passes through FormKeyPress and is
    // dropped there.
    QTest::keyClicks(form_->first, QStringLiteral("AXB"));
    EXPECT_EQ(form_->first->text(), QStringLiteral("AB"));
    // The hidden "Localizar" does not take F9 away from the window's controls.
    form_->first->keys.clear();
    QTest::keyClick(form_->first, Qt::Key_F9);
    QTest::keyClick(form_->first, Qt::Key_F10);
    // F9 and F10 are the shortcuts of the hidden menu items, yet both keys still reach the edit.
    EXPECT_EQ(form_->first->keys, (std::vector<int>{Qt::Key_F9, Qt::Key_F10}));
}

TEST_F(BaseFormsTest, CtrlF4ClosesThroughTheSamePathAsSair)
{
    form_->first->setFocus();
    // Ctrl+F4 is the shortcut of the Sair1 menu item checked above, and it must end in the same
    // B_SairClick override as the button.
    QTest::keyClick(form_->first, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(form_->exits, 1);
    EXPECT_FALSE(form_->isVisible());

    // The form is shown and activated again because the previous exit hid it.
    form_->show();
    QApplication::setActiveWindow(form_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    QTest::mouseClick(form_->findChild<QToolButton*>(QStringLiteral("B_Sair")), Qt::LeftButton);
    EXPECT_EQ(form_->exits, 2);
    EXPECT_FALSE(form_->isVisible());

    // The menu item runs the button's click even while the button is disabled.
    form_->show();
    form_->findChild<QToolButton*>(QStringLiteral("B_Sair"))->setEnabled(false);
    // The exit count reaching 3 shows that the override ran even though the button could not be
    // clicked.
    form_->findChild<QAction*>(QStringLiteral("Sair1"))->trigger();
    EXPECT_EQ(form_->exits, 3);
    EXPECT_FALSE(form_->isVisible());
}

// SetFlagKey gives the key field pfInKey on top of pfInUpdate and pfInWhere. SetFlagField with an
// empty second list leaves CRACHA, declared with pfInUpdate and pfInWhere, with no flags at all
// and not required.
TEST(BaseForms, FlagHelpersSetTheDataSetsUpdateFlags)
{
    mirvo::db::CachedDataSet ds(std::vector<mirvo::db::FieldDef>{
        {QStringLiteral("ID_REGISTRO_ABATE"), mirvo::db::FieldType::Integer},
        {QStringLiteral("CRACHA"), mirvo::db::FieldType::String, 20, false,
         mirvo::db::ProviderFlags(mirvo::db::pfInUpdate | mirvo::db::pfInWhere), true},
    });
    TCF_Global_Form7 form;
    form.SetFlagKey(ds, {QStringLiteral("ID_REGISTRO_ABATE")});
    form.SetFlagField(ds, {QStringLiteral("CRACHA")}, {});
    EXPECT_EQ(ds.fieldDef(0).providerFlags,
              mirvo::db::pfInUpdate | mirvo::db::pfInWhere | mirvo::db::pfInKey);
    EXPECT_EQ(ds.fieldDef(1).providerFlags, mirvo::db::ProviderFlags());
    EXPECT_FALSE(ds.fieldDef(1).required);
}

} // namespace
