/*
 * Checks the TF_PesquisaGlobal7Report search dialog against the fixture's six layout rows, one of
 * them inactive. Each test fills parametrosPesquisa, queues its operator steps with whileOpen and
 * calls Open, which runs the modal loop and returns the chosen values as texts, or nothing when
 * cancelled. expectReset checks that the parameters are back at their defaults after Open, whether
 * the dialog confirmed, was cancelled or threw.
 */
#include "ui/PesquisaGlobal7Report.h"

#include "PesquisaFixture.h"
#include "database/Errors.h"
#include "host/ScriptedOperatorInteraction.h"
#include "support/QtPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using mirvo::test::PesquisaFixture;
using mirvo::ui::pgWordSearch;
using mirvo::ui::TF_PesquisaGlobal7Report;

namespace {

class PesquisaGlobal7ReportTest : public PesquisaFixture
{
protected:
    void SetUp() override
    {
        PesquisaFixture::SetUp();
        // Returning before the dialog is built keeps a skipped engine from reaching the database
        // connection.
        if (IsSkipped())
            return;
        dialog_ = std::make_unique<TF_PesquisaGlobal7Report>(*connection_);
    }
    void TearDown() override
    {
        dialog_.reset();
        PesquisaFixture::TearDown();
    }

    static QString allLayouts()
    {
        // Starts with a constant SEL column and has no ATIVO filter, so all six rows come back and
        // the grid has a selection column.
        return QStringLiteral("Select 0 SEL, ID_LAYOUT_EXP, DESCRICAO, ATIVO From MIRVO_VEN.LAYOUT_EXP");
    }

    void expectReset()
    {
        // Defaults after Open: single selection, no active-field name, result field 1, default
        // field 2, operator 3, word search and no SQL.
        const auto& p = dialog_->parametrosPesquisa;
        EXPECT_FALSE(p.utilizaMultiplasSelecao);
        EXPECT_TRUE(p.nomeCampoAtivo.isEmpty());
        EXPECT_EQ(p.ResultField.toInt(), 1);
        EXPECT_EQ(p.DefaultField.toInt(), 2);
        EXPECT_EQ(p.DefaultOperator.toInt(), 3);
        EXPECT_EQ(p.Style, pgWordSearch);
        EXPECT_TRUE(p.Sql.isEmpty());
    }

    std::unique_ptr<TF_PesquisaGlobal7Report> dialog_;
};

TEST_P(PesquisaGlobal7ReportTest, MarkedRowsAreReturnedAsTexts)
{
    dialog_->parametrosPesquisa.Sql = allLayouts();
    dialog_->parametrosPesquisa.utilizaMultiplasSelecao = true;
    dialog_->parametrosPesquisa.DefaultField = 3; // DESCRICAO
    bool selecaoVisible = false;
    bool selHidden = true;
    QStringList items;
    QString chosen;
    whileOpen(*dialog_, [&] {
        // Lets the search started on show finish before the grid is read.
        QTest::qWait(0); // the search that runs on show
        selecaoVisible = dialog_->pnlMultiplasSelecao->isVisible();
        selHidden = dialog_->Grid->isColumnHidden(0);
        for (int i = 0; i < dialog_->ComboBox1->count(); ++i)
            items.append(dialog_->ComboBox1->itemText(i));
        dialog_->Word_Search->setText(QStringLiteral("o"));
        // Garrote also has an "o" but is inactive, so five rows remain.
        dialog_->B_LocalizaClick(); // active ones with an "o": 1, 2, 3, 4, 6
        dialog_->btnSelecionarTodos->click();
        // Selecting all and then inverting leaves nothing marked, so the result below holds only
        // the row that the double click marks.
        dialog_->btnInverterSelecao->click(); // none
        dialog_->cdsMain().moveTo(3);
        chosen = dialog_->cdsMain().value(QStringLiteral("ID_LAYOUT_EXP")).toString();
        dialog_->GridDblClick(); // marks the fourth row and confirms
    });
    const std::optional<QStringList> result = dialog_->Open();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{chosen});
    EXPECT_FALSE(chosen.isEmpty());
    EXPECT_TRUE(selecaoVisible);
    EXPECT_FALSE(selHidden);
    // Only the ID and description are offered as search fields; SEL and ATIVO are not.
    EXPECT_EQ(items, (QStringList{QStringLiteral("ID_LAYOUT_EXP"), QStringLiteral("DESCRICAO")}));
    expectReset();
}

