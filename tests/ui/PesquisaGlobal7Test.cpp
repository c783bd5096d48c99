/*
 * Drives the search dialog TF_PesquisaGlobal7 as an operator would, once per database engine,
 * against the rows PesquisaFixture provides. Each test hands whileOpen a callback that types,
 * clicks and reads the dialog while the following Open call runs, then checks what Open returned
 * after the dialog closed. The helpers act on the dialog's own widgets and on the statement lines
 * it builds, so the asserts cover both the visible grid and the SQL text with its bound PESQUISA
 * parameter. Open's numeric arguments, as these tests use them, pick the returned column, the
 * searched column and the starting operator.
 */
#include "ui/PesquisaGlobal7.h"

#include "PesquisaFixture.h"
#include "database/Errors.h"
#include "host/ScriptedOperatorInteraction.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <algorithm>

using mirvo::test::PesquisaFixture;
using mirvo::test::TestEngine;
using mirvo::ui::pgSingle;
using mirvo::ui::pgWordSearch;
using mirvo::ui::TF_PesquisaGlobal7;

namespace {

class PesquisaGlobal7Test : public PesquisaFixture
{
protected:
    // The dialog is built on the fixture's connection only when the fixture did not skip the
    // engine; after a skip dialog_ stays null and no test body runs.
    void SetUp() override
    {
        PesquisaFixture::SetUp();
        if (IsSkipped())
            return;
        dialog_ = std::make_unique<TF_PesquisaGlobal7>(*connection_);
    }
    void TearDown() override
    {
        // The dialog is released before the fixture tears down, so it never outlives the
        // connection it was built on.
        dialog_.reset();
        PesquisaFixture::TearDown();
    }

    // Types `text` and searches with the operator and case option.
    void search(const QString& text, const QString& operador, QRadioButton* caixa)
    {
        dialog_->Word_Search->setText(text);
        dialog_->ComboBox2->setCurrentText(operador);
        caixa->setChecked(true);
        // Calls the Localizar handler directly instead of clicking B_Localiza.
        dialog_->B_LocalizaClick();
    }

    // Returns the line that follows the WHERE marker, or an empty string when the marker is
    // missing or is the last line. With no condition set, that next line is the ORDER BY marker,
    // as InitialOrderFieldSortsTheFirstOpen shows.
    QString whereLine() const
    {
        const QStringList& linhas = dialog_->linhasSql();
        const qsizetype marker = linhas.indexOf(QStringLiteral("/* Clausula WHERE */"));
        return marker >= 0 && marker + 1 < linhas.size() ? linhas.at(marker + 1) : QString();
    }

    // Reads every row of one grid column as text through the view's model, in grid order; with
    // layoutSql column 1 holds the descriptions.
    QStringList gridColumn(int column) const
    {
        QStringList values;
        QAbstractItemModel* model = dialog_->DBGrid1->model();
        for (int row = 0; row < model->rowCount(); ++row)
            values.append(model->data(model->index(row, column)).toString());
        return values;
    }

    // Clicks the middle of a header section: for a 100-pixel section whose left edge is at 40 in
    // the viewport, the click lands at x = 90, halfway down the header.
    void clickTitle(int column)
    {
        QHeaderView* header = dialog_->DBGrid1->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                 header->height() / 2));
    }

    std::unique_ptr<TF_PesquisaGlobal7> dialog_;
};

TEST_P(PesquisaGlobal7Test, ContainsBoiInCapitalsComparesUpperCaseColumnWithBoundPattern)
{
    // Starting values that a callback which never ran would leave behind, so the asserts after
    // Open catch that.
    bool open = false;
    int rows = -1;
    int current = -1;
    whileOpen(*dialog_, [&] {
        search(QStringLiteral("boi"), QStringLiteral("Contendo"), dialog_->RadioMaiuscula);
        open = dialog_->isVisible();
        rows = dialog_->cdsMain().recordCount();
        current = dialog_->cdsMain().currentRow();
        // The capitals option wraps the quoted column in Upper, and the typed text is bound as
        // :PESQUISA rather than written into the statement.
        EXPECT_EQ(whereLine(), QStringLiteral("WHERE Upper(\"Descrição\") LIKE :PESQUISA"));
        // "boi" is upper-cased to BOI, and Contendo puts a % on both sides.
        EXPECT_EQ(dialog_->cdsMain().parameter(QStringLiteral("PESQUISA")),
                  QVariant(QStringLiteral("%BOI%")));
        EXPECT_EQ(gridColumn(1),
                  (QStringList{QStringLiteral("Boi gordo"), QStringLiteral("Vaca boiadeira")}));
        dialog_->B_Cancela->click();
    });
    // Here 1 makes Open return the id and 2 makes it search Descrição. Cancela makes it return a
    // null QVariant.
    const QVariant result = dialog_->Open(layoutSql(), 1, 2, 1, pgWordSearch, QString());
    EXPECT_TRUE(open) << "two hits keep the dialog open";
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(current, 0);
    EXPECT_TRUE(result.isNull());
    EXPECT_FALSE(dialog_->isVisible());
}

