/*
 * Tests the shared database helper routines and the SQL text builders behind them. The builder
 * tests run without a database. The SharedRoutines fixture runs once per engine against a freshly
 * migrated schema and checks field lookup, configuration reads, the session user and company, and
 * the server clock. It also checks the CLAUSULA_IN key/value list, which InsereClausulaIn fills
 * and LimpaClausulaIn empties. Each value goes to the NUMERO, DATA or CARACTER column chosen by
 * its type, and rows follow whatever transaction the caller has open.
 */
#include "host/SharedRoutines.h"
#include "host/SharedRoutineTexts.h"

#include "database/Errors.h"
#include "database/SqlStatement.h"

#include "HostTestSupport.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using mirvo::db::Connection;
using mirvo::db::SqlStatement;
using mirvo::test::MigratedDatabase;
using mirvo::test::TestEngine;
using namespace mirvo::host;

namespace {

TEST(SharedRoutineTexts, PesquisaCampoIsOneLineUnlessThereIsAnExtraCondition)
{
    // The key is bound as :1. An extra condition goes on a second line, after AND and inside
    // parentheses, so an OR within it keeps its own precedence.
    EXPECT_EQ(textoPesquisaCampo(QStringLiteral("MIRVO_VEN.LAYOUT_EXP"), QStringLiteral("DESCRICAO"),
                                 QStringLiteral("ID_LAYOUT_EXP"), QString()),
              QStringLiteral("SELECT DESCRICAO FROM MIRVO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = :1"));
    EXPECT_EQ(textoPesquisaCampo(QStringLiteral("MIRVO_VEN.LAYOUT_EXP"), QStringLiteral("DESCRICAO"),
                                 QStringLiteral("ID_LAYOUT_EXP"), QStringLiteral("ATIVO = 1")),
              QStringLiteral(
                  "SELECT DESCRICAO FROM MIRVO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = :1\nAND (ATIVO = 1)"));
}

TEST(SharedRoutineTexts, InsereClausulaInChoosesTheColumnByTheValuesType)
{
    // The three expected texts differ in spacing as well as in column name, and each must match
    // exactly: the DATA form has no blank before its line break.
    const QString numero =
        QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )");
    const QString data =
        QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN ( CHAVE , \nDATA )\nVALUES ( :CHAVE , :DADOS )");
    const QString caracter =
        QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN ( CHAVE , \nCARACTER ) \nVALUES ( :CHAVE , :DADOS )");
    // Every numeric type, float and double included, picks NUMERO; date and date-time pick DATA;
    // QString and QByteArray pick CARACTER.
    EXPECT_EQ(textoInsereClausulaIn(QVariant::fromValue<short>(1)), numero);
    EXPECT_EQ(textoInsereClausulaIn(QVariant::fromValue<int>(1)), numero);
    EXPECT_EQ(textoInsereClausulaIn(QVariant::fromValue<float>(1.5f)), numero);
    EXPECT_EQ(textoInsereClausulaIn(QVariant::fromValue<double>(1.5)), numero);
    EXPECT_EQ(textoInsereClausulaIn(QVariant::fromValue<uchar>(1)), numero);
    // Whole numbers of every width, as the data layer delivers a field's value.
    EXPECT_EQ(textoInsereClausulaIn(QVariant::fromValue<qint8>(1)), numero);
    EXPECT_EQ(textoInsereClausulaIn(QVariant::fromValue<ushort>(1)), numero);
    EXPECT_EQ(textoInsereClausulaIn(QVariant::fromValue<uint>(1)), numero);
    // Fourteen nines, 99999999999999, is the largest magnitude accepted in either sign. The next
    // tests show 100000000000000 being refused.
    EXPECT_EQ(textoInsereClausulaIn(QVariant::fromValue<qlonglong>(99'999'999'999'999LL)), numero);
    EXPECT_EQ(textoInsereClausulaIn(QVariant::fromValue<qlonglong>(-99'999'999'999'999LL)), numero);
    EXPECT_EQ(textoInsereClausulaIn(QVariant::fromValue<qulonglong>(7)), numero);
    EXPECT_EQ(textoInsereClausulaIn(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))), data);
    EXPECT_EQ(textoInsereClausulaIn(QDate(2024, 1, 2)), data);
    EXPECT_EQ(textoInsereClausulaIn(QStringLiteral("A")), caracter);
    EXPECT_EQ(textoInsereClausulaIn(QByteArray("A")), caracter);
}

