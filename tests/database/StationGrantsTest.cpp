// The stations' login role on PostgreSQL: exactly the rights the station needs, whatever the role had.
#include "database/StationGrants.h"
#include "database/Errors.h"
#include "database/SchemaUpgrade.h"
#include "database/ServerRoutines.h"
#include "database/SqlStatement.h"
#include "support/ScratchDatabase.h"
#include "support/ScratchRole.h"

#include "SmallPlant.h"
#include "support/QtPrinters.h"

#include <QSqlQuery>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace mirvo;
using mirvo::test::ScratchDatabase;
using mirvo::test::ScratchRole;
using mirvo::test::TestEngine;
using testing::HasSubstr;

namespace {

// Holds a space, a single quote, double quotes and accented letters, so loginAsStation only
// succeeds if grantStation passes the password through intact.
const QString kPassword = QStringLiteral("s3nha d'estação \"1\"");

class StationGrantsPostgreSQL : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each test builds its own role, a PostgreSQL scratch database, the schema and the small
        // plant, all created through the admin connection.
        MIRVO_REQUIRE_ENGINE(TestEngine::PostgreSQL);
        role_.emplace(QStringLiteral("grants"));
        database_.emplace(TestEngine::PostgreSQL);
        admin_ = database_->connect();
        db::schema::initialize(*admin_);
        test::buildSmallPlant(*admin_);
    }

    // Copies the scratch database's settings but logs in as the role; open() throws DatabaseError
    // on a wrong password, which the grant test relies on.
    std::unique_ptr<db::Connection> loginAsStation(const QString& password = kPassword)
    {
        db::ConnectionSettings settings = database_->settings();
        settings.userName = role_->name();
        settings.password = password;
        auto c = std::make_unique<db::Connection>(settings);
        c->open();
        return c;
    }

    // Uses QSqlQuery directly on the admin connection's database, so statements such as CREATE
    // ROLE and GRANT run exactly as written.
    void raw(const QString& sql)
    {
        QSqlQuery q(admin_->database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }

    // Members are destroyed in reverse order: admin_ first, then database_, then role_.
    std::optional<ScratchRole> role_;
    std::optional<ScratchDatabase> database_;
    std::unique_ptr<db::Connection> admin_;
};

