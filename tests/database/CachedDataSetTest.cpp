/*
 * Runs CachedDataSet against each engine the fixture is instantiated for, over a scratch database.
 * SetUp creates three tables there and fills them with three slaughter records, one lot and two
 * printer rows. Data sets open a parameterized query and are flagged with SetFlagKey and
 * SetFlagField, often from afterOpen. They are edited and posted in memory, then written by
 * applyUpdates, which reports refused rows through onReconcileError and returns how many were
 * refused. Changes by another workstation come from elsewhere(), which uses a second connection.
 */
#include "database/CachedDataSet.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "support/QtPrinters.h"
#include "support/ScratchDatabase.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace mirvo;
using db::CachedDataSet;
using db::ReconcileAction;
using db::ReconcileError;
using mirvo::test::ScratchDatabase;
using mirvo::test::TestEngine;

namespace {

// The badge parameter is a prefix: the stored CRACHA, cut to the parameter's length, must equal
// it. So "000" matches "0001/10", "0002/20" and "0003/30", while "0002" matches only the second.
// NUMERO_LOTE comes from the joined lot table, and rows are ordered by id, so row 0 is id 1.
const QString kRegistros = QStringLiteral(
    "SELECT R.ID_REGISTRO_ABATE, R.ID_LOTE_ABATE, L.NUMERO_LOTE, R.CRACHA, R.SEQUENCIA_ABATE, R.DATA_ABATE, "
    "R.PESO, R.USUARIO_CLASSIFICACAO FROM MIRVO_PEC.REGISTRO_TESTE R "
    "INNER JOIN MIRVO_PEC.LOTE_TESTE L ON R.ID_LOTE_ABATE = L.ID_LOTE_ABATE "
    "WHERE SUBSTR(R.CRACHA,1,LENGTH(:CRACHA)) = :CRACHA ORDER BY R.ID_REGISTRO_ABATE");

// Both printer rows belong to ESTACAO1; ordered by id, row 0 is id 7 and row 1 is id 8.
const QString kBalanca =
    QStringLiteral("SELECT /*PRG# 7183*/ QTDE_IMPRESSORAS_ESTACAO, PORTA_IMPRESSORA_1, PORTA_IMPRESSORA_2, "
                   "ID_PARAMETRO_BALANCA FROM MIRVO_PCP.BALANCA_TESTE P WHERE P.ESTACAO = :ESTACAO "
                   "ORDER BY ID_PARAMETRO_BALANCA");

class CachedDataSetOnEngine : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        database_ = std::make_unique<ScratchDatabase>(GetParam(), ScratchDatabase::Contents::Migrated);
        connection_ = database_->connect();
        connection_->execute(QStringLiteral(
            "CREATE TABLE MIRVO_PEC.LOTE_TESTE (ID_LOTE_ABATE INTEGER NOT NULL PRIMARY KEY, NUMERO_LOTE "
            "VARCHAR(10))"));
        connection_->execute(QStringLiteral(
            "CREATE TABLE MIRVO_PEC.REGISTRO_TESTE (ID_REGISTRO_ABATE INTEGER NOT NULL PRIMARY KEY, "
            "ID_LOTE_ABATE INTEGER NOT NULL, CRACHA VARCHAR(20) NOT NULL, SEQUENCIA_ABATE INTEGER, "
            "DATA_ABATE TIMESTAMP(0), PESO NUMERIC(12,3), USUARIO_CLASSIFICACAO VARCHAR(30))"));
        connection_->execute(QStringLiteral(
            "CREATE TABLE MIRVO_PCP.BALANCA_TESTE (ID_PARAMETRO_BALANCA INTEGER NOT NULL PRIMARY KEY, "
            "ESTACAO VARCHAR(30), QTDE_IMPRESSORAS_ESTACAO INTEGER, PORTA_IMPRESSORA_1 VARCHAR(10), "
            "PORTA_IMPRESSORA_2 VARCHAR(10))"));
        connection_->execute(QStringLiteral("INSERT INTO MIRVO_PEC.LOTE_TESTE VALUES (10, 'L-10')"));
        // Rows 1 to 3 get CRACHA "000<id>/<id*10>", SEQUENCIA_ABATE id*10, PESO 100.125*id and the
        // same timestamp. USUARIO_CLASSIFICACAO is left null.
        for (int id = 1; id <= 3; ++id) {
            db::SqlStatement insert(
                *connection_, QStringLiteral("INSERT INTO MIRVO_PEC.REGISTRO_TESTE (ID_REGISTRO_ABATE, "
                                             "ID_LOTE_ABATE, CRACHA, SEQUENCIA_ABATE, DATA_ABATE, PESO) "
                                             "VALUES (:ID, 10, :CRACHA, :SEQ, :DATA, :PESO)"));
            insert.setParameter(QStringLiteral("ID"), id);
            insert.setParameter(QStringLiteral("CRACHA"), QStringLiteral("000%1/%2").arg(id).arg(id * 10));
            insert.setParameter(QStringLiteral("SEQ"), id * 10);
            insert.setParameter(QStringLiteral("DATA"), QDateTime(QDate(2025, 3, 14), QTime(6, 30, 15)));
            insert.setParameter(QStringLiteral("PESO"), 100.125 * id);
            insert.execute();
        }
        connection_->execute(
            QStringLiteral("INSERT INTO MIRVO_PCP.BALANCA_TESTE VALUES (7, 'ESTACAO1', 1, 'LPT1', 'COM1')"));
        // Row 8 has a null second port, which the WhereAll test uses to check how a null old value
        // is compared.
        connection_->execute(
            QStringLiteral("INSERT INTO MIRVO_PCP.BALANCA_TESTE VALUES (8, 'ESTACAO1', 1, 'LPT2', NULL)"));
    }

    // A data set over the slaughter records, flagged as the station flags its record.
    std::unique_ptr<CachedDataSet> registros(const QString& cracha = QStringLiteral("000"))
    {
        // The table name is the table applyUpdates writes to; the query's joined lot columns are
        // kept out of it by the flags set below.
        auto ds = std::make_unique<CachedDataSet>(*connection_, kRegistros);
        ds->setTableName(QStringLiteral("MIRVO_PEC.REGISTRO_TESTE"));
        ds->setParameter(QStringLiteral("CRACHA"), cracha);
        // The record id becomes the key. The lot id and lot number get an empty flag set, so they
        // are neither written nor compared.
        ds->afterOpen = [](CachedDataSet& d) {
            db::SetFlagKey(d, {QStringLiteral("ID_REGISTRO_ABATE")});
            db::SetFlagField(d, {QStringLiteral("ID_LOTE_ABATE"), QStringLiteral("NUMERO_LOTE")}, {});
        };
        ds->open();
        return ds;
    }

    // The workstation's printer ports, flagged as the station flags them.
    std::unique_ptr<CachedDataSet> balanca()
    {
        auto ds = std::make_unique<CachedDataSet>(*connection_, kBalanca);
        ds->setTableName(QStringLiteral("MIRVO_PCP.BALANCA_TESTE"));
        // WhereAll finds the row by the old values of the compared fields, so a change made
        // elsewhere to any of them refuses the update.
        ds->setUpdateMode(CachedDataSet::UpdateMode::WhereAll);
        ds->setParameter(QStringLiteral("ESTACAO"), QStringLiteral("ESTACAO1"));
        ds->afterOpen = [](CachedDataSet& d) {
            // The id is written, compared and key. The first port and the printer count are
            // written but not compared. The second port keeps its opening flags and is still
            // compared, as the WhereAll test shows.
            db::SetFlagField(d, {QStringLiteral("ID_PARAMETRO_BALANCA")},
                             db::pfInUpdate | db::pfInWhere | db::pfInKey);
            db::SetFlagField(
                d, {QStringLiteral("PORTA_IMPRESSORA_1"), QStringLiteral("QTDE_IMPRESSORAS_ESTACAO")},
                db::pfInUpdate);
        };
        ds->open();
        return ds;
    }

    QVariant scalar(const QString& sql)
    {
        // Returns the first value the statement yields, or an invalid QVariant when it yields
        // none.
        return db::SqlStatement(*connection_, sql).scalar().value_or(QVariant());
    }

    // A change made by another workstation.
    void elsewhere(const QString& sql)
    {
        // A second connection stands for another workstation; it is dropped when the function
        // returns.
        auto other = database_->connect();
        other->execute(sql);
    }

    // Declared before connection_; members are destroyed in reverse order, so the connection is
    // destroyed before the database.
    std::unique_ptr<ScratchDatabase> database_;
    std::unique_ptr<db::Connection> connection_;
};

