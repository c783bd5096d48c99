/*
 * Checks how Dialect::prepare rewrites the suite's SQL for each engine and reports the parameters
 * it found. A parameterised suite pairs one suite statement with the exact SQLite and PostgreSQL
 * texts expected. On SQLite, dotted names fold into double-underscored upper-case names. On
 * PostgreSQL, the schema is kept in lower case. On both, USER and SYSDATE become MIRVO_ calls and
 * :name parameters become ?. The plain tests cover the occurrence and name lists, Oracle's own
 * rewrites, NVL, and a doubled quote inside a literal.
 */
#include "database/Dialect.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using mirvo::db::Dialect;
using mirvo::db::Engine;

namespace {

// One suite statement with the text each of the two other engines must receive; Oracle output is
// checked separately below.
struct TranslationCase
{
    const char* suiteSql;
    const char* sqlite;
    const char* postgres;
};

class DialectTranslation : public testing::TestWithParam<TranslationCase>
{
};

TEST_P(DialectTranslation, TranslatesTheSuitesTokens)
{
    const TranslationCase& c = GetParam();
    // Each engine gets its own Dialect over the same suite text, so one case checks both
    // translations independently.
    EXPECT_EQ(Dialect(Engine::SQLite).prepare(QString::fromUtf8(c.suiteSql)).sql,
              QString::fromUtf8(c.sqlite));
    EXPECT_EQ(Dialect(Engine::PostgreSQL).prepare(QString::fromUtf8(c.suiteSql)).sql,
              QString::fromUtf8(c.postgres));
}

// A package routine named without parentheses gains (). On PostgreSQL, package and routine join
// with __ under the kept schema, so MIRVO.PKG_MIRVO.Get_Empresa becomes
// mirvo.pkg_mirvo__get_empresa(). A .NEXTVAL suffix turns into NEXTVAL('<translated name>'). A
// table-qualified column keeps its column part as written.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialectTranslation,
    testing::Values(
        TranslationCase{"SELECT R.CRACHA FROM MIRVO_PEC.REGISTRO_ABATE R",
                        "SELECT R.CRACHA FROM MIRVO_PEC__REGISTRO_ABATE R",
                        "SELECT R.CRACHA FROM mirvo_pec.registro_abate R"},
        TranslationCase{"select user \"USER\" from dual", "select MIRVO_USER() \"USER\" from dual",
                        "select MIRVO_USER() \"USER\" from dual"},
        TranslationCase{"SELECT SYSDATE \"Data\" FROM DUAL", "SELECT MIRVO_SYSDATE() \"Data\" FROM DUAL",
                        "SELECT MIRVO_SYSDATE() \"Data\" FROM DUAL"},
        TranslationCase{"select MIRVO.PKG_MIRVO.Get_Empresa EMPRESA from dual",
                        "select MIRVO__PKG_MIRVO__GET_EMPRESA() EMPRESA from dual",
                        "select mirvo.pkg_mirvo__get_empresa() EMPRESA from dual"},
        TranslationCase{"VALUES (MIRVO_PEC.SQ_HISTORICO_ANOMALIA.NEXTVAL, 1)",
                        "VALUES (NEXTVAL('MIRVO_PEC__SQ_HISTORICO_ANOMALIA'), 1)",
                        "VALUES (NEXTVAL('mirvo_pec.sq_historico_anomalia'), 1)"},
        TranslationCase{"mirvo_pec.pkg_historico_anomalia.procedencia_rebaixada_camara( e.id_camara, :d, :b)",
                        "MIRVO_PEC__PKG_HISTORICO_ANOMALIA__PROCEDENCIA_REBAIXADA_CAMARA( e.id_camara, ?, ?)",
                        "mirvo_pec.pkg_historico_anomalia__procedencia_rebaixada_camara( e.id_camara, ?, ?)"},
        // Literals, quoted names, comments and column names that look like keywords stay as they are.
        TranslationCase{
            "SELECT /*PRG# 7415*/ 'SYSDATE :X', r.user, \"SYSDATE\" FROM MIRVO.CONFIG_MIRVO -- :Y",
            "SELECT /*PRG# 7415*/ 'SYSDATE :X', r.user, \"SYSDATE\" FROM MIRVO__CONFIG_MIRVO -- :Y",
            "SELECT /*PRG# 7415*/ 'SYSDATE :X', r.user, \"SYSDATE\" FROM mirvo.config_mirvo -- :Y"},
        TranslationCase{"SELECT MIRVO_PEC.REGISTRO_ABATE.CRACHA FROM MIRVO_PEC.REGISTRO_ABATE",
                        "SELECT MIRVO_PEC__REGISTRO_ABATE.CRACHA FROM MIRVO_PEC__REGISTRO_ABATE",
                        "SELECT mirvo_pec.registro_abate.CRACHA FROM mirvo_pec.registro_abate"}));