TEST_F(StationGrantsPostgreSQL, RefusesNamesAndPasswordsBeforeAnySql)
{
    const QString nameError =
        QStringLiteral("Nome de papel inválido: use letras minúsculas, dígitos e \"_\", começando "
                       "por letra (até 63), sem o prefixo \"pg_\".");
    struct Case
    {
        QString role;
        QString password;
        QString error;
    };
    const std::vector<Case> cases{
        {QStringLiteral("estacao; DROP ROLE postgres"), kPassword, nameError},
        {QStringLiteral("Estacao"), kPassword, nameError},
        {QStringLiteral("estacao\""), kPassword, nameError},
        {QStringLiteral("1estacao"), kPassword, nameError},
        {QStringLiteral("pg_estacao"), kPassword, nameError},
        {QString(64, QLatin1Char('a')), kPassword, nameError},
        {QString(), kPassword, nameError},
        {role_->name(), QString(), QStringLiteral("A senha do papel não pode ser vazia.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role.toStdString());
        try {
            db::grants::grantStation(*admin_, c.role, c.password);
            ADD_FAILURE() << "accepted";
        } catch (const db::DatabaseError& e) {
            EXPECT_EQ(e.message(), c.error);
        }
    }
    // After every refusal the role still does not exist, so each call failed before creating
    // anything.
    EXPECT_EQ(db::grants::grantProblems(*admin_, role_->name()),
              QStringList{QStringLiteral("o papel %1 não existe").arg(role_->name())});
}

TEST_F(StationGrantsPostgreSQL, TheRoleDoesWhatTheStationDoesAndNothingElse)
{
    // One grant must leave nothing missing and nothing extra.
    db::grants::grantStation(*admin_, role_->name(), kPassword);
    EXPECT_EQ(db::grants::grantProblems(*admin_, role_->name()), QStringList());
    // The server keeps a SCRAM verifier, never the password.
    QSqlQuery stored(admin_->database());
    ASSERT_TRUE(stored.exec(
        QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = '%1'").arg(role_->name())));
    ASSERT_TRUE(stored.next());
    // The stored value is a SCRAM-SHA-256 verifier, and the plain password appears nowhere in it.
    EXPECT_TRUE(stored.value(0).toString().startsWith(QStringLiteral("SCRAM-SHA-256$")));
    EXPECT_FALSE(stored.value(0).toString().contains(kPassword));
    EXPECT_THROW(loginAsStation(QStringLiteral("outra")), db::DatabaseError);

    auto station = loginAsStation();
    db::SqlStatement masters(*station, QStringLiteral("SELECT COUNT(*) FROM MIRVO_PEC.DESTINO_ABATE"));
    // The station can read the masters: the small plant has three destinations.
    EXPECT_EQ(masters.scalar().value_or(0).toInt(), 3);
    // Classifying: the classification columns, the trigger's stamp and state, an occurrence, an anomaly, the
    // audit row with its sequence; then the reversal undoes it.
    station->beginTransaction();
    // Touches only the classification columns the role may update.
    test::run(*station,
              QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1, ID_IDADE = ID_IDADE "
                             "WHERE ID_REGISTRO_ABATE = 1"));
    // MIN picks one of the plant's two quality occurrences; the id comes from the table's
    // sequence, so the role also needs that sequence.
    test::run(
        *station,
        QStringLiteral("INSERT INTO MIRVO_PEC.REGISTRO_ABATE_OCORRENCIA (ID_REGISTRO_ABATE_OCORRENCIA, "
                       "ID_REGISTRO_ABATE, ID_OCORRENCIA_QUALIDADE, BANDA) SELECT "
                       "MIRVO_PEC.SQ_REGISTRO_ABATE_OCORRENCIA.NEXTVAL, 1, MIN(ID_OCORRENCIA_QUALIDADE), "
                       "'A' FROM MIRVO_PEC.OCORRENCIA_QUALIDADE"));
    test::run(
        *station,
        QStringLiteral("INSERT INTO MIRVO_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, "
                       "RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE, BANDA) VALUES "
                       "(MIRVO_PEC.SQ_HISTORICO_ANOMALIA.NEXTVAL, 1, 'NE', 'CONT', 'FIN', 'A')"));
    test::run(*station,
              QStringLiteral("INSERT INTO MIRVO.LOG_MIRVO (USUARIO, DATA, FORM, ACTION, OBSERVACAO) VALUES "
                             "(USER, SYSDATE, 'TF_ClassificacaoFinal', 'SALVAR', 'teste')"));
    station->commit();
    const QString destinoFinal =
        QStringLiteral("SELECT PROCEDENCIA_FINAL FROM MIRVO_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = 1");
    // 2 is the priority of "CN" among the small plant's destinations.
    EXPECT_EQ(test::scalar(*admin_, destinoFinal).toInt(), 2)
        << "the anomaly moved side A from the EU to China";
    // The trigger stamps the classifying user, which reads back as the role name in upper case.
    EXPECT_EQ(test::scalar(*admin_,
                           QStringLiteral("SELECT USUARIO_CLASSIFICACAO FROM MIRVO_PEC.REGISTRO_ABATE WHERE "
                                          "ID_REGISTRO_ABATE = 1"))
                  .toString(),
              role_->name().toUpper());
    station->beginTransaction();
    // The reversal for record 1, side A, runs as the station inside its own transaction.
    db::ServerRoutines(*station).estornarClassificacaoFinal(1, QStringLiteral("A"));
    station->commit();
    EXPECT_EQ(test::scalar(*admin_,
                           QStringLiteral("SELECT NVL(CLASSIFICADO, 0) FROM MIRVO_PEC.REGISTRO_ABATE WHERE "
                                          "ID_REGISTRO_ABATE = 1"))
                  .toInt(),
              0);
    EXPECT_TRUE(test::scalar(*admin_, destinoFinal).isNull()) << "the reversal puts back what the side had";

    struct Refusal
    {
        const char* what;
        QString sql;
    };
    // Each statement must fail with PostgreSQL's "permission denied".
    const std::vector<Refusal> refusals{
        {"delete a slaughter record",
         QStringLiteral("DELETE FROM MIRVO_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = 2")},
        {"update a master table", QStringLiteral("UPDATE MIRVO_PEC.DESTINO_ABATE SET DESCRICAO = 'X'")},
        {"update a column the station never writes",
         QStringLiteral(
             "UPDATE MIRVO_PEC.REGISTRO_ABATE SET DATA_ABATE = SYSDATE WHERE ID_REGISTRO_ABATE = 2")},
        {"insert a slaughter record",
         QStringLiteral("INSERT INTO MIRVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE) VALUES (9)")},
        {"read the embedded engine's password hashes",
         QStringLiteral("SELECT COUNT(*) FROM MIRVO.USUARIO_BANCO")},
        {"create a table", QStringLiteral("CREATE TABLE MIRVO.RASCUNHO (ID INTEGER)")},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        try {
            station->execute(r.sql);
            ADD_FAILURE() << "allowed";
        } catch (const db::DatabaseError& e) {
            EXPECT_THAT(e.message().toStdString(), HasSubstr("permission denied"));
        }
    }
    // Still two records: neither the delete of record 2 nor the insert of record 9 took effect.
    EXPECT_EQ(test::scalar(*admin_, QStringLiteral("SELECT COUNT(*) FROM MIRVO_PEC.REGISTRO_ABATE")).toInt(),
              2);
}

TEST_F(StationGrantsPostgreSQL, GrantingAgainTakesAwayWhatTheRoleHadBeyondTheStation)
{
    // Gives the role an old password, CREATEDB, all rights on one table, CREATE on a schema and a
    // built-in read-all membership.
    raw(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB PASSWORD 'antiga'").arg(role_->name()));
    raw(QStringLiteral("GRANT ALL ON mirvo_pec.registro_abate TO %1").arg(role_->name()));
    raw(QStringLiteral("GRANT CREATE ON SCHEMA mirvo TO %1").arg(role_->name()));
    raw(QStringLiteral("GRANT pg_read_all_data TO %1").arg(role_->name()));
    // grantProblems reports each deviation as its own Portuguese line: attributes, memberships,
    // surplus ("sobra") and missing ("falta") rights.
    const QStringList before = db::grants::grantProblems(*admin_, role_->name());
    EXPECT_TRUE(before.contains(QStringLiteral("o papel %1 tem o atributo CREATEDB").arg(role_->name())));
    EXPECT_TRUE(
        before.contains(QStringLiteral("o papel %1 é membro de pg_read_all_data").arg(role_->name())));
    EXPECT_TRUE(before.contains(QStringLiteral("sobra CREATE no esquema mirvo")));
    EXPECT_TRUE(before.contains(QStringLiteral("sobra DELETE em mirvo_pec.registro_abate")));
    EXPECT_TRUE(before.contains(QStringLiteral("falta SELECT em mirvo_pec.destino_abate")));

    // Granting again on an existing role removes all of those extras and fills what was missing.
    db::grants::grantStation(*admin_, role_->name(), kPassword);
    EXPECT_EQ(db::grants::grantProblems(*admin_, role_->name()), QStringList());

    // Rights changed by hand afterwards are found again.
    raw(QStringLiteral("REVOKE INSERT ON mirvo.log_mirvo FROM %1").arg(role_->name()));
    raw(QStringLiteral("GRANT UPDATE (descricao) ON mirvo_pec.destino_abate TO %1").arg(role_->name()));
    // The list is compared in order, missing rights before surplus ones here; a column-level right
    // is reported with its column in parentheses.
    EXPECT_EQ(db::grants::grantProblems(*admin_, role_->name()),
              (QStringList{QStringLiteral("falta INSERT em mirvo.log_mirvo"),
                           QStringLiteral("sobra UPDATE (descricao) em mirvo_pec.destino_abate")}));
}

} // namespace
