// Whether a database is fit for the station: a fresh one is, one damaged on purpose is not, and the check
// names what is wrong without changing anything.
#include "database/SchemaCheck.h"
#include "database/Errors.h"
#include "database/Migrations.h"
#include "database/SchemaCatalogue.h"
#include "database/SchemaUpgrade.h"
#include "database/SqlStatement.h"
#include "database/StationGrants.h"
#include "support/ScratchDatabase.h"
#include "support/ScratchRole.h"

#include "support/QtPrinters.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <optional>

using namespace mirvo;
using db::schema::CheckReport;
using db::schema::CheckSection;
using mirvo::test::ScratchDatabase;
using mirvo::test::ScratchRole;
using mirvo::test::TestEngine;

namespace {

// Linear search by exact title. Returns nullptr when the report has no such section.
const CheckSection* section(const CheckReport& report, const QString& title)
{
    for (const CheckSection& s : report.sections)
        if (s.title == title)
            return &s;
    return nullptr;
}

// Runs SQL through a bare QSqlQuery, outside Connection::execute, to damage objects directly. A
// failed ASSERT_TRUE returns only from this helper, so the calling test goes on.
void raw(db::Connection& c, const QString& sql)
{
    QSqlQuery q(c.database());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
}

// Gives each engine a database built by schema::initialize. On PostgreSQL it also gives a scratch
// role with the station's grants, so the role section has something to check.
class SchemaCheck : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        // The role is created before the database, so it exists when grantStation runs after
        // initialize.
        if (GetParam() == TestEngine::PostgreSQL)
            role_.emplace(QStringLiteral("check"));
        database_.emplace(GetParam());
        connection_ = database_->connect();
        db::schema::initialize(*connection_);
        if (role_)
            db::grants::grantStation(*connection_, role_->name(), QStringLiteral("senha-da-estacao"));
    }

    // On SQLite there is no scratch role, so the check is given the default station role name.
    QString role() const { return role_ ? role_->name() : db::grants::defaultStationRole(); }

    std::optional<ScratchRole> role_; // outlives the database it holds rights in
    std::optional<ScratchDatabase> database_;
    std::unique_ptr<db::Connection> connection_;
};

TEST_P(SchemaCheck, AFreshDatabaseIsFitAndTheCheckChangesNothing)
{
    // The catalogue is taken before the check, so the comparison below can show that checkDatabase
    // left no object behind.
    const db::schema::Catalogue before = db::schema::readCatalogue(*connection_);
    const CheckReport report = db::schema::checkDatabase(*connection_, role());
    EXPECT_TRUE(report.fit()) << report.text().toStdString();
    QStringList titles;
    for (const CheckSection& s : report.sections) {
        titles << s.title;
        EXPECT_TRUE(s.ok) << s.title.toStdString();
    }
    // The five sections, in this order, are what a fit database reports. Every one of them must be
    // ok.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Versão do esquema"), QStringLiteral("Objetos do esquema"),
                                   QStringLiteral("Funções de compatibilidade"), QStringLiteral("Gatilhos"),
                                   QStringLiteral("Papel da estação")}));
    EXPECT_EQ(section(report, QStringLiteral("Versão do esquema"))->summary,
              QStringLiteral("%1 (a desta versão: %1)").arg(db::schema::latestVersion()));
    EXPECT_EQ(section(report, QStringLiteral("Funções de compatibilidade"))->summary,
              QStringLiteral("10 de 10 respostas certas"));
    EXPECT_TRUE(report.text().endsWith(QStringLiteral("\nBanco apto para a Classificação Final.\n")));
    if (GetParam() == TestEngine::SQLite)
        EXPECT_EQ(section(report, QStringLiteral("Papel da estação"))->summary,
                  QStringLiteral("não se aplica ao SQLite (a estação usa o arquivo do banco)"));
    else
        EXPECT_EQ(section(report, QStringLiteral("Papel da estação"))->summary,
                  QStringLiteral("%1 tem exatamente os direitos da estação:").arg(role()));

    // The trigger probe was rolled back.
    EXPECT_TRUE(db::schema::compareCatalogues(before, db::schema::readCatalogue(*connection_), true).empty());
    // These tables are where the trigger probe writes. Zero rows after the check means the probe's
    // writes went with its rollback.
    for (const char* table :
         {"MIRVO_FIS.EMPRESA", "MIRVO_PEC.REGISTRO_ABATE", "MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR"}) {
        db::SqlStatement count(*connection_,
                               QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
        EXPECT_EQ(count.scalar().value_or(-1).toInt(), 0) << table;
    }
}

