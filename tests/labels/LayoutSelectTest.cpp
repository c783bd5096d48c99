/*
 * Tests LayoutSelect, which turns the field rows of an export layout into a SELECT list, padding
 * each field to its width with RPAD and giving it an alias from its record order. The fixture
 * builds each field row as a one-row statement on a scratch SQLite database and passes it to
 * MontaCampoSQL together with a fixed list of source columns. The tests then compare sql(),
 * gruposImpressao() and selectImpressao() with the text they expect. Cases cover constants,
 * formatted numbers and dates, quoted column names, a column type that cannot be shown, and the
 * checks on widths, orders and column names.
 */
#include "labels/LayoutSelect.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "support/ScratchDatabase.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using mirvo::db::Column;
using mirvo::db::FieldType;
using mirvo::db::SqlStatement;
using mirvo::labels::LayoutSelect;

namespace {

// A row shaped like the layout's fields statement.
struct Campo
{
    // Spliced into the statement text instead of being bound, so a test can pass a number, a
    // quoted text or NULL and control the SQL type.
    QString ordemRegistro; // SQL expression
    QString tipo;
    QString formato;
    // Spliced in the same way as the order, which is what lets the width tests use texts,
    // fractions and NULL.
    QString tamanho; // SQL expression
    QString conteudo;
};

class LayoutSelectSql : public testing::Test
{
protected:
    // Each call adds at most one field to select, which keeps every field from earlier calls. NOME
    // is always 'CAMPO', the name the error messages quote. If the statement returns no row,
    // ASSERT_TRUE leaves monta before MontaCampoSQL runs.
    void monta(const Campo& c)
    {
        SqlStatement campos(
            *connection, QStringLiteral("SELECT %1 ORDEM_REGISTRO, :TIPO TIPO, :FORMATO FORMATO, %2 TAMANHO, "
                                        ":CONTEUDO CONTEUDO, 'CAMPO' NOME")
                             .arg(c.ordemRegistro, c.tamanho));
        campos.setParameter(QStringLiteral("TIPO"), c.tipo);
        campos.setParameter(QStringLiteral("FORMATO"), c.formato);
        campos.setParameter(QStringLiteral("CONTEUDO"), c.conteudo);
        campos.execute();
        ASSERT_TRUE(campos.next());
        select.MontaCampoSQL(campos, fonte);
    }

    // Returns the message of the mirvo::Error raised while the field is added, or "(no error)". A
    // field that fails adds nothing, as the last test shows.
    QString erro(const Campo& c)
    {
        try {
            monta(c);
        } catch (const mirvo::Error& e) {
            return e.message();
        }
        return QStringLiteral("(no error)");
    }