TEST_P(PesquisaGlobal7Test, OneHitClosesAndReturnsTheResultColumn)
{
    struct Case
    {
        const char* text;
        const char* operador;
        int caixa; // 0 capitals, 1 small letters, 2 as typed
        qlonglong id;
    };
    // Traced: "GORDO" with Finalizado and capitals binds "%GORDO" against Upper of the description
    // and matches only "Boi gordo", id 1; "B_i" as typed binds "B_i%", where "_" matches the "o"
    // of "Boi gordo".
    const Case cases[] = {
        {"novilho", "Iniciado", 0, 3}, {"VACA", "Iniciado", 1, 2}, // lower-cased both sides
        {"boi", "Contendo", 2, 2},                                 // as typed: "Boi gordo" has a capital B
        {"GORDO", "Finalizado", 0, 1}, {"Novilho", "=", 2, 3},
        {"B_i", "Iniciado", 2, 1},                                   // "_" keeps its LIKE meaning
        {"10%", "Finalizado", 2, 6},   {"d'Ouro", "Contendo", 2, 4}, // a quote is data, not statement text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Indexed by Case::caixa in the order the field's comment gives.
        QRadioButton* radios[] = {dialog_->RadioMaiuscula, dialog_->RadioMinuscula, dialog_->RadioIdentico};
        whileOpen(*dialog_,
                  [&] { search(QString::fromUtf8(c.text), QString::fromUtf8(c.operador), radios[c.caixa]); });
        // With a single hit the dialog closes by itself, so the callback only searches.
        const QVariant result = dialog_->Open(layoutSql(), 1, 2, 1, pgWordSearch, QString());
        EXPECT_EQ(result.toLongLong(), c.id) << result.toString().toStdString();
        EXPECT_FALSE(dialog_->isVisible());
    }
}