TEST_P(CachedDataSetOnEngine, OpensTheStatementRowsWithTheirTypesAndNavigates)
{
    // "0002" matches one badge only; field names are looked up regardless of case.
    auto ds = registros(QStringLiteral("0002"));
    EXPECT_EQ(ds->recordCount(), 1);
    EXPECT_EQ(ds->value(QStringLiteral("cracha")).toString(), QStringLiteral("0002/20"));

    ds->close();
    // Closed, given the wider prefix under a lower-case parameter name and reopened, the data set
    // reads all three rows.
    ds->setParameter(QStringLiteral("cracha"), QStringLiteral("000"));
    ds->open();
    ASSERT_EQ(ds->recordCount(), 3);
    // INTEGER maps to Integer, NUMERIC(12,3) to Float, TIMESTAMP to DateTime and VARCHAR to
    // String.
    EXPECT_EQ(ds->fieldByName(QStringLiteral("ID_REGISTRO_ABATE")).type(), db::FieldType::Integer);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("PESO")).type(), db::FieldType::Float);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("DATA_ABATE")).type(), db::FieldType::DateTime);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("NUMERO_LOTE")).type(), db::FieldType::String);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("DATA_ABATE")).asDateTime(),
              QDateTime(QDate(2025, 3, 14), QTime(6, 30, 15)));
    EXPECT_DOUBLE_EQ(ds->fieldByName(QStringLiteral("peso")).asFloat(), 100.125);
    EXPECT_TRUE(ds->fieldByName(QStringLiteral("USUARIO_CLASSIFICACAO")).isNull());

    std::vector<qlonglong> seen;
    // Just after open the cursor is on row 0 with bof true.
    EXPECT_TRUE(ds->bof());
    for (ds->first(); !ds->eof(); ds->next())
        seen.push_back(ds->fieldByName(QStringLiteral("SEQUENCIA_ABATE")).asInteger());
    EXPECT_EQ(seen, (std::vector<qlonglong>{10, 20, 30}));
    // The loop ends with eof true while the cursor stays on the last row, 2.
    EXPECT_EQ(ds->currentRow(), 2);
    ds->prior();
    EXPECT_EQ(ds->currentRow(), 1);
    EXPECT_FALSE(ds->bof());
    ds->prior();
    ds->prior();
    // Of the two priors from row 1, the first reaches row 0 and the second sets bof without
    // moving.
    EXPECT_TRUE(ds->bof());
    EXPECT_EQ(ds->currentRow(), 0);
    ds->last();
    // last also sets eof, and the cursor shows id 3.
    EXPECT_TRUE(ds->eof());
    EXPECT_EQ(ds->value(QStringLiteral("ID_REGISTRO_ABATE")).toInt(), 3);

    try {
        ds->fieldByName(QStringLiteral("NAO_EXISTE"));
        FAIL() << "missing field accepted";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Campo NAO_EXISTE não encontrado"));
    }
}