TEST(SharedRoutineTexts, InsereClausulaInRefusesEveryOtherType)
{
    // A null QVariant whose type would be accepted is refused just like an unsupported type, so a
    // value must be present, not only a valid type id.
    const std::vector<std::pair<const char*, QVariant>> invalid{
        {"bool", QVariant(true)},
        {"time", QVariant(QTime(1, 2))},
        {"null integer", QVariant(QMetaType::fromType<int>())},
        {"null text", QVariant(QMetaType::fromType<QString>())},
        {"empty", QVariant()},
    };
    for (const auto& [name, value] : invalid) {
        try {
            textoInsereClausulaIn(value);
            ADD_FAILURE() << name << " accepted";
        } catch (const mirvo::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Tipo de dado inválido!")) << name;
        }
    }
}

TEST(SharedRoutineTexts, InsereClausulaInRefusesWholeNumbersTheListCannotHold)
{
    // The range check covers the 64-bit types: 10^14 in either sign and the largest unsigned
    // 64-bit value are all refused, with a message ending in the value's own text.
    for (const QVariant& value : {QVariant::fromValue<qlonglong>(100'000'000'000'000LL),
                                  QVariant::fromValue<qlonglong>(-100'000'000'000'000LL),
                                  QVariant::fromValue<qulonglong>(18'446'744'073'709'551'615ULL)}) {
        try {
            textoInsereClausulaIn(value);
            ADD_FAILURE() << value.toString().toStdString() << " accepted";
        } catch (const mirvo::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Valor fora do limite da lista: ") + value.toString());
        }
    }
}

TEST(SharedRoutineTexts, FieldValuesAsText)
{
    // Decimals use a comma and a whole double drops its fraction. A date-time at midnight shows
    // only the date, text keeps its blanks, and a null double gives an empty string.
    EXPECT_EQ(textoDoCampo(QVariant::fromValue<qlonglong>(1234567)), QStringLiteral("1234567"));
    EXPECT_EQ(textoDoCampo(2.5), QStringLiteral("2,5"));
    EXPECT_EQ(textoDoCampo(1234.0), QStringLiteral("1234"));
    EXPECT_EQ(textoDoCampo(QDateTime(QDate(2024, 2, 1), QTime(10, 5, 7))),
              QStringLiteral("01/02/2024 10:05:07"));
    EXPECT_EQ(textoDoCampo(QDateTime(QDate(2024, 2, 1), QTime(0, 0))), QStringLiteral("01/02/2024"));
    EXPECT_EQ(textoDoCampo(QStringLiteral(" A ")), QStringLiteral(" A "));
    EXPECT_EQ(textoDoCampo(QVariant(QMetaType::fromType<double>())), QString());
}

class SharedRoutines : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        // database_ is optional so it can be built inside SetUp, after the engine check, for the
        // engine this instance was created with.
        database_.emplace(GetParam());
        connection_ = database_->connect();
    }

    // Binds each named parameter in turn and executes; the tests use it to seed rows that the
    // routines then read.
    void run(const QString& sql, const QVariantMap& parameters = {})
    {
        SqlStatement q(*connection_, sql);
        for (auto it = parameters.begin(); it != parameters.end(); ++it)
            q.setParameter(it.key(), it.value());
        q.execute();
    }

    qlonglong count(qint32 chave)
    {
        SqlStatement q(*connection_,
                       QStringLiteral("SELECT COUNT(*) FROM MIRVO.CLAUSULA_IN WHERE CHAVE = :C"));
        q.setParameter(QStringLiteral("C"), chave);
        // Yields -1 when the count returns no scalar, so a failed query is not mistaken for an
        // empty key.
        return q.scalar().value_or(-1).toLongLong();
    }

    // One configuration row with ID 1 gives the tests a NULL column (sequence type), a numeric
    // column (audit flag 1) and a text column (country code).
    void insertConfiguration()
    {
        run(QStringLiteral(
            "INSERT INTO MIRVO.CONFIG_MIRVO (ID_CONFIG, TIPO_SEQUENCIA_ABATE, ATIVA_LOG_AUDITORIA, "
            "CODIGO_PAIS_EMPRESA) VALUES (1, NULL, 1, '5860')"));
    }

    std::optional<MigratedDatabase> database_;
    std::unique_ptr<Connection> connection_;
};