TEST_P(SchemaCheck, NamesWhatMakesADatabaseUnfit)
{
    const bool sqlite = GetParam() == TestEngine::SQLite;
    // Four damages at once: an extra table, a dropped index, a dropped trigger and a broken
    // compatibility function.
    connection_->execute(QStringLiteral("CREATE TABLE MIRVO.RASCUNHO (ID INTEGER)"));
    // SQLite names the index without a schema. PostgreSQL qualifies it with mirvo_pec.
    raw(*connection_, sqlite ? QStringLiteral("DROP INDEX IX_REGISTRO_ABATE_LOTE")
                             : QStringLiteral("DROP INDEX mirvo_pec.ix_registro_abate_lote"));
    raw(*connection_,
        sqlite ? QStringLiteral("DROP TRIGGER TG_REGISTRO_ABATE_CLASSIF_A")
               : QStringLiteral("DROP TRIGGER tg_registro_abate_classificacao ON mirvo_pec.registro_abate"));
    // A compatibility function that answers wrong (PostgreSQL), or none at all (SQLite loses DUAL).
    raw(*connection_,
        sqlite ? QStringLiteral("DROP TABLE DUAL")
               : QStringLiteral("CREATE OR REPLACE FUNCTION mirvo_compat.nvl(text, text) RETURNS text "
                                "LANGUAGE sql IMMUTABLE AS $f$ SELECT upper(COALESCE($1, $2)) $f$"));

    const CheckReport report = db::schema::checkDatabase(*connection_, role());
    EXPECT_FALSE(report.fit());
    EXPECT_TRUE(report.text().endsWith(QStringLiteral("\nBanco NÃO apto para a Classificação Final.\n")));
    EXPECT_TRUE(section(report, QStringLiteral("Versão do esquema"))->ok);

    const CheckSection* objects = section(report, QStringLiteral("Objetos do esquema"));
    EXPECT_FALSE(objects->ok);
    // Four differences: the extra table counts twice, as the table and as its column, plus the
    // missing index and the missing trigger.
    EXPECT_EQ(objects->summary, QStringLiteral("4 diferença(s) do esquema desta versão"));
    EXPECT_EQ(
        objects->details,
        (QStringList{
            sqlite ? QStringLiteral("falta: gatilho tg_registro_abate_classif_a em mirvo_pec.registro_abate")
                   : QStringLiteral("falta: gatilho tg_registro_abate_classificacao em "
                                    "mirvo_pec.registro_abate"),
            QStringLiteral(
                "falta: índice ix_registro_abate_lote em mirvo_pec.registro_abate (id_lote_abate)"),
            QStringLiteral("sobra: coluna mirvo.rascunho.id"),
            QStringLiteral("sobra: tabela mirvo.rascunho")}));

    const CheckSection* probes = section(report, QStringLiteral("Funções de compatibilidade"));
    EXPECT_FALSE(probes->ok);
    // With DUAL gone on SQLite, every one of the ten probes fails to run. On PostgreSQL only the
    // NVL probe answers wrong, with "X" from upper().
    if (sqlite) {
        EXPECT_EQ(probes->summary, QStringLiteral("0 de 10 respostas certas"));
        ASSERT_EQ(probes->details.size(), 10);
        EXPECT_TRUE(probes->details.at(0).startsWith(QStringLiteral("NVL(NULL, 'x') falhou: ")));
    } else {
        EXPECT_EQ(probes->summary, QStringLiteral("9 de 10 respostas certas"));
        EXPECT_EQ(probes->details, QStringList{QStringLiteral("NVL(NULL, 'x') deu \"X\" em vez de \"x\"")});
    }

    const CheckSection* triggers = section(report, QStringLiteral("Gatilhos"));
    EXPECT_FALSE(triggers->ok);
    QStringList faults{
        QStringLiteral("classificar a banda A não preencheu DATA_CLASSIFICACAO"),
        QStringLiteral("classificar a banda A não preencheu USUARIO_CLASSIFICACAO com o usuário da sessão"),
        QStringLiteral("classificar a banda A não guardou o estado anterior")};
    // On PostgreSQL one trigger serves both bands, so dropping it also loses band B's saved state.
    // SQLite drops only band A's trigger.
    if (!sqlite)
        faults << QStringLiteral("classificar a banda B não guardou o estado anterior");
    EXPECT_EQ(triggers->details, faults);
}

TEST_P(SchemaCheck, ADatabaseWithoutTheSchemaStopsAtTheVersion)
{
    // A database without the suite's schema: the check reports version 0 and stops after its first
    // section.
    ScratchDatabase empty(GetParam());
    auto c = empty.connect();
    const CheckReport report = db::schema::checkDatabase(*c, role());
    EXPECT_FALSE(report.fit());
    ASSERT_EQ(report.sections.size(), 1);
    EXPECT_EQ(
        report.text(),
        QStringLiteral("[FALHA] Versão do esquema: 0 (a desta versão: %1) — o banco não tem o esquema da "
                       "Classificação Final\nBanco NÃO apto para a Classificação Final.\n")
            .arg(db::schema::latestVersion()));
}

// Runs each SchemaCheck test once per engine the build supports.
MIRVO_INSTANTIATE_FOR_ENGINES(SchemaCheck);

} // namespace