TEST_P(PesquisaGlobal7Test, QuotesInTheSearchTextNeverBreakTheStatement)
{
    // Any message the dialog would show is recorded here instead of displayed, while scoped keeps
    // it installed.
    mirvo::host::ScriptedOperatorInteraction operador;
    mirvo::host::ScopedOperatorInteraction scoped(operador);
    int rows = -1;
    whileOpen(*dialog_, [&] {
        search(QStringLiteral("x' OR '1'='1"), QStringLiteral("Contendo"), dialog_->RadioIdentico);
        // -1 if the dataset is inactive, that is, if the statement failed instead of finding
        // nothing.
        rows = dialog_->cdsMain().isActive() ? dialog_->cdsMain().recordCount() : -1;
        dialog_->B_Cancela->click();
    });
    EXPECT_TRUE(dialog_->Open(layoutSql(), 1, 2, 1, pgWordSearch, QString()).isNull());
    EXPECT_EQ(rows, 0);
    // An empty list means the search raised no error message.
    EXPECT_TRUE(operador.texts().isEmpty()) << operador.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_P(PesquisaGlobal7Test, NoHitLeavesAnEmptyGridOpen)
{
    bool open = false;
    int gridRows = -1;
    whileOpen(*dialog_, [&] {
        search(QStringLiteral("zebu"), QStringLiteral("Contendo"), dialog_->RadioMaiuscula);
        open = dialog_->isVisible();
        gridRows = dialog_->DBGrid1->model()->rowCount();
        // Escape in the grid cancels even with no rows.
        QTest::keyClick(dialog_->DBGrid1, Qt::Key_Escape);
    });
    EXPECT_TRUE(dialog_->Open(layoutSql(), 1, 2, 1, pgWordSearch, QString()).isNull());
    EXPECT_TRUE(open);
    EXPECT_EQ(gridRows, 0);
}

TEST_P(PesquisaGlobal7Test, UnquotedColumnsAreQuotedAsTheEngineNamesThem)
{
    // PostgreSQL folds unquoted names to lower case; quoting the upper-case name would not find it.
    const QString engineName =
        GetParam() == TestEngine::PostgreSQL ? QStringLiteral("descricao") : QStringLiteral("DESCRICAO");
    QString line;
    QStringList items;
    whileOpen(*dialog_, [&] {
        items.clear();
        for (int i = 0; i < dialog_->ComboBox1->count(); ++i)
            items.append(dialog_->ComboBox1->itemText(i));
        search(QStringLiteral("garrote"), QStringLiteral("Iniciado"), dialog_->RadioMaiuscula);
        line = whereLine();
    });
    // The first argument 2 returns ID_LAYOUT_EXP and the second argument 1 searches DESCRICAO.
    // "Garrote", id 5, is the single hit because this statement does not leave out inactive rows.
    const QVariant result =
        dialog_->Open(QStringLiteral("Select DESCRICAO, ID_LAYOUT_EXP From MIRVO_VEN.LAYOUT_EXP"), 2, 1, 1,
                      pgWordSearch, QString());
    // The field list offers the column names exactly as they are written in the statement.
    EXPECT_EQ(items, (QStringList{QStringLiteral("DESCRICAO"), QStringLiteral("ID_LAYOUT_EXP")}));
    EXPECT_EQ(line, QStringLiteral("WHERE Upper(\"") + engineName + QStringLiteral("\") LIKE :PESQUISA"));
    EXPECT_EQ(result.toLongLong(), 5);
}

TEST_P(PesquisaGlobal7Test, RowIdIsNeitherShownNorOffered)
{
    QStringList items;
    bool rowIdHidden = false;
    // Starts true so that a callback which never ran fails the test.
    bool descricaoHidden = true;
    whileOpen(*dialog_, [&] {
        for (int i = 0; i < dialog_->ComboBox1->count(); ++i)
            items.append(dialog_->ComboBox1->itemText(i));
        rowIdHidden = dialog_->DBGrid1->isColumnHidden(0);
        descricaoHidden = dialog_->DBGrid1->isColumnHidden(1);
        dialog_->B_Cancela->click();
    });
    dialog_->Open(QStringLiteral("Select ID_LAYOUT_EXP RowId, DESCRICAO From MIRVO_VEN.LAYOUT_EXP"), 1, 2, 1,
                  pgWordSearch, QString());
    // The RowId column is neither offered as a search field nor shown, while the description
    // column stays visible.
    EXPECT_EQ(items, QStringList{QStringLiteral("DESCRICAO")});
    EXPECT_TRUE(rowIdHidden);
    EXPECT_FALSE(descricaoHidden);
}

TEST_P(PesquisaGlobal7Test, TitleClickSortsAgainAndKeepsTheSearch)
{
    QStringList afterFirst;
    QStringList afterSecond;
    QStringList linesAfterSecond;
    whileOpen(*dialog_, [&] {
        search(QStringLiteral("o"), QStringLiteral("Contendo"), dialog_->RadioMaiuscula);
        // The first click replaces the initial Código order with the description order.
        clickTitle(1);
        afterFirst = gridColumn(1);
        clickTitle(1);
        afterSecond = gridColumn(1);
        linesAfterSecond = dialog_->linhasSql();
        dialog_->B_Cancela->click();
    });
    dialog_->Open(layoutSql(), 1, 2, 1, pgWordSearch, QStringLiteral("Código"));
    // "Garrote" is inactive and outside the statement; every other description has an "o".
    const QStringList sorted{QStringLiteral("Bezerro 10%"), QStringLiteral("Boi gordo"),
                             QStringLiteral("Novilho"), QStringLiteral("Touro d'Ouro"),
                             QStringLiteral("Vaca boiadeira")};
    EXPECT_EQ(afterFirst, sorted);
    // A second click on the same title sorts ascending again.
    EXPECT_EQ(afterSecond, sorted) << "no descending toggle";
    // Guards last() below against an empty list.
    ASSERT_GE(linesAfterSecond.size(), 2);
    EXPECT_EQ(linesAfterSecond.last(), QStringLiteral("ORDER BY \"Descrição\""));
    // Exactly one ORDER BY line: sorting replaces the line after its marker instead of appending
    // another.
    EXPECT_EQ(std::count_if(linesAfterSecond.begin(), linesAfterSecond.end(),
                            [](const QString& line) { return line.startsWith(QStringLiteral("ORDER BY ")); }),
              1);
    // The search condition survives the new sort.
    EXPECT_EQ(linesAfterSecond.filter(QStringLiteral("WHERE Upper(\"Descrição\") LIKE :PESQUISA")).size(), 1);
}

TEST_P(PesquisaGlobal7Test, InitialOrderFieldSortsTheFirstOpen)
{
    QStringList descriptions;
    QStringList lines;
    whileOpen(*dialog_, [&] {
        descriptions = gridColumn(1);
        lines = dialog_->linhasSql();
        dialog_->B_Cancela->click();
    });
    // The blanks around the field name are dropped and the name is quoted in the ORDER BY line.
    dialog_->Open(layoutSql(), 1, 2, 1, pgWordSearch, QStringLiteral(" Descrição "));
    // The given statement is wrapped as derived table T, with the condition and sort lines each
    // placed right after its marker.
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("SELECT * FROM ("), layoutSql(), QStringLiteral(") T"),
                           QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */"),
                           QStringLiteral("ORDER BY \"Descrição\"")}));
    EXPECT_EQ(descriptions.first(), QStringLiteral("Bezerro 10%"));
    EXPECT_EQ(descriptions.last(), QStringLiteral("Vaca boiadeira"));
}