TEST_P(CachedDataSetOnEngine, KeyOnlyApplyWritesOnlyTheChangedUpdatableFields)
{
    // registros keeps the default update mode, which finds the row by its key alone. Only fields
    // that changed and carry pfInUpdate are written: PESO is written, while the lot number and lot
    // id, given no flags in afterOpen, are not.
    auto ds = registros();
    ASSERT_TRUE(ds->locate(QStringLiteral("ID_REGISTRO_ABATE"), 2));
    ds->edit();
    ds->setValue(QStringLiteral("PESO"), 250.5);
    ds->setValue(QStringLiteral("NUMERO_LOTE"), QStringLiteral("X-99")); // a joined field, never written
    ds->setValue(QStringLiteral("ID_LOTE_ABATE"), 99);                   // flagged not updated
    ds->post();
    // Another workstation changes other columns of the same row meanwhile.
    elsewhere(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_TESTE SET USUARIO_CLASSIFICACAO = 'OUTRO', "
                             "SEQUENCIA_ABATE = 21 WHERE ID_REGISTRO_ABATE = 2"));

    int reconciled = 0;
    ds->onReconcileError = [&](CachedDataSet&, const ReconcileError&) {
        ++reconciled;
        return ReconcileAction::Skip;
    };
    // The other workstation changed columns that are neither compared nor written here, so no row
    // is refused and the pending change is cleared.
    EXPECT_EQ(ds->applyUpdates(-1), 0);
    EXPECT_EQ(reconciled, 0);
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_DOUBLE_EQ(
        scalar(QStringLiteral("SELECT PESO FROM MIRVO_PEC.REGISTRO_TESTE WHERE ID_REGISTRO_ABATE = 2"))
            .toDouble(),
        250.5);
    // The result "OUTRO/21/10" shows that the other workstation's values and the original lot id
    // survive, because only PESO was written.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT USUARIO_CLASSIFICACAO || '/' || SEQUENCIA_ABATE || '/' || "
                              "ID_LOTE_ABATE FROM MIRVO_PEC.REGISTRO_TESTE WHERE ID_REGISTRO_ABATE = 2"))
            .toString(),
        QStringLiteral("OUTRO/21/10"));
    // The joined lot number is not written to the lot table either.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NUMERO_LOTE FROM MIRVO_PEC.LOTE_TESTE")).toString(),
              QStringLiteral("L-10"));
    // Applied values become the old values of the next change.
    EXPECT_DOUBLE_EQ(ds->fieldByName(QStringLiteral("PESO")).oldValue().toDouble(), 250.5);
}