TEST_P(SharedRoutines, RetornaUsuarioIsTheSessionUser)
{
    // The session user is compared in upper case against the user name in the database settings.
    EXPECT_EQ(RetornaUsuario(*connection_), database_->settings().userName.toUpper());
}

TEST_P(SharedRoutines, PesquisaCampoAnswersTextOrNull)
{
    insertConfiguration();
    // Row 7 holds a number, a date-time and a NULL text, so a single key exercises each textual
    // conversion of PesquisaCampo.
    run(QStringLiteral("INSERT INTO MIRVO.CLAUSULA_IN (CHAVE, NUMERO, DATA, CARACTER) VALUES (7, 2.5, "
                       "TO_DATE('01/02/2024 10:05:07', 'DD/MM/YYYY HH24:MI:SS'), NULL)"));
    struct Case
    {
        const char* table;
        const char* column;
        const char* keyColumn;
        QVariant key;
        const char* extra;
        QVariant expected;
    };
    const QVariant null;
    const std::vector<Case> cases{
        {"MIRVO.CONFIG_MIRVO", "ATIVA_LOG_AUDITORIA", "ID_CONFIG", 1, "", QStringLiteral("1")},
        {"MIRVO.CLAUSULA_IN", "NUMERO", "CHAVE", 7, "", QStringLiteral("2,5")},
        {"MIRVO.CLAUSULA_IN", "DATA", "CHAVE", 7, "", QStringLiteral("01/02/2024 10:05:07")},
        {"MIRVO.CLAUSULA_IN", "CARACTER", "CHAVE", 7, "", QString()},
        {"MIRVO.CONFIG_MIRVO", "ATIVA_LOG_AUDITORIA", "ID_CONFIG", 2, "", null},
        {"MIRVO.CONFIG_MIRVO", "CODIGO_PAIS_EMPRESA", "ID_CONFIG", 1, "ATIVA_LOG_AUDITORIA = 1",
         QStringLiteral("5860")},
        {"MIRVO.CONFIG_MIRVO", "CODIGO_PAIS_EMPRESA", "ID_CONFIG", 1, "ATIVA_LOG_AUDITORIA = 0", null},
        {"MIRVO.CONFIG_MIRVO", "ID_CONFIG", "CODIGO_PAIS_EMPRESA", QStringLiteral("5860"), "",
         QStringLiteral("1")},
        // The key is bound, never pasted into the statement.
        {"MIRVO.CONFIG_MIRVO", "ID_CONFIG", "CODIGO_PAIS_EMPRESA", QStringLiteral("x' OR '1' = '1"), "",
         null},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " / " + c.key.toString().toStdString() + " / " + c.extra);
        const QVariant found =
            PesquisaCampo(*connection_, QString::fromLatin1(c.table), QString::fromLatin1(c.column),
                          QString::fromLatin1(c.keyColumn), c.key, QString::fromLatin1(c.extra));
        // A missing row, an extra condition that fails and a NULL column all give a null result.
        // Any found value comes back as a QString, formatted as textoDoCampo formats it.
        EXPECT_EQ(found.isNull(), c.expected.isNull());
        if (!c.expected.isNull()) {
            EXPECT_EQ(found.typeId(), QMetaType::QString);
            EXPECT_EQ(found.toString(), c.expected.toString());
        }
    }
}