// occurrences has one entry per placeholder in text order, for positional binding. names lists
// each name once, in first-seen order. Names are upper-cased, so :banda counts as BANDA, and :1 is
// a name too. The :: cast and the colon inside 'a:b' are not parameters.
TEST(DialectParameters, ListsEveryOccurrenceAndEachNameOnce)
{
    const auto text =
        Dialect(Engine::PostgreSQL)
            .prepare(QStringLiteral("WHERE ( :BANDA = 'A' ) OR ( :banda = 'B' ) AND x = :Cracha AND "
                                    "y = :1 AND z::text = 'a:b' AND w = :BANDA"));
    EXPECT_EQ(text.occurrences,
              (QStringList{QStringLiteral("BANDA"), QStringLiteral("BANDA"), QStringLiteral("CRACHA"),
                           QStringLiteral("1"), QStringLiteral("BANDA")}));
    EXPECT_EQ(text.names,
              (QStringList{QStringLiteral("BANDA"), QStringLiteral("CRACHA"), QStringLiteral("1")}));
    EXPECT_EQ(
        text.sql,
        QStringLiteral("WHERE ( ? = 'A' ) OR ( ? = 'B' ) AND x = ? AND y = ? AND z::text = 'a:b' AND w = ?"));
}

// On Oracle, SYSDATE, the package call and the dotted table name pass through untouched; only :A
// becomes ?.
TEST(DialectParameters, OracleKeepsTheSuitesTextButForPlaceholders)
{
    const auto text = Dialect(Engine::Oracle)
                          .prepare(QStringLiteral(
                              "SELECT SYSDATE, MIRVO.PKG_MIRVO.Get_Empresa FROM MIRVO.DUAL WHERE A = :A"));
    EXPECT_EQ(text.sql,
              QStringLiteral("SELECT SYSDATE, MIRVO.PKG_MIRVO.Get_Empresa FROM MIRVO.DUAL WHERE A = ?"));
}

// On Oracle, MIRVO_ADD_DAYS(d, n) becomes (d + ( n)), keeping the space after the comma, whatever
// the call's case. Parentheses nested in an argument, as in NVL(:D, SYSDATE), do not end it. A
// qualified column of that name and a literal are left alone. SQLite keeps the call and only
// rewrites SYSDATE inside it.
TEST(DialectParameters, OracleAddsDaysWithDateArithmetic)
{
    const auto text =
        Dialect(Engine::Oracle)
            .prepare(QStringLiteral("SELECT MIRVO_ADD_DAYS(TRUNC(SYSDATE), -1), "
                                    "mirvo_add_days(NVL(:D, SYSDATE), ROUND(:N, 0) - 1) "
                                    "FROM DUAL WHERE X.MIRVO_ADD_DAYS = 'MIRVO_ADD_DAYS(a, b)'"));
    EXPECT_EQ(text.sql,
              QStringLiteral("SELECT (TRUNC(SYSDATE) + ( -1)), (NVL(?, SYSDATE) + ( ROUND(?, 0) - 1)) "
                             "FROM DUAL WHERE X.MIRVO_ADD_DAYS = 'MIRVO_ADD_DAYS(a, b)'"));
    EXPECT_EQ(text.occurrences, (QStringList{QStringLiteral("D"), QStringLiteral("N")}));
    EXPECT_EQ(Dialect(Engine::SQLite).prepare(QStringLiteral("SELECT MIRVO_ADD_DAYS(SYSDATE, 1)")).sql,
              QStringLiteral("SELECT MIRVO_ADD_DAYS(MIRVO_SYSDATE(), 1)"));
}

// SQLite gets IFNULL only where NVL is a call, even with a space before the parenthesis. A
// qualified or bare NVL column and the literal stay as written, and PostgreSQL receives the text
// unchanged.
TEST(DialectParameters, NvlIsTheEmbeddedEnginesOwnIfnull)
{
    const QString suite = QStringLiteral("SELECT NVL(A, 0), nvl (B, 'x'), X.NVL, 'NVL(C, 1)' FROM T "
                                         "WHERE NVL(D, 0) = 0");
    EXPECT_EQ(Dialect(Engine::SQLite).prepare(suite).sql,
              QStringLiteral("SELECT IFNULL(A, 0), IFNULL (B, 'x'), X.NVL, 'NVL(C, 1)' FROM T "
                             "WHERE IFNULL(D, 0) = 0"));
    EXPECT_EQ(Dialect(Engine::PostgreSQL).prepare(suite).sql, suite);
    EXPECT_EQ(Dialect(Engine::SQLite).prepare(QStringLiteral("SELECT NVL FROM T")).sql,
              QStringLiteral("SELECT NVL FROM T"));
}

// The doubled quote keeps :NOT inside the literal, so YES is the only name.
TEST(DialectParameters, QuotedQuoteDoesNotEndTheLiteral)
{
    const auto text =
        Dialect(Engine::SQLite).prepare(QStringLiteral("SELECT 'it''s :NOT' FROM DUAL WHERE a = :YES"));
    EXPECT_EQ(text.names, QStringList{QStringLiteral("YES")});
}

} // namespace
