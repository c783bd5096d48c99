#include "database/DatabaseLogin.h"
#include "database/DemoPlant.h"
#include "database/Migrations.h"
#include "database/SqlStatement.h"

#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"

#include <gtest/gtest.h>

using mirvo::db::SqlStatement;
using mirvo::test::ScratchDatabase;
using mirvo::test::TestEngine;
namespace schema = mirvo::db::schema;

namespace {

class DatabaseUsers : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        database_ = std::make_unique<ScratchDatabase>(GetParam(), ScratchDatabase::Contents::Migrated);
        c_ = database_->connect();
    }

    qlonglong count(const QString& sql)
    {
        SqlStatement q(*c_, sql);
        return q.scalar().value_or(-1).toLongLong();
    }

    std::unique_ptr<ScratchDatabase> database_;
    std::unique_ptr<mirvo::db::Connection> c_;
};

TEST_P(DatabaseUsers, VersionTwoAndLaterApplyOnAVersionOneDatabaseAndAgainAreANoOp)
{
    ASSERT_GE(schema::latestVersion(), 2);
    // Back to what version 1 left: no users table, no record of version 2 or later.
    c_->execute(QStringLiteral("DROP TABLE MIRVO.USUARIO_BANCO"));
    c_->execute(QStringLiteral("DROP TABLE MIRVO_MAT.INTEGRACAO_PENDENTE"));
    const QString pendingSequence =
        c_->dialect().objectName(QStringLiteral("MIRVO_MAT"), QStringLiteral("SQ_INTEGRACAO_PENDENTE"));
    c_->execute(c_->engine() == mirvo::db::Engine::PostgreSQL
                    ? QStringLiteral("DROP SEQUENCE %1").arg(pendingSequence)
                    : QStringLiteral("DELETE FROM MIRVO_SEQUENCIAS WHERE NOME = '%1'").arg(pendingSequence));
    c_->execute(QStringLiteral("DELETE FROM MIRVO.VERSAO_ESQUEMA_CLASSIF_FINAL WHERE VERSAO >= 2"));
    ASSERT_EQ(schema::installedVersion(*c_), 1);

    schema::migrate(*c_);
    EXPECT_EQ(schema::installedVersion(*c_), schema::latestVersion());
    mirvo::db::setDatabaseUser(*c_, QStringLiteral("OPERADOR"), QStringLiteral("segredo"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MIRVO.USUARIO_BANCO")), 1);

    schema::migrate(*c_);
    EXPECT_EQ(schema::installedVersion(*c_), schema::latestVersion());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MIRVO.VERSAO_ESQUEMA_CLASSIF_FINAL")),
              schema::latestVersion());
    EXPECT_TRUE(mirvo::db::verifyDatabaseUser(*c_, QStringLiteral("OPERADOR"), QStringLiteral("segredo")));
}

TEST_P(DatabaseUsers, OnlyASaltedHashIsStoredAndOnlyTheRightPasswordOfAnActiveUserMatches)
{
    mirvo::db::setDatabaseUser(*c_, QStringLiteral("OPERADOR"), QStringLiteral("segredo"));
    mirvo::db::setDatabaseUser(*c_, QStringLiteral("SUPERVISOR"), QStringLiteral("segredo"));
    mirvo::db::setDatabaseUser(*c_, QStringLiteral("DEMITIDO"), QStringLiteral("segredo"), false);
    SqlStatement hashes(*c_, QStringLiteral("SELECT SENHA_HASH FROM MIRVO.USUARIO_BANCO WHERE USUARIO IN "
                                            "('OPERADOR', 'SUPERVISOR')"));
    hashes.execute();
    QStringList stored;
    while (hashes.next())
        stored << hashes.value(0).toString();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_NE(stored[0], stored[1]); // salted
    for (const QString& hash : stored) {
        EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$"))) << hash.toStdString();
        EXPECT_FALSE(hash.contains(QStringLiteral("segredo")));
    }

    using mirvo::db::verifyDatabaseUser;
    EXPECT_TRUE(verifyDatabaseUser(*c_, QStringLiteral("OPERADOR"), QStringLiteral("segredo")));
    EXPECT_FALSE(verifyDatabaseUser(*c_, QStringLiteral("OPERADOR"), QStringLiteral("Segredo")));
    EXPECT_FALSE(verifyDatabaseUser(*c_, QStringLiteral("OPERADOR"), QString()));
    EXPECT_FALSE(verifyDatabaseUser(*c_, QStringLiteral("NINGUEM"), QStringLiteral("segredo")));
    EXPECT_FALSE(verifyDatabaseUser(*c_, QStringLiteral("DEMITIDO"), QStringLiteral("segredo")));

    // A new password replaces the old one.
    mirvo::db::setDatabaseUser(*c_, QStringLiteral("OPERADOR"), QStringLiteral("outra"));
    EXPECT_FALSE(verifyDatabaseUser(*c_, QStringLiteral("OPERADOR"), QStringLiteral("segredo")));
    EXPECT_TRUE(verifyDatabaseUser(*c_, QStringLiteral("OPERADOR"), QStringLiteral("outra")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MIRVO.USUARIO_BANCO")), 3);
}

TEST_P(DatabaseUsers, TheDemoPlantHasItsTwoLoginsWithThePasswordsOfItsKnobs)
{
    mirvo::db::demo::DemoPlantOptions options;
    options.todayRecords = 10;
    options.otherCompanyRecords = 0;
    options.supervisorPassword = QStringLiteral("chefe-1");
    options.operatorPassword = QStringLiteral("linha-2");
    mirvo::db::demo::buildDemoPlant(*c_, options);
    using mirvo::db::verifyDatabaseUser;
    EXPECT_TRUE(verifyDatabaseUser(*c_, QStringLiteral("SUPERVISOR"), QStringLiteral("chefe-1")));
    EXPECT_TRUE(verifyDatabaseUser(*c_, QStringLiteral("OPERADOR"), QStringLiteral("linha-2")));
    EXPECT_FALSE(verifyDatabaseUser(*c_, QStringLiteral("OPERADOR"), QStringLiteral("operador")));
    // Only the supervisor may type badges by hand.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MIRVO_RH.FUNCIONARIO WHERE USERNAME = 'SUPERVISOR' "
                                   "AND PERMITE_DIGIT_MANUAL_CRACHA = 1")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MIRVO_RH.FUNCIONARIO WHERE USERNAME = 'OPERADOR' "
                                   "AND PERMITE_DIGIT_MANUAL_CRACHA = 1")),
              0);
}