// An ATIVO column makes the dialog name it as the active field and show the panel with only Ativos
// ticked. linhasSql wraps the query as "SELECT T.* FROM (", the query, ") T ", then a situation
// line: "= 1" for Ativos, none when both are ticked, so six rows and an ORDER BY placeholder last,
// and "= 0" for Inativos, one row. Unticking both shows one information message and runs nothing.
TEST_P(PesquisaGlobal7ReportTest, ActivePanelAddsTheSituationLine)
{
    mirvo::host::ScriptedOperatorInteraction operador;
    mirvo::host::ScopedOperatorInteraction scoped(operador);
    dialog_->parametrosPesquisa.Sql =
        QStringLiteral("Select ID_LAYOUT_EXP, DESCRICAO, ATIVO From MIRVO_VEN.LAYOUT_EXP");
    QString nomeCampoAtivo;
    QStringList linesAtivos;
    QStringList linesInativos;
    int inativos = -1;
    QStringList linesAmbos;
    int ambos = -1;
    whileOpen(*dialog_, [&] {
        QTest::qWait(0);
        nomeCampoAtivo = dialog_->parametrosPesquisa.nomeCampoAtivo;
        EXPECT_TRUE(dialog_->pnlAtivo->isVisible());
        EXPECT_TRUE(dialog_->chkAtivos->isChecked());
        EXPECT_FALSE(dialog_->chkInativos->isChecked());
        linesAtivos = dialog_->linhasSql();
        dialog_->chkInativos->setChecked(true);
        linesAmbos = dialog_->linhasSql();
        ambos = dialog_->cdsMain().recordCount();
        dialog_->chkAtivos->setChecked(false); // started by a box: several or one hit, the dialog stays
        linesInativos = dialog_->linhasSql();
        inativos = dialog_->cdsMain().recordCount();
        const QStringList before = dialog_->linhasSql();
        dialog_->chkInativos->setChecked(false);
        EXPECT_EQ(dialog_->linhasSql(), before) << "nothing runs without a situation";
        EXPECT_TRUE(dialog_->isVisible());
        dialog_->B_Cancela->click();
    });
    // Cancelling returns no value.
    EXPECT_FALSE(dialog_->Open().has_value());
    EXPECT_EQ(nomeCampoAtivo, QStringLiteral("ATIVO"));
    EXPECT_EQ(linesAtivos.last(), QStringLiteral(" AND ATIVO = 1 "));
    EXPECT_EQ(linesAtivos.at(0), QStringLiteral("SELECT T.*  FROM ("));
    EXPECT_EQ(linesAtivos.at(2), QStringLiteral(") T "));
    EXPECT_EQ(linesAmbos.last(), QStringLiteral("/* Clausula ORDER BY */"));
    EXPECT_EQ(ambos, 6);
    EXPECT_EQ(linesInativos.last(), QStringLiteral(" AND ATIVO = 0 "));
    EXPECT_EQ(inativos, 1);
    EXPECT_EQ(operador.texts(),
              QStringList{QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !")});
    expectReset();
}

// The query finds only row 4, so the search on show confirms it and Open returns without any
// operator steps.
TEST_P(PesquisaGlobal7ReportTest, SingleHitOnShowConfirmsTheCurrentRow)
{
    dialog_->parametrosPesquisa.Sql =
        QStringLiteral("Select ID_LAYOUT_EXP, DESCRICAO From MIRVO_VEN.LAYOUT_EXP Where ID_LAYOUT_EXP = 4");
    const std::optional<QStringList> result = dialog_->Open();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{QStringLiteral("4")});
}

// An unknown table makes Open throw DatabaseError, and the parameters are reset even so.
TEST_P(PesquisaGlobal7ReportTest, FailureInsideOpenResetsTheParameters)
{
    dialog_->parametrosPesquisa.Sql = QStringLiteral("Select X From MIRVO_VEN.NAO_EXISTE");
    dialog_->parametrosPesquisa.utilizaMultiplasSelecao = true;
    EXPECT_THROW(dialog_->Open(), mirvo::db::DatabaseError);
    expectReset();
}

MIRVO_INSTANTIATE_FOR_ENGINES(PesquisaGlobal7ReportTest);

} // namespace
