/*
 * Checks the SQL helpers behind the search dialog without any database: the operator list and the
 * fragment and bound value each operator yields, the WHERE line built for a column and case
 * option, name quoting, and the replacement of the condition and sort lines that follow their
 * marker lines.
 */
#include "ui/PesquisaSql.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace mirvo::ui;

namespace {

TEST(PesquisaSql, PredicadoBindsTheValueForEveryOperator)
{
    struct Case
    {
        const char* operador;
        const char* texto;
        const char* valor;
    };
    const Case cases[] = {
        {"Iniciado", "LIKE :PESQUISA", "BOI%"},
        {"Finalizado", "LIKE :PESQUISA", "%BOI"},
        {"Contendo", "LIKE :PESQUISA", "%BOI%"},
        {"=", "= :PESQUISA", "BOI"},
        {"<", "< :PESQUISA", "BOI"},
        {"<=", "<= :PESQUISA", "BOI"},
        {">", "> :PESQUISA", "BOI"},
        {">=", ">= :PESQUISA", "BOI"},
        {"<>", "<> :PESQUISA", "BOI"},
    };
    // There are exactly nine operators, listed in the same order as the cases.
    ASSERT_EQ(operadoresPesquisa().size(), static_cast<qsizetype>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.operador);
        EXPECT_EQ(operadoresPesquisa().at(static_cast<qsizetype>(i)), QString::fromUtf8(c.operador));
        // Predicado only adds % for the LIKE operators; comparison operators bind the text
        // unchanged.
        const Comparacao comparacao = Predicado(QString::fromUtf8(c.operador), QStringLiteral("BOI"));
        EXPECT_EQ(comparacao.texto, QString::fromUtf8(c.texto));
        EXPECT_EQ(comparacao.valor, QString::fromUtf8(c.valor));
    }
}

TEST(PesquisaSql, ConditionLineByCaseOption)
{
    struct Case
    {
        CaixaPesquisa caixa;
        const char* operador;
        const char* linha;
        const char* valor;
    };
    // Traced: " boI " with Minusculas and Iniciado is lower-cased to " boi ", trimmed to "boi" and
    // bound as "boi%" against Lower("NOME").
    const Case cases[] = {
        {CaixaPesquisa::Maiusculas, "Contendo", "WHERE Upper(\"NOME\") LIKE :PESQUISA", "%BOI%"},
        {CaixaPesquisa::Minusculas, "Iniciado", "WHERE Lower(\"NOME\") LIKE :PESQUISA", "boi%"},
        {CaixaPesquisa::Identico, "Finalizado", "WHERE \"NOME\" LIKE :PESQUISA", "%boI"},
        {CaixaPesquisa::Identico, "<>", "WHERE \"NOME\" <> :PESQUISA", "boI"},
        {CaixaPesquisa::Maiusculas, ">=", "WHERE Upper(\"NOME\") >= :PESQUISA", "BOI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.linha);
        // The typed text is trimmed after the case change; blanks never reach the pattern.
        const CondicaoPesquisa condicao = condicaoPesquisa(
            QStringLiteral("NOME"), c.caixa, QString::fromUtf8(c.operador), QStringLiteral(" boI "));
        EXPECT_EQ(condicao.linha, QString::fromUtf8(c.linha));
        EXPECT_EQ(condicao.valor, QString::fromUtf8(c.valor));
    }
}

TEST(PesquisaSql, OperatorTextNeverEntersTheStatement)
{
    // The quotes stay inside the bound value, and the condition line is the same as for any other
    // text.
    const CondicaoPesquisa condicao =
        condicaoPesquisa(QStringLiteral("NOME"), CaixaPesquisa::Identico, QStringLiteral("Contendo"),
                         QStringLiteral("x' OR '1'='1"));
    EXPECT_EQ(condicao.linha, QStringLiteral("WHERE \"NOME\" LIKE :PESQUISA"));
    EXPECT_EQ(condicao.valor, QStringLiteral("%x' OR '1'='1%"));
}

TEST(PesquisaSql, QuotedNamesDoubleInnerQuotes)
{
    EXPECT_EQ(nomeEntreAspas(QStringLiteral("Código")), QStringLiteral("\"Código\""));
    // An inner quote is doubled: A"B becomes "A""B".
    EXPECT_EQ(nomeEntreAspas(QStringLiteral("A\"B")), QStringLiteral("\"A\"\"B\""));
}

TEST(PesquisaSql, ConditionAndSortLinesKeepTheirMarkers)
{
    QStringList linhas{QStringLiteral("SELECT * FROM ("), QStringLiteral("SELECT 1 X FROM DUAL"),
                       QStringLiteral(") T"), kClausulaWhere, kClausulaOrderBy};
    // Each call writes its line right after its own marker. Calling it again replaces that line,
    // so the final list holds one condition line and one sort line.
    trocaOrdem(linhas, QStringLiteral("ORDER BY \"X\""));
    trocaCondicao(linhas, QStringLiteral("WHERE \"X\" = :PESQUISA"));
    trocaCondicao(linhas, QStringLiteral("WHERE \"X\" <> :PESQUISA"));
    trocaOrdem(linhas, QStringLiteral("ORDER BY \"X\""));
    EXPECT_EQ(linhas,
              (QStringList{QStringLiteral("SELECT * FROM ("), QStringLiteral("SELECT 1 X FROM DUAL"),
                           QStringLiteral(") T"), kClausulaWhere, QStringLiteral("WHERE \"X\" <> :PESQUISA"),
                           kClausulaOrderBy, QStringLiteral("ORDER BY \"X\"")}));
    // An empty condition removes the condition line, leaving the ORDER BY marker directly after
    // the WHERE marker.
    trocaCondicao(linhas, QString());
    EXPECT_EQ(linhas.indexOf(kClausulaWhere) + 1, linhas.indexOf(kClausulaOrderBy));
}

} // namespace
