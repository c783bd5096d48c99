#include "SmallPlant.h"

#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "support/ScratchDatabase.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace mirvo;
using mirvo::test::ScratchDatabase;
using mirvo::test::TestEngine;

namespace {

const QDateTime kClock(QDate(2025, 12, 5), QTime(7, 8, 9));

class ClassificationStamp : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        database_ = std::make_unique<ScratchDatabase>(GetParam(), ScratchDatabase::Contents::Migrated);
        c_ = database_->connect();
        test::buildSmallPlant(*c_);
        c_->setFixedClock(kClock);
        sessionUser_ = test::scalar(*c_, QStringLiteral("select user \"USER\" from dual")).toString();
    }

    QVariant column(qint64 id, const char* name) const
    {
        return test::registroAbate(*c_, id).value(QString::fromUtf8(name));
    }

    std::unique_ptr<ScratchDatabase> database_;
    std::unique_ptr<db::Connection> c_;
    QString sessionUser_;
};

TEST_P(ClassificationStamp, FillsDateAndUserWhenSideAOrTheWholeCarcassBecomesClassified)
{
    ASSERT_FALSE(sessionUser_.isEmpty());
    // What the station writes: the flag and an empty user; never the date.
    db::SqlStatement post(*c_, QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = :C, "
                                              "USUARIO_CLASSIFICACAO = :U, ULTIMA_BANDA_CLASSIFICADA = :B "
                                              "WHERE ID_REGISTRO_ABATE = :ID"));
    post.setParameter(QStringLiteral("C"), 1);
    post.setParameter(QStringLiteral("U"), QString());
    post.setParameter(QStringLiteral("B"), QStringLiteral("AB"));
    post.setParameter(QStringLiteral("ID"), 1);
    post.execute();
    EXPECT_EQ(column(1, "DATA_CLASSIFICACAO").toDateTime(), kClock);
    EXPECT_EQ(column(1, "USUARIO_CLASSIFICACAO").toString(), sessionUser_);
    EXPECT_TRUE(column(2, "DATA_CLASSIFICACAO").isNull());

    // Already classified: a later write of the flag keeps the first stamp.
    c_->setFixedClock(kClock.addSecs(60));
    post.execute();
    EXPECT_EQ(column(1, "DATA_CLASSIFICACAO").toDateTime(), kClock);
}

TEST_P(ClassificationStamp, LeavesSideBToTheStation)
{
    test::run(*c_,
              QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO_BANDA_B = 1, "
                             "USUARIO_CLASS_BANDA_B = 'OPERADOR2', "
                             "DATA_CLASS_BANDA_B = TO_DATE('05/12/2025 06:00:00', 'DD/MM/YYYY HH24:MI:SS') "
                             "WHERE ID_REGISTRO_ABATE = 1"));
    EXPECT_TRUE(column(1, "DATA_CLASSIFICACAO").isNull());
    EXPECT_TRUE(column(1, "USUARIO_CLASSIFICACAO").isNull());
    EXPECT_EQ(column(1, "USUARIO_CLASS_BANDA_B").toString(), QStringLiteral("OPERADOR2"));
    EXPECT_EQ(column(1, "DATA_CLASS_BANDA_B").toDateTime(), QDateTime(QDate(2025, 12, 5), QTime(6, 0)));
}

TEST_P(ClassificationStamp, StampsARecordInsertedClassifiedUnlessItBringsItsOwnStamp)
{
    const QString insert = QStringLiteral(
        "INSERT INTO MIRVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, ID_LOTE_ABATE, DATA_ABATE, "
        "SEQUENCIA_ABATE, CLASSIFICADO, DATA_CLASSIFICACAO, USUARIO_CLASSIFICACAO) VALUES (%1, 1, 50, "
        "SYSDATE, "
        "%1, %2, %3, %4)");
    test::run(*c_, insert.arg(3).arg(1).arg(QStringLiteral("NULL"), QStringLiteral("NULL")));
    test::run(*c_, insert.arg(4).arg(1).arg(
                       QStringLiteral("TO_DATE('04/12/2025 23:59:00', 'DD/MM/YYYY HH24:MI:SS')"),
                       QStringLiteral("'HISTORICO'")));
    test::run(*c_, insert.arg(5).arg(0).arg(QStringLiteral("NULL"), QStringLiteral("NULL")));

    EXPECT_EQ(column(3, "DATA_CLASSIFICACAO").toDateTime(), kClock);
    EXPECT_EQ(column(3, "USUARIO_CLASSIFICACAO").toString(), sessionUser_);
    EXPECT_EQ(column(4, "DATA_CLASSIFICACAO").toDateTime(), QDateTime(QDate(2025, 12, 4), QTime(23, 59)));
    EXPECT_EQ(column(4, "USUARIO_CLASSIFICACAO").toString(), QStringLiteral("HISTORICO"));
    EXPECT_TRUE(column(5, "DATA_CLASSIFICACAO").isNull());
    EXPECT_TRUE(column(5, "USUARIO_CLASSIFICACAO").isNull());
}

TEST_P(ClassificationStamp, IsRolledBackWithTheClassification)
{
    c_->beginTransaction();
    test::run(*c_, QStringLiteral(
                       "UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1 WHERE ID_REGISTRO_ABATE = 2"));
    EXPECT_EQ(column(2, "DATA_CLASSIFICACAO").toDateTime(), kClock);
    c_->rollback();
    EXPECT_TRUE(column(2, "DATA_CLASSIFICACAO").isNull());
    EXPECT_EQ(column(2, "CLASSIFICADO").toInt(), 0);
}

MIRVO_INSTANTIATE_FOR_ENGINES(ClassificationStamp);

} // namespace