TEST_P(CachedDataSetOnEngine, WhereAllComparesTheOldValuesOfTheComparedFieldsOnly)
{
    auto ds = balanca();
    ASSERT_EQ(ds->recordCount(), 2);
    std::vector<ReconcileError> refused;
    ds->onReconcileError = [&](CachedDataSet&, const ReconcileError& e) {
        refused.push_back(e);
        return ReconcileAction::Skip;
    };

    // A port changed elsewhere that is not compared does not stop the update.
    elsewhere(QStringLiteral("UPDATE MIRVO_PCP.BALANCA_TESTE SET PORTA_IMPRESSORA_1 = 'LPT3', "
                             "QTDE_IMPRESSORAS_ESTACAO = 2 WHERE ID_PARAMETRO_BALANCA = 7"));
    // The cursor is on row 0, id 7.
    ds->edit();
    ds->setValue(QStringLiteral("PORTA_IMPRESSORA_1"), QStringLiteral("PRN"));
    ds->post();
    // The first port is written though it changed elsewhere, since it is not compared. The printer
    // count was not changed here, so it is not written and keeps the 2 set elsewhere, giving
    // "PRN2".
    EXPECT_EQ(ds->applyUpdates(-1), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT PORTA_IMPRESSORA_1 || QTDE_IMPRESSORAS_ESTACAO FROM "
                                    "MIRVO_PCP.BALANCA_TESTE WHERE ID_PARAMETRO_BALANCA = 7"))
                  .toString(),
              QStringLiteral("PRN2"));

    // The second port is compared with its old value: a change made elsewhere refuses the row.
    elsewhere(QStringLiteral(
        "UPDATE MIRVO_PCP.BALANCA_TESTE SET PORTA_IMPRESSORA_2 = 'COM3' WHERE ID_PARAMETRO_BALANCA = 7"));
    ds->edit();
    ds->setValue(QStringLiteral("PORTA_IMPRESSORA_2"), QStringLiteral("COM2"));
    ds->post();
    // The stored second port, "COM3", no longer equals the old value "COM1", so the update matches
    // no row. The handler receives a Modify with both values, and Skip keeps the change pending.
    EXPECT_EQ(ds->applyUpdates(-1), 1);
    ASSERT_EQ(refused.size(), 1U);
    EXPECT_EQ(refused[0].message, QStringLiteral("Registro não encontrado ou alterado por outro usuário"));
    EXPECT_EQ(refused[0].kind, db::UpdateKind::Modify);
    EXPECT_EQ(refused[0].value(QStringLiteral("PORTA_IMPRESSORA_2")).toString(), QStringLiteral("COM2"));
    EXPECT_EQ(refused[0].oldValue(QStringLiteral("porta_impressora_2")).toString(), QStringLiteral("COM1"));
    EXPECT_EQ(ds->changeCount(), 1);
    EXPECT_EQ(
        scalar(QStringLiteral(
                   "SELECT PORTA_IMPRESSORA_2 FROM MIRVO_PCP.BALANCA_TESTE WHERE ID_PARAMETRO_BALANCA = 7"))
            .toString(),
        QStringLiteral("COM3"));

    // A null old value is compared as null.
    ds->last();
    ds->edit();
    ds->setValue(QStringLiteral("PORTA_IMPRESSORA_2"), QStringLiteral("COM1"));
    ds->post();
    // cancelUpdates drops every pending change, including the refused one on id 7, leaving zero.
    ds->cancelUpdates();
    EXPECT_EQ(ds->changeCount(), 0);
    ds->last();
    ds->edit();
    ds->setValue(QStringLiteral("PORTA_IMPRESSORA_2"), QStringLiteral("COM2"));
    ds->post();
    // Only row 8's change is pending, and the row is found despite its null old value, so COM2 is
    // stored.
    EXPECT_EQ(ds->applyUpdates(-1), 0);
    EXPECT_EQ(
        scalar(QStringLiteral(
                   "SELECT PORTA_IMPRESSORA_2 FROM MIRVO_PCP.BALANCA_TESTE WHERE ID_PARAMETRO_BALANCA = 8"))
            .toString(),
        QStringLiteral("COM2"));
}

TEST_P(CachedDataSetOnEngine, WhereAllFindsRowsByDatesDecimalsAndNulls)
{
    auto ds = std::make_unique<CachedDataSet>(*connection_, kRegistros);
    ds->setTableName(QStringLiteral("MIRVO_PEC.REGISTRO_TESTE"));
    ds->setUpdateMode(CachedDataSet::UpdateMode::WhereAll);
    ds->setParameter(QStringLiteral("CRACHA"), QStringLiteral("0003"));
    // Only the joined lot number is taken out. In WhereAll every other field is compared with its
    // old value, including the timestamp, the decimal PESO 300.375 and the null
    // USUARIO_CLASSIFICACAO.
    ds->afterOpen = [](CachedDataSet& d) { db::SetFlagField(d, {QStringLiteral("NUMERO_LOTE")}, {}); };
    ds->open();
    ds->edit();
    ds->setValue(QStringLiteral("USUARIO_CLASSIFICACAO"), QStringLiteral("OPERADOR"));
    ds->post();
    // A limit of zero refused rows is not exceeded when none is refused, so the apply writes the
    // row and returns 0.
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT USUARIO_CLASSIFICACAO FROM MIRVO_PEC.REGISTRO_TESTE WHERE "
                                    "ID_REGISTRO_ABATE = 3"))
                  .toString(),
              QStringLiteral("OPERADOR"));
}