TEST(DatabaseUsersSQLite, ALoginOpensASecondConnectionOnlyForTheRightPassword)
{
    ScratchDatabase database(TestEngine::SQLite, ScratchDatabase::Contents::Migrated);
    auto c = database.connect();
    mirvo::db::setDatabaseUser(*c, QStringLiteral("OPERADOR"), QStringLiteral("segredo"));
    auto login = mirvo::db::loginAs(c->settings(), QStringLiteral("OPERADOR"), QStringLiteral("segredo"));
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isOpen());
    EXPECT_EQ(login->settings().userName, QStringLiteral("OPERADOR"));
    EXPECT_EQ(mirvo::db::loginAs(c->settings(), QStringLiteral("OPERADOR"), QStringLiteral("errada")),
              nullptr);
    EXPECT_EQ(mirvo::db::loginAs(c->settings(), QString(), QString()), nullptr);
    mirvo::db::ConnectionSettings missing = c->settings();
    missing.serverName = QStringLiteral("sqlite:/nonexistent/mirvo.db");
    EXPECT_EQ(mirvo::db::loginAs(missing, QStringLiteral("OPERADOR"), QStringLiteral("segredo")), nullptr);
}

MIRVO_INSTANTIATE_FOR_ENGINES(DatabaseUsers);

} // namespace