    // This fixture is bound to SQLite and is not run once per engine.
    mirvo::test::ScratchDatabase scratch{mirvo::test::TestEngine::SQLite};
    std::unique_ptr<mirvo::db::Connection> connection = scratch.connect();
    // Engine names as PostgreSQL reports unquoted names (lower case) where they differ.
    const std::vector<Column> fonte{{"PESO", FieldType::Float, "peso"},
                                    {"SEQUENCIA", FieldType::Integer, "sequencia"},
                                    {"DATA_ABATE", FieldType::DateTime, "data_abate"},
                                    {"CRACHA", FieldType::String, "cracha"},
                                    {"Nome\"Citado", FieldType::String, "Nome\"Citado"},
                                    {"BINARIO", FieldType::Other, "binario"}};
    // Shared by every monta call in a test, so fields accumulate in the order they are added.
    LayoutSelect select;
};

TEST_F(LayoutSelectSql, EachFieldTypeHasItsExpressionAndTheRecordsAlias)
{
    // Expected: a constant is quoted with its apostrophe doubled; "peso" in lower case still finds
    // PESO; numbers go through TRIM(TO_CHAR) with a comma as decimal separator; BINARIO (type
    // Other) adds nothing; a date uses TO_CHAR without TRIM; types other than V and C output the
    // column as it is; a quote inside a name is doubled.
    monta({"1", "V", "", "8", "D'AGUA"});
    monta({"1", "C", "9G990D00", "10", "peso"});
    monta({"1", "V", "", "3", " KG"});
    monta({"2", "C", "0000", "4", "SEQUENCIA"});
    monta({"2", "C", "", "9", "BINARIO"});
    monta({"2", "C", "DD/MM/YYYY", "10", "DATA_ABATE"});
    monta({"3", "X", "", "5", "Nome\"Citado"});
    monta({"3", "", "", "6", "CRACHA"});

    EXPECT_EQ(select.sql(),
              QStringLiteral(
                  "SELECT RPAD('D''AGUA', 8) AS X1, "
                  "RPAD(TRIM(TO_CHAR(\"peso\", '9G990D00', 'NLS_NUMERIC_CHARACTERS='',.''')), 10) AS X1, "
                  "\rRPAD(' KG', 3) AS X1, "
                  "RPAD(TRIM(TO_CHAR(\"sequencia\", '0000', 'NLS_NUMERIC_CHARACTERS='',.''')), 4) AS X2, "
                  "RPAD(TO_CHAR(\"data_abate\", 'DD/MM/YYYY'), 10) AS X2, "
                  "RPAD(\"Nome\"\"Citado\", 5) AS X3, "
                  "RPAD(\"cracha\", 6) AS X3"));
    // Holds one alias per column actually emitted: 7 entries for 8 fields, because BINARIO was
    // dropped.
    EXPECT_EQ(select.gruposImpressao(), (std::vector<QString>{"X1", "X1", "X1", "X2", "X2", "X3", "X3"}));
    // The source query becomes the derived table T, added after three spaces.
    EXPECT_EQ(select.selectImpressao(QStringLiteral("SELECT 1 ORIGEM")),
              select.sql() + QStringLiteral("   FROM (SELECT 1 ORIGEM) T"));
}

// The only field has a type that cannot be shown, so nothing is kept, yet the final query is still
// valid and has a single NULL column named LINHA.
TEST_F(LayoutSelectSql, ALayoutWithoutFieldsSelectsOneEmptyColumn)
{
    monta({"1", "C", "", "4", "BINARIO"});
    EXPECT_TRUE(select.isEmpty());
    EXPECT_EQ(select.selectImpressao(QStringLiteral("SELECT 1 ORIGEM")),
              QStringLiteral("SELECT NULL LINHA FROM (SELECT 1 ORIGEM) T"));
    EXPECT_EQ(select.gruposImpressao(), std::vector<QString>{"LINHA"});
}

// A width or order that is not a whole number is refused before it reaches the SQL. The quoted
// message shows the value as read: 10.5 as "10,5", NULL as empty, and the injected text as it
// stands.
TEST_F(LayoutSelectSql, WidthsAndOrdersMustBeWholeNumbersAndColumnsMustExist)
{
    EXPECT_EQ(erro({"1", "V", "", "'10) AS X1, (SELECT 1'", "X"}),
              QStringLiteral("O tamanho (10) AS X1, (SELECT 1) do campo CAMPO não é um número inteiro."));
    EXPECT_EQ(erro({"1", "V", "", "10.5", "X"}),
              QStringLiteral("O tamanho (10,5) do campo CAMPO não é um número inteiro."));
    EXPECT_EQ(erro({"1", "V", "", "NULL", "X"}),
              QStringLiteral("O tamanho () do campo CAMPO não é um número inteiro."));
    EXPECT_EQ(erro({"'1 X'", "V", "", "10", "X"}),
              QStringLiteral("A ordem (1 X) do registro do campo CAMPO não é um número inteiro."));
    EXPECT_EQ(erro({"1", "C", "", "10", "NAO_HA"}), QStringLiteral("Campo NAO_HA não encontrado"));
    // None of the refused fields left anything behind.
    EXPECT_TRUE(select.isEmpty());

    // ' 12 ' is accepted as 12 and 4.0 as 4, as the expected SQL shows.
    monta({"1", "V", "", "' 12 '", "X"});
    monta({"1", "V", "", "4.0", "Y"});
    EXPECT_EQ(select.sql(), QStringLiteral("SELECT RPAD('X', 12) AS X1, \rRPAD('Y', 4) AS X1"));
}

} // namespace