TEST_P(CachedDataSetOnEngine, SetFlagFieldWithAnEmptySetLeavesTheFieldOutAndNotRequired)
{
    auto ds = registros(QStringLiteral("0001"));
    // The Field acts as a handle on the data set's field. Setting required through it makes post
    // refuse the empty badge, and the later SetFlagField call is seen through this same handle.
    db::Field cracha = ds->fieldByName(QStringLiteral("CRACHA"));
    cracha.setRequired(true);
    ds->edit();
    cracha.clear();
    try {
        // post throws and leaves the row in Edit state with its cleared value, so it can be
        // changed and posted again.
        ds->post();
        FAIL() << "empty required field posted";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Campo 'CRACHA' deve ter um valor"));
    }
    EXPECT_EQ(ds->state(), CachedDataSet::State::Edit);

    // An empty flag set takes the field out of the statements and clears required, so the empty
    // badge now posts.
    db::SetFlagField(*ds, {QStringLiteral("CRACHA")}, {});
    EXPECT_FALSE(cracha.required());
    EXPECT_EQ(cracha.providerFlags(), db::ProviderFlags());
    ds->setValue(QStringLiteral("SEQUENCIA_ABATE"), 11);
    ds->post();
    EXPECT_EQ(ds->applyUpdates(-1), 0);
    // The result "0001/10/11" shows the badge was not written, so the stored "0001/10" stays
    // though the data set holds it empty; only the sequence changed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CRACHA || '/' || SEQUENCIA_ABATE FROM MIRVO_PEC.REGISTRO_TESTE "
                                    "WHERE ID_REGISTRO_ABATE = 1"))
                  .toString(),
              QStringLiteral("0001/10/11"));

    try {
        // The first unknown name in the list throws, with that name in the message.
        db::SetFlagField(*ds, {QStringLiteral("PESO"), QStringLiteral("NAO_EXISTE")}, {});
        FAIL() << "missing field accepted";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Campo NAO_EXISTE não encontrado"));
    }
}

TEST_P(CachedDataSetOnEngine, SetFlagKeyLeavesOnlyTheKeyInTheWhereClause)
{
    auto ds = std::make_unique<CachedDataSet>(*connection_, kRegistros);
    ds->setTableName(QStringLiteral("MIRVO_PEC.REGISTRO_TESTE"));
    ds->setUpdateMode(CachedDataSet::UpdateMode::WhereAll);
    ds->setParameter(QStringLiteral("CRACHA"), QStringLiteral("0001"));
    ds->open();
    // Flags can also be set after open. NUMERO_LOTE gets pfInKey alone to show what SetFlagKey
    // does to a field that is not the key.
    db::SetFlagField(*ds, {QStringLiteral("NUMERO_LOTE")}, db::pfInKey);
    db::SetFlagKey(*ds, {QStringLiteral("ID_REGISTRO_ABATE")});
    // SetFlagKey gives the named field all three flags and takes pfInWhere from the rest: PESO
    // keeps only pfInUpdate, and NUMERO_LOTE keeps its pfInKey.
    EXPECT_EQ(ds->fieldByName(QStringLiteral("ID_REGISTRO_ABATE")).providerFlags(),
              db::pfInUpdate | db::pfInWhere | db::pfInKey);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("PESO")).providerFlags(), db::ProviderFlags(db::pfInUpdate));
    EXPECT_EQ(ds->fieldByName(QStringLiteral("NUMERO_LOTE")).providerFlags(), db::ProviderFlags(db::pfInKey));
    // The flags are emptied again so the joined column stays out of the update.
    db::SetFlagField(*ds, {QStringLiteral("NUMERO_LOTE")}, {});

    // Every other column changed elsewhere: the row is still found by its key alone.
    elsewhere(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_TESTE SET PESO = 1, CRACHA = 'X', DATA_ABATE = NULL "
                             "WHERE ID_REGISTRO_ABATE = 1"));
    ds->edit();
    ds->setValue(QStringLiteral("USUARIO_CLASSIFICACAO"), QStringLiteral("A"));
    ds->post();
    EXPECT_EQ(ds->applyUpdates(-1), 0);
    // "AX" shows the row is found by id despite the other changes, and CRACHA, not changed here,
    // keeps the "X" written elsewhere.
    EXPECT_EQ(scalar(QStringLiteral("SELECT USUARIO_CLASSIFICACAO || CRACHA FROM MIRVO_PEC.REGISTRO_TESTE "
                                    "WHERE ID_REGISTRO_ABATE = 1"))
                  .toString(),
              QStringLiteral("AX"));

    // The key's name is compared with its letter case: no field is the key, no row can be found.
    db::SetFlagKey(*ds, {QStringLiteral("id_registro_abate")});
    // No field is named exactly "id_registro_abate", so the id also loses pfInWhere and no field
    // is left to compare.
    EXPECT_EQ(ds->fieldByName(QStringLiteral("ID_REGISTRO_ABATE")).providerFlags(),
              db::pfInUpdate | db::pfInKey);
    QString message;
    ds->onReconcileError = [&](CachedDataSet&, const ReconcileError& e) {
        message = e.message;
        return ReconcileAction::Skip;
    };
    ds->edit();
    ds->setValue(QStringLiteral("USUARIO_CLASSIFICACAO"), QStringLiteral("B"));
    ds->post();
    // With no field to compare, the update is refused and the handler receives the no-key message.
    EXPECT_EQ(ds->applyUpdates(-1), 1);
    EXPECT_EQ(message, QStringLiteral("Não foi possível localizar o registro. Nenhuma chave especificada"));
}