TEST_P(SharedRoutines, PesquisaCampoLetsDatabaseErrorsThrough)
{
    // A bad column is not turned into a null result: the engine's DatabaseError reaches the
    // caller.
    EXPECT_THROW(PesquisaCampo(*connection_, QStringLiteral("MIRVO.CONFIG_MIRVO"),
                               QStringLiteral("NAO_EXISTE"), QStringLiteral("ID_CONFIG"), 1),
                 mirvo::db::DatabaseError);
}

TEST_P(SharedRoutines, LeConfiguracaoReadsTheColumnWithItsOwnTypeOrNull)
{
    // With no configuration row the result is null rather than an error. Column names are also
    // accepted in lower case.
    EXPECT_TRUE(LeConfiguracao(*connection_, QStringLiteral("ativa_log_auditoria")).isNull());
    insertConfiguration();
    const QVariant log = LeConfiguracao(*connection_, QStringLiteral("ativa_log_auditoria"));
    EXPECT_EQ(log.typeId(), QMetaType::LongLong);
    EXPECT_EQ(log.toLongLong(), 1);
    const QVariant country = LeConfiguracao(*connection_, QStringLiteral("codigo_pais_empresa"));
    EXPECT_EQ(country.typeId(), QMetaType::QString);
    EXPECT_EQ(country.toString(), QStringLiteral("5860"));
    // A NULL column in an existing row also reads as null.
    EXPECT_TRUE(LeConfiguracao(*connection_, QStringLiteral("TIPO_SEQUENCIA_ABATE")).isNull());
}

TEST_P(SharedRoutines, LeConfiguracaoReadsAnEmptyTextAsNull)
{
    // An empty text and a single blank behave differently. On every engine the empty sequence type
    // reads as a null value that is still typed QString, while the blank country code comes back
    // unchanged.
    run(QStringLiteral(
        "INSERT INTO MIRVO.CONFIG_MIRVO (ID_CONFIG, TIPO_SEQUENCIA_ABATE, CODIGO_PAIS_EMPRESA) "
        "VALUES (1, '', ' ')"));
    const QVariant sequencia = LeConfiguracao(*connection_, QStringLiteral("TIPO_SEQUENCIA_ABATE"));
    EXPECT_TRUE(sequencia.isNull());
    EXPECT_EQ(sequencia.typeId(), QMetaType::QString);
    EXPECT_EQ(LeConfiguracao(*connection_, QStringLiteral("CODIGO_PAIS_EMPRESA")).toString(),
              QStringLiteral(" "));
}

TEST_P(SharedRoutines, RetornaEmpresaIsTheSessionCompanyAsA32BitInteger)
{
    // The company set on the connection comes back typed Int, not the 64-bit type that
    // LeConfiguracao gives integer columns.
    connection_->setSessionCompany(37);
    const QVariant company = RetornaEmpresa(*connection_);
    EXPECT_EQ(company.typeId(), QMetaType::Int);
    EXPECT_EQ(company.toInt(), 37);
}

TEST_P(SharedRoutines, DataHoraServidorIsTheDatabaseClock)
{
    const QDateTime fixed(QDate(2024, 3, 10), QTime(23, 59, 58));
    // A fixed clock is returned exactly. An offset in seconds shifts the live clock, so one day
    // back is compared with local time minus a day, allowing two seconds for the calls themselves.
    connection_->setFixedClock(fixed);
    EXPECT_EQ(DataHoraServidor(*connection_), fixed);
    connection_->setClockOffset(-86400);
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    EXPECT_LE(std::abs(DataHoraServidor(*connection_).secsTo(yesterday)), 2);
}

TEST_P(SharedRoutines, LimpaClausulaInEmptiesOnlyItsKey)
{
    // Two rows go under key 1 and one under key 2, so clearing key 1 must leave key 2's row in
    // place.
    InsereClausulaIn(*connection_, 1, 10);
    InsereClausulaIn(*connection_, 1, 11);
    InsereClausulaIn(*connection_, 2, QStringLiteral("A"));
    LimpaClausulaIn(*connection_, 1);
    EXPECT_EQ(count(1), 0);
    EXPECT_EQ(count(2), 1);
}