TEST_P(PesquisaGlobal7Test, KeysSearchConfirmAndCancel)
{
    // Enter in the search box searches and moves to the grid; Enter in the grid is OK.
    QWidget* focusAfterSearch = nullptr;
    whileOpen(*dialog_, [&] {
        // Focus starts in the search box.
        EXPECT_EQ(dialog_->focusWidget(), dialog_->Word_Search);
        QTest::keyClicks(dialog_->Word_Search, QStringLiteral("boi"));
        dialog_->ComboBox2->setCurrentText(QStringLiteral("Contendo"));
        QTest::keyClick(dialog_->Word_Search, Qt::Key_Return);
        focusAfterSearch = dialog_->focusWidget();
        // Row 1 of the two "boi" hits is "Vaca boiadeira", id 2.
        dialog_->DBGrid1->selectRow(1);
        QTest::keyClick(dialog_->DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(dialog_->Open(layoutSql(), 1, 2, 1, pgWordSearch, QString()).toLongLong(), 2);
    EXPECT_EQ(focusAfterSearch, dialog_->DBGrid1);

    // F3 anywhere searches; a single hit closes at once.
    whileOpen(*dialog_, [&] {
        dialog_->Word_Search->setText(QStringLiteral("garr"));
        QTest::keyClick(dialog_->DBGrid1, Qt::Key_F3);
    });
    // Only this statement includes "Garrote", so "garr" has one hit and Open returns 5 without
    // confirmation.
    EXPECT_EQ(dialog_
                  ->Open(QStringLiteral("Select ID_LAYOUT_EXP, DESCRICAO From MIRVO_VEN.LAYOUT_EXP"), 1, 2, 1,
                         pgWordSearch, QString())
                  .toLongLong(),
              5);

    // Escape cancels from the search box too.
    whileOpen(*dialog_, [&] { QTest::keyClick(dialog_->Word_Search, Qt::Key_Escape); });
    EXPECT_TRUE(dialog_->Open(layoutSql(), 1, 2, 1, pgWordSearch, QString()).isNull());
}

TEST_P(PesquisaGlobal7Test, DoubleClickOnARowIsOk)
{
    whileOpen(*dialog_, [&] {
        QTableView* grid = dialog_->DBGrid1;
        // visualRect gives viewport coordinates, which are what mouse clicks on the viewport
        // expect.
        const QRect cell = grid->visualRect(grid->model()->index(2, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    });
    // The first argument 2 returns the description. With the rows ordered by Código, row 2 is
    // "Novilho".
    EXPECT_EQ(dialog_->Open(layoutSql(), 2, 2, 1, pgWordSearch, QStringLiteral("Código")).toString(),
              QStringLiteral("Novilho"));
}

TEST_P(PesquisaGlobal7Test, SingleStyleShowsTheGridAlone)
{
    bool panelVisible = true;
    bool localizaVisible = true;
    QWidget* focus = nullptr;
    whileOpen(*dialog_, [&] {
        panelVisible = dialog_->Panel1->isVisible();
        localizaVisible = dialog_->B_Localiza->isVisible();
        focus = dialog_->focusWidget();
        // Tag reads 0 while the dialog is open in this style.
        EXPECT_EQ(dialog_->Tag(), 0);
        dialog_->Word_Search->setText(QStringLiteral("boi"));
        QTest::keyClick(dialog_->DBGrid1, Qt::Key_F3); // no search in this style
        // All five rows are still listed, so F3 applied no filter.
        EXPECT_EQ(dialog_->cdsMain().recordCount(), 5);
        // Return accepts the current row, the first by Código, so Open returns 1.
        QTest::keyClick(dialog_->DBGrid1, Qt::Key_Return);
    });
    EXPECT_EQ(dialog_->Open(layoutSql(), 1, 2, 1, pgSingle, QStringLiteral("Código")).toLongLong(), 1);
    EXPECT_FALSE(panelVisible);
    EXPECT_FALSE(localizaVisible);
    EXPECT_EQ(focus, dialog_->DBGrid1);
}

TEST_P(PesquisaGlobal7Test, ControlsAsTheOperatorFindsThem)
{
    // These checks run on the freshly built dialog, before any Open.
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Pesquisa "));
    EXPECT_EQ(dialog_->B_OK->text(), QStringLiteral("&OK"));
    EXPECT_EQ(dialog_->B_Cancela->text(), QStringLiteral("&Cancela"));
    EXPECT_EQ(dialog_->B_Localiza->text(), QStringLiteral("&Localizar"));
    EXPECT_EQ(dialog_->B_Localiza->toolTip(), QStringLiteral("Localiza um registro"));
    // Localizar stays disabled while the search text is empty.
    EXPECT_FALSE(dialog_->B_Localiza->isEnabled());
    EXPECT_TRUE(dialog_->RadioMaiuscula->isChecked());
    EXPECT_EQ(dialog_->RadioMinuscula->text(), QStringLiteral("Mi&núsculas"));
    EXPECT_EQ(dialog_->RadioIdentico->text(), QStringLiteral("&Idêntico"));
    EXPECT_TRUE(dialog_->DBGrid1->horizontalHeader()->font().bold());
    bool tabelaVisible = true;
    whileOpen(*dialog_, [&] {
        tabelaVisible = dialog_->B_Tabela->isVisible();
        // The second argument 2 selects Descrição as the search field, and the third argument 2
        // starts the operator at Finalizado.
        EXPECT_EQ(dialog_->ComboBox1->currentText(), QStringLiteral("Descrição"));
        EXPECT_EQ(dialog_->ComboBox2->currentText(), QStringLiteral("Finalizado"));
        QTest::keyClicks(dialog_->Word_Search, QStringLiteral("a"));
        EXPECT_TRUE(dialog_->B_Localiza->isEnabled());
        QTest::keyClick(dialog_->Word_Search, Qt::Key_Backspace);
        // Erasing the only character disables Localizar again.
        EXPECT_FALSE(dialog_->B_Localiza->isEnabled());
        dialog_->B_Cancela->click();
    });
    dialog_->Open(layoutSql(), 1, 2, 2, pgWordSearch, QString());
    EXPECT_FALSE(tabelaVisible);
}

TEST_P(PesquisaGlobal7Test, RejectedStatementFailsBeforeShowing)
{
    // A statement the database rejects makes Open throw DatabaseError instead of showing an empty
    // grid.
    EXPECT_THROW(dialog_->Open(QStringLiteral("Select NADA From MIRVO_VEN.NAO_EXISTE"), 1, 1, 1, pgWordSearch,
                               QString()),
                 mirvo::db::DatabaseError);
    EXPECT_FALSE(dialog_->isVisible());
}

// Runs every TEST_P above once for each engine the macro provides.
MIRVO_INSTANTIATE_FOR_ENGINES(PesquisaGlobal7Test);

// The module creates the dialog at load, before the host has connected.
TEST(PesquisaGlobal7BeforeConnecting, CreatedWithoutAConnectionAndOpenReportsIt)
{
    int asked = 0;
    // This constructor takes a callable that yields the connection; here it counts its calls and
    // always throws.
    TF_PesquisaGlobal7 dialog([&asked]() -> mirvo::db::Connection& {
        ++asked;
        throw mirvo::db::DatabaseError(QStringLiteral("Conexão com o banco de dados fechada."));
    });
    // Building the dialog does not ask for the connection.
    EXPECT_EQ(asked, 0);
    try {
        dialog.Open(QStringLiteral("Select 1 X From DUAL"), 1, 1, 1, pgWordSearch, QString());
        // Reached only if Open returns without throwing.
        ADD_FAILURE() << "no error";
    } catch (const mirvo::db::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Conexão com o banco de dados fechada."));
    }
    // Open asked for the connection exactly once, and the error reached the caller unchanged.
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