TEST_P(CachedDataSetOnEngine, InsertAndDeleteAreApplied)
{
    auto ds = registros();
    // The lot id is NOT NULL in the table, so it must be written on insert; registros left it with
    // no flags.
    db::SetFlagField(*ds, {QStringLiteral("ID_LOTE_ABATE")}, db::pfInUpdate);
    ds->append();
    ds->setValue(QStringLiteral("ID_REGISTRO_ABATE"), 4);
    ds->setValue(QStringLiteral("ID_LOTE_ABATE"), 10);
    ds->setValue(QStringLiteral("NUMERO_LOTE"),
                 QStringLiteral("L-10")); // not updated: left out of the insert
    ds->setValue(QStringLiteral("CRACHA"), QStringLiteral("0004/40"));
    // A date given for the timestamp column is stored at midnight, as checked below.
    ds->setValue(QStringLiteral("DATA_ABATE"), QDate(2025, 3, 15));
    // PESO accepts text with a decimal comma, so "12,5" is stored as 12.5.
    ds->setValue(QStringLiteral("PESO"), QStringLiteral("12,5"));
    ds->post();
    ASSERT_TRUE(ds->locate(QStringLiteral("ID_REGISTRO_ABATE"), 1));
    ds->deleteRecord();
    // One row appended and one deleted leave three rows and two pending changes: the insert and
    // the delete.
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(ds->changeCount(), 2);

    // Both changes are written under a limit of zero refusals, and none is refused.
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM MIRVO_PEC.REGISTRO_TESTE WHERE ID_REGISTRO_ABATE = 1"))
            .toInt(),
        0);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT CRACHA FROM MIRVO_PEC.REGISTRO_TESTE WHERE ID_REGISTRO_ABATE = 4"))
            .toString(),
        QStringLiteral("0004/40"));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT DATA_ABATE FROM MIRVO_PEC.REGISTRO_TESTE WHERE ID_REGISTRO_ABATE = 4"))
            .toDateTime(),
        QDateTime(QDate(2025, 3, 15), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(
        scalar(QStringLiteral("SELECT PESO FROM MIRVO_PEC.REGISTRO_TESTE WHERE ID_REGISTRO_ABATE = 4"))
            .toDouble(),
        12.5);

    // A row deleted elsewhere refuses the delete.
    ds->first();
    // After first(), the current row is id 2, since id 1 is gone and id 4 was appended at the end;
    // another workstation deletes exactly that row.
    elsewhere(QStringLiteral("DELETE FROM MIRVO_PEC.REGISTRO_TESTE WHERE ID_REGISTRO_ABATE = 2"));
    ds->deleteRecord();
    std::vector<db::UpdateKind> kinds;
    ds->onReconcileError = [&](CachedDataSet&, const ReconcileError& e) {
        kinds.push_back(e.kind);
        return ReconcileAction::Skip;
    };
    // The delete finds no row and is reported as a refused Delete.
    EXPECT_EQ(ds->applyUpdates(-1), 1);
    EXPECT_EQ(kinds, std::vector<db::UpdateKind>{db::UpdateKind::Delete});
}

TEST_P(CachedDataSetOnEngine, ErrorLimitUndoesTheWholeApplyWhenExceeded)
{
    struct Case
    {
        // maxErrors is the limit passed to applyUpdates, errors its return value and handled the
        // number of handler calls. pendingAfter is changeCount afterwards, and firstRowWritten
        // tells whether row 1's change reached the table.
        int maxErrors;
        int errors;
        int handled;
        int pendingAfter;
        bool firstRowWritten;
    };
    // Row 1 is good; rows 2 and 3 were changed elsewhere.
    const std::vector<Case> cases{
        {0, 1, 1, 3, false},
        {1, 2, 2, 3, false},
        {2, 2, 2, 2, true},
        {-1, 2, 2, 2, true},
    };
    // Limit 0 is exceeded by the first refusal (row 2), so the apply stops, undoes row 1's write
    // and keeps all three changes. Limit 1 is exceeded by the second refusal, with the same
    // result. Limit 2 and -1, which has no limit, let row 1 be written and keep the two refused
    // rows pending. The handler is also called for the refusal that crosses the limit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxErrors);
        // Resets the table on each pass, so every case starts from the same stored values.
        connection_->execute(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_TESTE SET SEQUENCIA_ABATE = "
                                            "ID_REGISTRO_ABATE * 10, USUARIO_CLASSIFICACAO = NULL"));
        auto ds = std::make_unique<CachedDataSet>(*connection_, kRegistros);
        ds->setTableName(QStringLiteral("MIRVO_PEC.REGISTRO_TESTE"));
        ds->setUpdateMode(CachedDataSet::UpdateMode::WhereAll);
        ds->setParameter(QStringLiteral("CRACHA"), QStringLiteral("000"));
        ds->open();
        // The joined lot number is taken out; in WhereAll every other field is compared.
        db::SetFlagField(*ds, {QStringLiteral("NUMERO_LOTE")}, {});
        for (ds->first(); !ds->eof(); ds->next()) {
            ds->edit();
            ds->setValue(QStringLiteral("USUARIO_CLASSIFICACAO"), QStringLiteral("NOVO"));
            ds->post();
        }
        // SEQUENCIA_ABATE is compared, so rows 2 and 3 no longer match their old values.
        elsewhere(QStringLiteral(
            "UPDATE MIRVO_PEC.REGISTRO_TESTE SET SEQUENCIA_ABATE = 0 WHERE ID_REGISTRO_ABATE IN (2, 3)"));
        int handled = 0;
        ds->onReconcileError = [&](CachedDataSet&, const ReconcileError&) {
            ++handled;
            return ReconcileAction::Skip;
        };
        EXPECT_EQ(ds->applyUpdates(c.maxErrors), c.errors);
        EXPECT_EQ(handled, c.handled);
        EXPECT_EQ(ds->changeCount(), c.pendingAfter);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MIRVO_PEC.REGISTRO_TESTE WHERE "
                                        "USUARIO_CLASSIFICACAO = 'NOVO'"))
                      .toInt(),
                  c.firstRowWritten ? 1 : 0);
        // The apply ends with no transaction open, whether it kept or undid its writes.
        EXPECT_FALSE(connection_->inTransaction());
    }
}