TEST_P(SharedRoutines, InsereClausulaInFillsTheColumnOfTheValuesType)
{
    struct Case
    {
        const char* name;
        QVariant value;
        QVariant numero;
        QVariant data;
        QVariant caracter;
    };
    const QDateTime moment(QDate(2024, 5, 6), QTime(7, 8, 9));
    // NUMERO reads back as a double, so a short -3 gives -3.0 and an unsigned 4000000000 gives
    // 4000000000.0. A plain date is stored as that date at midnight.
    const std::vector<Case> cases{
        {"int", 5, 5.0, {}, {}},
        {"short", QVariant::fromValue<short>(-3), -3.0, {}, {}},
        {"byte", QVariant::fromValue<uchar>(200), 200.0, {}, {}},
        {"float", QVariant::fromValue<float>(1.5f), 1.5, {}, {}},
        {"double", 2.25, 2.25, {}, {}},
        {"a whole-number field's value",
         QVariant::fromValue<qlonglong>(99'999'999'999'999LL),
         99999999999999.0,
         {},
         {}},
        {"unsigned", QVariant::fromValue<uint>(4000000000u), 4000000000.0, {}, {}},
        {"date and time", moment, {}, moment, {}},
        {"date", QDate(2024, 5, 6), {}, QDateTime(QDate(2024, 5, 6), QTime(0, 0)), {}},
        {"text", QStringLiteral("AÇÃO"), {}, {}, QStringLiteral("AÇÃO")},
        {"8-bit text", QByteArray("a\xe7\xe3o"), {}, {}, QStringLiteral("ação")},
    };
    // Each case takes a fresh key, from 101 upward, so the single-row check after it never sees an
    // earlier case's row.
    qint32 chave = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++chave;
        InsereClausulaIn(*connection_, chave, c.value);
        SqlStatement q(
            *connection_,
            QStringLiteral("SELECT NUMERO, DATA, CARACTER FROM MIRVO.CLAUSULA_IN WHERE CHAVE = :C"));
        q.setParameter(QStringLiteral("C"), chave);
        q.execute();
        ASSERT_TRUE(q.next());
        // The two columns not chosen for a value's type must stay NULL.
        EXPECT_EQ(q.value(0).isNull(), c.numero.isNull());
        if (!c.numero.isNull()) {
            EXPECT_DOUBLE_EQ(q.value(0).toDouble(), c.numero.toDouble());
        }
        EXPECT_EQ(q.value(1).isNull(), c.data.isNull());
        if (!c.data.isNull()) {
            EXPECT_EQ(q.value(1).toDateTime(), c.data.toDateTime());
        }
        EXPECT_EQ(q.value(2).isNull(), c.caracter.isNull());
        if (!c.caracter.isNull()) {
            EXPECT_EQ(q.value(2).toString(), c.caracter.toString());
        }
        // Each insert writes exactly one row.
        EXPECT_FALSE(q.next());
    }
}

TEST_P(SharedRoutines, InsereClausulaInWithAnInvalidTypeRaisesAndInsertsNothing)
{
    // A refused value raises before anything is written, so key 9 stays empty after both the type
    // errors and the range error.
    for (const QVariant& value : {QVariant(true), QVariant(QTime(1, 2)), QVariant()}) {
        try {
            InsereClausulaIn(*connection_, 9, value);
            ADD_FAILURE() << value.typeName() << " accepted";
        } catch (const mirvo::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Tipo de dado inválido!"));
        }
    }
    EXPECT_THROW(InsereClausulaIn(*connection_, 9, QVariant::fromValue<qlonglong>(100'000'000'000'000LL)),
                 mirvo::Error);
    EXPECT_EQ(count(9), 0);
}

TEST_P(SharedRoutines, ClausulaInRowsFollowTheCallersTransaction)
{
    // The insert and the clear run inside the caller's open transaction, so rolling it back also
    // removes the row added under key 3.
    connection_->beginTransaction();
    InsereClausulaIn(*connection_, 3, 1);
    LimpaClausulaIn(*connection_, 4);
    connection_->rollback();
    EXPECT_EQ(count(3), 0);
}

// Instantiates the fixture once per TestEngine value.
MIRVO_INSTANTIATE_FOR_ENGINES(SharedRoutines);

} // namespace