TEST_P(CachedDataSetOnEngine, RefusedRowInsideTheCallersTransactionLeavesTheRestCommittable)
{
    auto ds = registros();
    ds->first();
    ds->edit();
    ds->setValue(QStringLiteral("CRACHA"), QVariant()); // NOT NULL in the table: the engine refuses it
    ds->post();
    ds->next();
    ds->edit();
    ds->setValue(QStringLiteral("USUARIO_CLASSIFICACAO"), QStringLiteral("OK"));
    ds->post();

    // The caller's transaction holds a write of its own, which must survive the apply.
    connection_->beginTransaction();
    connection_->execute(QStringLiteral("UPDATE MIRVO_PEC.LOTE_TESTE SET NUMERO_LOTE = 'L-11'"));
    QString message;
    ds->onReconcileError = [&](CachedDataSet&, const ReconcileError& e) {
        message = e.message;
        return ReconcileAction::Skip;
    };
    // Row 1 is refused by the engine and row 2 is written; the caller's transaction is still open
    // for it to commit.
    EXPECT_EQ(ds->applyUpdates(-1), 1);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_TRUE(connection_->inTransaction());
    connection_->commit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT NUMERO_LOTE FROM MIRVO_PEC.LOTE_TESTE")).toString(),
              QStringLiteral("L-11"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM MIRVO_PEC.REGISTRO_TESTE WHERE "
                                    "USUARIO_CLASSIFICACAO = 'OK' AND ID_REGISTRO_ABATE = 2"))
                  .toInt(),
              1);
    // The refused row stays pending.
    EXPECT_EQ(ds->changeCount(), 1);

    // Over the limit inside the caller's transaction: this apply's writes are undone, the caller's stay.
    ds->first();
    ds->edit();
    // Row 1's pending change now holds a valid badge and a null sequence; row 3 below gets a null
    // badge, which the engine refuses.
    ds->setValue(QStringLiteral("CRACHA"), QStringLiteral("0001/10"));
    ds->setValue(QStringLiteral("SEQUENCIA_ABATE"), QVariant());
    ds->post();
    ds->last();
    ds->edit();
    ds->setValue(QStringLiteral("CRACHA"), QVariant());
    ds->post();
    connection_->beginTransaction();
    // Row 1 is written first, then row 3's refusal exceeds limit 0. Row 1's write is undone inside
    // the caller's transaction, so no sequence is null after the commit, and both changes stay
    // pending.
    EXPECT_EQ(ds->applyUpdates(0), 1);
    connection_->commit();
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM MIRVO_PEC.REGISTRO_TESTE WHERE SEQUENCIA_ABATE IS NULL"))
            .toInt(),
        0);
    EXPECT_EQ(ds->changeCount(), 2);
}

TEST_P(CachedDataSetOnEngine, ReconcileActionsDecideWhatHappensToRefusedRows)
{
    auto ds = balanca();
    for (ds->first(); !ds->eof(); ds->next()) {
        ds->edit();
        ds->setValue(QStringLiteral("PORTA_IMPRESSORA_2"), QStringLiteral("TSPRN"));
        ds->post();
    }
    // The second port is compared, so both rows are refused.
    elsewhere(QStringLiteral("UPDATE MIRVO_PCP.BALANCA_TESTE SET PORTA_IMPRESSORA_2 = 'PRN'"));

    int calls = 0;
    ds->onReconcileError = [&](CachedDataSet&, const ReconcileError&) {
        ++calls;
        return ReconcileAction::Abort;
    };
    // Abort stops at the first refusal. The handler runs once, yet both rows count as errors and
    // both changes stay pending.
    EXPECT_EQ(ds->applyUpdates(-1), 2);
    EXPECT_EQ(calls, 1); // nothing more is reported after an abort
    EXPECT_EQ(ds->changeCount(), 2);

    ds->onReconcileError = [&](CachedDataSet&, const ReconcileError&) { return ReconcileAction::Cancel; };
    // Cancel drops each refused change and restores the old value, so row 0 shows "COM1" again.
    EXPECT_EQ(ds->applyUpdates(-1), 2);
    EXPECT_EQ(ds->changeCount(), 0);
    ds->first();
    EXPECT_EQ(ds->value(QStringLiteral("PORTA_IMPRESSORA_2")).toString(), QStringLiteral("COM1"));

    // A handler that drops every row leaves nothing to undo.
    for (ds->first(); !ds->eof(); ds->next()) {
        ds->edit();
        ds->setValue(QStringLiteral("PORTA_IMPRESSORA_2"), QStringLiteral("LPT1"));
        ds->post();
    }
    calls = 0;
    ds->onReconcileError = [&](CachedDataSet& d, const ReconcileError&) {
        ++calls;
        // The handler closes the data set. Apply still calls the handler for both rows, returns 2
        // and leaves the data set closed.
        d.close();
        return ReconcileAction::Cancel;
    };
    EXPECT_EQ(ds->applyUpdates(-1), 2);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(ds->isActive());
}

TEST_P(CachedDataSetOnEngine, EventsRunInTheOrderTheStationRelieson)
{
    std::vector<std::string> events;
    auto ds = std::make_unique<CachedDataSet>(*connection_, kBalanca);
    ds->setTableName(QStringLiteral("MIRVO_PCP.BALANCA_TESTE"));
    ds->setUpdateMode(CachedDataSet::UpdateMode::WhereAll);
    ds->setParameter(QStringLiteral("ESTACAO"), QStringLiteral("ESTACAO1"));
    ds->beforeOpen = [&](CachedDataSet&) { events.push_back("beforeOpen"); };
    ds->afterOpen = [&](CachedDataSet& d) {
        events.push_back("afterOpen");
        db::SetFlagKey(d, {QStringLiteral("ID_PARAMETRO_BALANCA")});
    };
    ds->afterScroll = [&](CachedDataSet& d) {
        events.push_back("afterScroll " +
                         d.value(QStringLiteral("ID_PARAMETRO_BALANCA")).toString().toStdString());
    };
    ds->beforePost = [&](CachedDataSet& d) {
        // A SilentAbort thrown here makes post throw it and leaves the row in Edit state.
        events.push_back("beforePost");
        if (d.value(QStringLiteral("PORTA_IMPRESSORA_1")).toString() == QLatin1String("COM9"))
            throw SilentAbort();
    };
    // The station applies at once after each post.
    ds->afterPost = [&](CachedDataSet& d) {
        events.push_back("afterPost");
        // Applying from afterPost writes each post at once. The row deleted elsewhere makes this
        // apply call onReconcileError before afterApply.
        d.applyUpdates(-1);
    };
    ds->onReconcileError = [&](CachedDataSet&, const ReconcileError&) {
        events.push_back("reconcileError");
        return ReconcileAction::Skip;
    };
    ds->afterApply = [&](CachedDataSet&) { events.push_back("afterApply"); };
    ds->beforeDelete = [&](CachedDataSet&) { events.push_back("beforeDelete"); };
    ds->afterDelete = [&](CachedDataSet&) { events.push_back("afterDelete"); };

    ds->open();
    ds->next();
    ds->next(); // already on the last row: no scroll
    ds->edit();
    ds->setValue(QStringLiteral("PORTA_IMPRESSORA_1"), QStringLiteral("COM9"));
    EXPECT_THROW(ds->post(), SilentAbort);
    EXPECT_EQ(ds->state(), CachedDataSet::State::Edit);
    ds->setValue(QStringLiteral("PORTA_IMPRESSORA_1"), QStringLiteral("COM2"));
    // Row 8, the current row, is deleted by another workstation before the post, so the update
    // finds no row.
    elsewhere(QStringLiteral("DELETE FROM MIRVO_PCP.BALANCA_TESTE WHERE ID_PARAMETRO_BALANCA = 8"));
    ds->post();
    // The delete happens only in memory; the cursor then lands on row 7, which fires afterScroll
    // after afterDelete.
    ds->deleteRecord();
    // The refused post with COM9 logged only beforePost; the accepted post logs beforePost, then
    // afterPost and the apply's events.
    EXPECT_EQ(events,
              (std::vector<std::string>{"beforeOpen", "afterOpen", "afterScroll 7", "afterScroll 8",
                                        "beforePost", "beforePost", "afterPost", "reconcileError",
                                        "afterApply", "beforeDelete", "afterDelete", "afterScroll 7"}));
}

// Runs each TEST_P above for the engines this macro instantiates the fixture with.
MIRVO_INSTANTIATE_FOR_ENGINES(CachedDataSetOnEngine);

} // namespace
