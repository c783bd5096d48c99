/*
 * Exercises db::ServerRoutines on a scratch database that holds the migrated schema plus the small
 * plant's rows. The connection's clock is fixed to kClock, so every stamp the routines write can
 * be compared exactly. SetUp builds a fresh database per test and chains database, connection and
 * routines, each made from the one before. The helpers write what the station writes when it
 * classifies a side, so the reversal tests can snapshot a record with test::registroAbate,
 * classify, call estornarClassificacaoFinal and compare. Other tests cover session preparation,
 * the layout date stamp, the integration log and the downgraded destination of a chamber, both
 * called directly and as an SQL function.
 */
#include "SmallPlant.h"

#include "database/Errors.h"
#include "database/ServerRoutines.h"
#include "database/SqlStatement.h"
#include "support/ScratchDatabase.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace mirvo;
using mirvo::test::ScratchDatabase;
using mirvo::test::TestEngine;

namespace {

// Session clock for every test: SYSDATE and the stamps the routines write read this value, as the
// expectations on DATA_UTILIZACAO, DATA_REGISTRO and DATA_CLASSIFICACAO show. kDia is the same
// day, used as the slaughter date.
const QDateTime kClock(QDate(2025, 12, 5), QTime(7, 8, 9));
const QDate kDia(2025, 12, 5);

class Routines : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        // Migrated contents give the plant rows their schema, and a new database per test keeps
        // one test's writes out of the next.
        database_ = std::make_unique<ScratchDatabase>(GetParam(), ScratchDatabase::Contents::Migrated);
        c_ = database_->connect();
        test::buildSmallPlant(*c_);
        // Fixed after the plant is built and before ServerRoutines is made on the same connection.
        c_->setFixedClock(kClock);
        routines_ = std::make_unique<db::ServerRoutines>(*c_);
    }

    void run(const QString& sql) { test::run(*c_, sql); }
    // fromWhere is spliced in after FROM, so it can carry a WHERE clause, as in count("T WHERE X =
    // 1").
    int count(const QString& fromWhere) const
    {
        return test::scalar(*c_, QStringLiteral("SELECT COUNT(*) FROM ") + fromWhere).toInt();
    }

    // What the station writes when it classifies side A (or the whole carcass, banda "AB") of record 1:
    // the record's columns, the weighing link, an occurrence and an anomaly of the final point.
    void classificaLadoA(const QString& banda)
    {
        // Updates record 1 only. DATA_CLASSIFICACAO is not in this SET, yet the reversal test
        // reads kClock from it after this call.
        run(QStringLiteral(
                "UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_ESPECIE = 2, ID_TIPIFICACAO_CARCACA = 2, "
                "CLASSIFICADO = 1, USUARIO_CLASSIFICACAO = NULL, ID_TIPIFICACAO = 2, ID_QUALIDADE = 2, "
                "ID_ENDERECO_ALMOXARIFADO = 1, ULTIMO_PONTO_ATUALIZADO = 'FIN', "
                "ULTIMA_BANDA_CLASSIFICADA = '%1', ID_IDADE = 2, MOTIVO_DESCLASSIFICACAO = NULL, "
                "ID_CARCACA_PESAGEM = 900, ID_NOMENCLATURA_ABATE = 1, CLASSIFICADO_DIF = 1 "
                "WHERE ID_REGISTRO_ABATE = 1")
                .arg(banda));
        // For a whole carcass the occurrence is written with band B while the anomaly keeps the
        // band passed in: classificaLadoA("AB") gives an occurrence with band B and an anomaly
        // with band AB.
        ocorrencia(1, 1, banda == QLatin1String("AB") ? QStringLiteral("B") : banda);
        anomalia(1, QStringLiteral("CONT"), QStringLiteral("FIN"), banda);
    }

    void classificaLadoB()
    {
        // Writes side B's own columns and stamps DATA_CLASS_BANDA_B from SYSDATE, which the fixed
        // clock drives. It also overwrites ID_ESPECIE and ID_IDADE, which reversing B must bring
        // back to the state after side A.
        run(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_ESPECIE = 2, ID_TIPIFICACAO_CARCACA = 1, "
                           "CLASSIFICADO_BANDA_B = 1, USUARIO_CLASS_BANDA_B = 'OPERADOR', "
                           "DATA_CLASS_BANDA_B = SYSDATE, ID_TIPIFICACAO_B = 1, ID_QUALIDADE_B = 1, "
                           "ID_ENDERECO_ALMOXARIFADO_B = 2, ULTIMO_PONTO_ATUALIZADO = 'FIN', "
                           "ULTIMA_BANDA_CLASSIFICADA = 'B', ID_IDADE = 1, ID_CARCACA_PESAGEM = 900, "
                           "CLASSIFICADO_DIF_BANDA_B = 1 WHERE ID_REGISTRO_ABATE = 1"));
        ocorrencia(1, 2, QStringLiteral("B"));
        anomalia(1, QStringLiteral("ABSC"), QStringLiteral("FIN"), QStringLiteral("B"));
    }

    void ocorrencia(qint64 registro, int ocorrenciaQualidade, const QString& banda)
    {
        // Each id comes from the table's sequence, so repeated calls do not collide; the band is
        // spliced in as a quoted literal.
        run(QStringLiteral("INSERT INTO MIRVO_PEC.REGISTRO_ABATE_OCORRENCIA (ID_REGISTRO_ABATE_OCORRENCIA, "
                           "ID_REGISTRO_ABATE, ID_OCORRENCIA_QUALIDADE, BANDA) VALUES "
                           "(MIRVO_PEC.SQ_REGISTRO_ABATE_OCORRENCIA.NEXTVAL, %1, %2, '%3')")
                .arg(registro)
                .arg(ocorrenciaQualidade)
                .arg(banda));
    }

    void anomalia(qint64 registro, const QString& motivo, const QString& ponto, const QString& banda)
    {
        // The first arg fills %1 with the record. The three-string arg then fills %2, %3 and %4 in
        // one pass, so a % marker inside one value is not substituted again. Every row gets the
        // result 'NE'.
        run(QStringLiteral(
                "INSERT INTO MIRVO_PEC.HISTORICO_ANOMALIA (ID_HISTORICO_ANOMALIA, ID_REGISTRO_ABATE, "
                "RESULTADO_CLASSIFICACAO, MOTIVO_DESCLASSIFICACAO, PONTO_CONTROLE, BANDA) VALUES "
                "(MIRVO_PEC.SQ_HISTORICO_ANOMALIA.NEXTVAL, %1, 'NE', '%2', '%3', '%4')")
                .arg(registro)
                .arg(motivo, ponto, banda));
    }

    // Returns record 1's bands in the given table, sorted, or an empty list when it has no rows.
    // The table name is spliced into the query text.
    QStringList bandas(const char* table) const
    {
        db::SqlStatement q(*c_,
                           QStringLiteral("SELECT BANDA FROM %1 WHERE ID_REGISTRO_ABATE = 1 ORDER BY BANDA")
                               .arg(QString::fromUtf8(table)));
        q.execute();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // Declared in the order SetUp builds them, so destruction runs routines_, then c_, then
    // database_, each before what it was made from.
    std::unique_ptr<ScratchDatabase> database_;
    std::unique_ptr<db::Connection> c_;
    std::unique_ptr<db::ServerRoutines> routines_;
};

// ---- session ----

TEST_P(Routines, SessionPreparationSetsTheCompanyAndKeepsTheSuitesFormats)
{
    routines_->enableRole(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012"));
    // With these parameters TO_CHAR gives day/month/year dates and uses '.' as group and ',' as
    // decimal separator, so 1234.5 with '9G990D00' gives ' 1.234,50'.
    routines_->setNlsParameters();
    // setEmpresa takes a double; 7.0 is read back as the integer 7 both from the routines and from
    // the connection's session company.
    routines_->setEmpresa(7.0);
    EXPECT_EQ(routines_->empresa(), 7);
    EXPECT_EQ(c_->sessionCompany(), 7);
    EXPECT_EQ(test::scalar(*c_, QStringLiteral("SELECT TO_CHAR(SYSDATE) FROM DUAL")).toString(),
              QStringLiteral("05/12/2025"));
    EXPECT_EQ(test::scalar(*c_, QStringLiteral("SELECT TO_CHAR(1234.5, '9G990D00') FROM DUAL")).toString(),
              QStringLiteral(" 1.234,50"));
    // None of the session calls leaves a transaction open.
    EXPECT_FALSE(c_->inTransaction());
}

// ---- layouts and the integration log ----

TEST_P(Routines, StampsTheLayoutsDateOfUse)
{
    run(QStringLiteral(
        "INSERT INTO MIRVO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO) VALUES (30, 'CARCACA', 1)"));
    run(QStringLiteral(
        "INSERT INTO MIRVO_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO) VALUES (31, 'OUTRO', 1)"));
    // Stamps only the layout whose id is passed, using the clock; layout 31 keeps a null
    // DATA_UTILIZACAO.
    routines_->setarDataUtilizacao(30);
    EXPECT_EQ(test::scalar(*c_, QStringLiteral("SELECT DATA_UTILIZACAO FROM MIRVO_VEN.LAYOUT_EXP "
                                               "WHERE ID_LAYOUT_EXP = 30"))
                  .toDateTime(),
              kClock);
    EXPECT_TRUE(test::scalar(*c_, QStringLiteral("SELECT DATA_UTILIZACAO FROM MIRVO_VEN.LAYOUT_EXP "
                                                 "WHERE ID_LAYOUT_EXP = 31"))
                    .isNull());
}

TEST_P(Routines, WritesOneIntegrationLogRowPerCall)
{
    // Two calls on the same entry write two rows. The second call keeps every field that is not
    // reassigned, such as identificador and chave.
    db::IntegrationLogEntry entry;
    entry.idIntegracaoRecurso = 4;
    // Given as text with two spaces between date and time, and read back as a QDateTime of kDia at
    // 07:08:09.
    entry.dataHora = QStringLiteral("05/12/2025  07:08:09");
    entry.identificador = QStringLiteral("Lote 500-1 - Sequêncial 15 - Banda 1");
    entry.chave = 4;
    entry.situacao = QStringLiteral("Falha na Execução");
    entry.jsonEnvio = QStringLiteral("{\"in_nr_banda\":1}");
    entry.mensagemRetorno = QStringLiteral("Socket Error - Servidor não Localizado");
    routines_->inserirLogVandorix(entry);
    entry.jsonRetorno = QStringLiteral("{\"msg\":\"ok\",\"success\":true}");
    entry.situacao = QStringLiteral("Executada");
    entry.mensagemRetorno = QStringLiteral("ok");
    routines_->inserirLogVandorix(entry);

    db::SqlStatement q(
        *c_, QStringLiteral("SELECT ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, DATA_HORA, "
                            "IDENTIFICADOR, CHAVE, SITUACAO, JSON_ENVIO, JSON_RETORNO, "
                            "MENSAGEM_RETORNO, USUARIO, DATA_REGISTRO FROM MIRVO_MAT.INTEGRACAO_LOG "
                            "ORDER BY ID_INTEGRACAO_LOG"));
    q.execute();
    ASSERT_TRUE(q.next());
    const qlonglong first = q.value(0).toLongLong();
    EXPECT_EQ(q.value(1).toInt(), 4);
    EXPECT_EQ(q.value(2).toDateTime(), QDateTime(kDia, QTime(7, 8, 9)));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("Lote 500-1 - Sequêncial 15 - Banda 1"));
    EXPECT_EQ(q.value(4).toInt(), 4);
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("Falha na Execução"));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("{\"in_nr_banda\":1}"));
    // jsonRetorno was not set before the first call, so its column is NULL.
    EXPECT_TRUE(q.value(7).isNull());
    EXPECT_EQ(q.value(8).toString(), QStringLiteral("Socket Error - Servidor não Localizado"));
    // USUARIO is not part of the entry; the routine fills it, and only non-emptiness is checked.
    // DATA_REGISTRO comes from the clock.
    EXPECT_FALSE(q.value(9).toString().isEmpty());
    EXPECT_EQ(q.value(10).toDateTime(), kClock);
    ASSERT_TRUE(q.next());
    // Ids are consecutive: the second row's id is the first plus one.
    EXPECT_EQ(q.value(0).toLongLong(), first + 1);
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("Executada"));
    EXPECT_EQ(q.value(7).toString(), QStringLiteral("{\"msg\":\"ok\",\"success\":true}"));
    EXPECT_FALSE(q.next());
}

// ---- downgraded destination of a chamber ----

TEST_P(Routines, DowngradedDestinationFollowsTheLeastDemandingDowngradedSideOfTheChamber)
{
    // Nothing downgraded yet.
    EXPECT_TRUE(routines_->procedenciaRebaixadaCamara(1, kDia, QStringLiteral("A")).isNull());

    // Record 1 (chamber 1, side A) lost the EU: it goes to China.
    run(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_ENDERECO_ALMOXARIFADO = 1, "
                       "ID_ENDERECO_ALMOXARIFADO_B = 3 WHERE ID_REGISTRO_ABATE = 1"));
    anomalia(1, QStringLiteral("CONT"), QStringLiteral("FIN"), QStringLiteral("A"));
    EXPECT_EQ(routines_->procedenciaRebaixadaCamara(1, kDia, QStringLiteral("A")).toInt(), 2);
    // Other chamber, other side, other date, another control point: not downgraded.
    EXPECT_TRUE(routines_->procedenciaRebaixadaCamara(2, kDia, QStringLiteral("A")).isNull());
    EXPECT_TRUE(routines_->procedenciaRebaixadaCamara(2, kDia, QStringLiteral("B")).isNull());
    EXPECT_TRUE(routines_->procedenciaRebaixadaCamara(1, kDia.addDays(1), QStringLiteral("A")).isNull());
    // Record 2 joins chamber 1 with an ABSC anomaly, but at point CAL, so the result stays 2.
    anomalia(2, QStringLiteral("ABSC"), QStringLiteral("CAL"), QStringLiteral("A"));
    run(QStringLiteral(
        "UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_ENDERECO_ALMOXARIFADO = 2 WHERE ID_REGISTRO_ABATE = 2"));
    EXPECT_EQ(routines_->procedenciaRebaixadaCamara(1, kDia, QStringLiteral("A")).toInt(), 2);

    // Record 2 in the same chamber lost the EU and China at the final point: the chamber goes to the
    // internal market; a reason that disqualifies nowhere changes nothing.
    anomalia(2, QStringLiteral("ABSC"), QStringLiteral("FIN"), QStringLiteral("AB"));
    anomalia(2, QStringLiteral("OBS"), QStringLiteral("FIN"), QStringLiteral("A"));
    // An ABSC anomaly at FIN on AB moves the chamber to 3, and a query for band AB sees the same
    // value.
    EXPECT_EQ(routines_->procedenciaRebaixadaCamara(1, kDia, QStringLiteral("A")).toInt(), 3);
    EXPECT_EQ(routines_->procedenciaRebaixadaCamara(1, kDia, QStringLiteral("AB")).toInt(), 3);

    // Side B of record 1 lies in chamber 2; an anomaly of side A does not reach it, one of side B does.
    EXPECT_TRUE(routines_->procedenciaRebaixadaCamara(2, kDia, QStringLiteral("B")).isNull());
    anomalia(1, QStringLiteral("CONT"), QStringLiteral("FIN"), QStringLiteral("B"));
    EXPECT_EQ(routines_->procedenciaRebaixadaCamara(2, kDia, QStringLiteral("B")).toInt(), 2);
}

TEST_P(Routines, DowngradedDestinationIsAnSqlFunctionInsideTheStationsStatement)
{
    run(QStringLiteral(
        "UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_ENDERECO_ALMOXARIFADO = 1 WHERE ID_REGISTRO_ABATE = 1"));
    // Opened before the anomaly is written, so the function inside the statement must see
    // uncommitted rows of the same transaction; the rollback at the end removes them.
    c_->beginTransaction();
    anomalia(1, QStringLiteral("CONT"), QStringLiteral("FIN"), QStringLiteral("A"));
    db::SqlStatement q(
        *c_, QStringLiteral("SELECT  d.descricao , d.prioridade, d.sigla "
                            "FROM MIRVO_PEC.DESTINO_ABATE d, MIRVO_MAT.ENDERECO_ALMOXARIFADO e "
                            "WHERE d.id_destino_abate = "
                            "mirvo_pec.pkg_historico_anomalia.procedencia_rebaixada_camara( e.id_camara,"
                            " :data_abate, :banda) AND e.id_endereco_almoxarifado = "
                            ":id_endereco_almoxarifado"));
    // The type is set before the value, so data_abate binds as a date-time at midnight of kDia.
    // The address id is bound as a double.
    q.setParameterType(QStringLiteral("data_abate"), db::FieldType::DateTime);
    q.setParameter(QStringLiteral("data_abate"), QDateTime(kDia, QTime(0, 0)));
    q.setParameter(QStringLiteral("banda"), QStringLiteral("A"));
    // Address 2 lies in chamber 1, as record 2 shows in the previous test, so record 1's anomaly
    // decides that chamber's destination.
    q.setParameter(QStringLiteral("id_endereco_almoxarifado"), 2.0);
    q.execute();
    ASSERT_TRUE(q.next());
    // Exactly one destination row comes back: sigla CN with priority 2.
    EXPECT_EQ(q.value(QStringLiteral("SIGLA")).toString(), QStringLiteral("CN"));
    EXPECT_EQ(q.value(QStringLiteral("PRIORIDADE")).toInt(), 2);
    EXPECT_FALSE(q.next());
    c_->rollback();
}

// ---- reversal of the final classification ----

TEST_P(Routines, ReversalOfSideAClearsExactlyWhatClassifyingWrote)
{
    // Snapshots taken before anything is written. The one of record 1 is compared after the
    // reversal; the one of record 2 proves it was not touched.
    const QVariantMap antes = test::registroAbate(*c_, 1);
    const QVariantMap outro = test::registroAbate(*c_, 2);
    // A CAL anomaly written before classifying must survive the reversal, which removes only the
    // final point's rows.
    anomalia(1, QStringLiteral("OBS"), QStringLiteral("CAL"), QStringLiteral("A"));
    classificaLadoA(QStringLiteral("A"));
    ASSERT_EQ(test::registroAbate(*c_, 1).value(QStringLiteral("DATA_CLASSIFICACAO")).toDateTime(), kClock);

    routines_->estornarClassificacaoFinal(1, QStringLiteral("A"));

    EXPECT_EQ(test::registroAbate(*c_, 1), antes);
    EXPECT_EQ(test::registroAbate(*c_, 2), outro);
    EXPECT_EQ(bandas("MIRVO_PEC.REGISTRO_ABATE_OCORRENCIA"), QStringList());
    EXPECT_EQ(count(QStringLiteral("MIRVO_PEC.HISTORICO_ANOMALIA WHERE PONTO_CONTROLE = 'FIN'")), 0);
    EXPECT_EQ(count(QStringLiteral("MIRVO_PEC.HISTORICO_ANOMALIA WHERE PONTO_CONTROLE = 'CAL'")), 1);
    // The reversal leaves no row in REGISTRO_ABATE_ESTADO_ANTERIOR.
    EXPECT_EQ(count(QStringLiteral("MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR")), 0);
    // The weighing row keeps the scale's data.
    EXPECT_DOUBLE_EQ(
        test::scalar(*c_, QStringLiteral("SELECT PESO1 FROM MIRVO_PEC.CARCACA_PESAGEM")).toDouble(), 131.5);
}

TEST_P(Routines, ReversalOfSideBReturnsTheRecordToItsStateAfterSideA)
{
    classificaLadoA(QStringLiteral("A"));
    // Snapshot between the two sides. Reversing B must return the whole record to it, including
    // ID_ESPECIE and ID_IDADE, which classificaLadoB overwrote.
    const QVariantMap depoisDeA = test::registroAbate(*c_, 1);
    classificaLadoB();

    routines_->estornarClassificacaoFinal(1, QStringLiteral("B"));

    EXPECT_EQ(test::registroAbate(*c_, 1), depoisDeA);
    EXPECT_EQ(bandas("MIRVO_PEC.REGISTRO_ABATE_OCORRENCIA"), QStringList{QStringLiteral("A")});
    EXPECT_EQ(bandas("MIRVO_PEC.HISTORICO_ANOMALIA"), QStringList{QStringLiteral("A")});

    // Then side A: the record is as before any classification.
    routines_->estornarClassificacaoFinal(1, QStringLiteral("A"));
    EXPECT_EQ(test::registroAbate(*c_, 1).value(QStringLiteral("CLASSIFICADO")).toInt(), 0);
    // ID_ESPECIE goes back from the 2 written by classificaLadoA to 1, and the weighing link is
    // cleared.
    EXPECT_EQ(test::registroAbate(*c_, 1).value(QStringLiteral("ID_ESPECIE")).toInt(), 1);
    EXPECT_TRUE(test::registroAbate(*c_, 1).value(QStringLiteral("ID_CARCACA_PESAGEM")).isNull());
}

TEST_P(Routines, ReversalOfAWholeCarcassClearsEveryOccurrenceAndFinalAnomaly)
{
    const QVariantMap antes = test::registroAbate(*c_, 1);
    // Classifies the whole carcass, then adds rows with bands AB and A to record 1 and one
    // occurrence to record 2.
    classificaLadoA(QStringLiteral("AB"));
    // A whole-carcass save keeps each occurrence's own band; the reason dialog may add rows of side A.
    ocorrencia(1, 2, QStringLiteral("AB"));
    anomalia(1, QStringLiteral("ABSC"), QStringLiteral("FIN"), QStringLiteral("A"));
    ocorrencia(2, 1, QStringLiteral("A"));

    routines_->estornarClassificacaoFinal(1, QStringLiteral("AB"));

    EXPECT_EQ(test::registroAbate(*c_, 1), antes);
    EXPECT_EQ(bandas("MIRVO_PEC.REGISTRO_ABATE_OCORRENCIA"), QStringList());
    EXPECT_EQ(bandas("MIRVO_PEC.HISTORICO_ANOMALIA"), QStringList());
    // Record 2's occurrence stays: the reversal deletes only rows of the record it is given.
    EXPECT_EQ(count(QStringLiteral("MIRVO_PEC.REGISTRO_ABATE_OCORRENCIA WHERE ID_REGISTRO_ABATE = 2")), 1);
}

TEST_P(Routines, ReversalOfSideAWhileSideBStaysKeepsWhatSideBWrote)
{
    const QVariantMap antes = test::registroAbate(*c_, 1);
    classificaLadoA(QStringLiteral("A"));
    classificaLadoB();
    const QVariantMap depoisDeB = test::registroAbate(*c_, 1);

    routines_->estornarClassificacaoFinal(1, QStringLiteral("A"));

    // The expected state is the one after B with side A's columns reset. Each reset column becomes
    // a null QVariant of the same type, which compares through toString as an empty string.
    QVariantMap esperado = depoisDeB;
    esperado[QStringLiteral("CLASSIFICADO")] = 0;
    for (const char* column : {"USUARIO_CLASSIFICACAO", "DATA_CLASSIFICACAO", "ID_TIPIFICACAO",
                               "ID_QUALIDADE", "ID_ENDERECO_ALMOXARIFADO"})
        esperado[QString::fromUtf8(column)] = QVariant(depoisDeB.value(QString::fromUtf8(column)).metaType());
    esperado[QStringLiteral("CLASSIFICADO_DIF")] = 0;
    // Side A's destinations go back to what the line gave it.
    for (const char* column : {"PROCEDENCIA_FINAL", "PROCEDENCIA_CLASSFINAL"})
        esperado[QString::fromUtf8(column)] = antes.value(QString::fromUtf8(column));
    // Guards the check above: classifying B must have changed PROCEDENCIA_FINAL, or restoring it
    // could not be told apart from leaving it alone.
    ASSERT_NE(depoisDeB.value(QStringLiteral("PROCEDENCIA_FINAL")),
              antes.value(QStringLiteral("PROCEDENCIA_FINAL")));
    const QVariantMap depois = test::registroAbate(*c_, 1);
    // Every column of the record is compared as text, so all columns that were not reset must
    // still equal the state after B.
    for (auto it = esperado.cbegin(); it != esperado.cend(); ++it)
        EXPECT_EQ(depois.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    // A null and an empty date give the same text, so DATA_CLASSIFICACAO is checked for null
    // separately.
    EXPECT_TRUE(depois.value(QStringLiteral("DATA_CLASSIFICACAO")).isNull());
    EXPECT_EQ(bandas("MIRVO_PEC.REGISTRO_ABATE_OCORRENCIA"), QStringList{QStringLiteral("B")});
    EXPECT_EQ(bandas("MIRVO_PEC.HISTORICO_ANOMALIA"), QStringList{QStringLiteral("B")});
}

TEST_P(Routines, ReversalOfARecordLoadedClassifiedClearsTheSide)
{
    // Record 3 is inserted already classified as AB, without the occurrence and anomaly rows the
    // helpers would write.
    run(QStringLiteral(
        "INSERT INTO MIRVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, ID_LOTE_ABATE, "
        "DATA_ABATE, SEQUENCIA_ABATE, ID_ESPECIE, CLASSIFICADO, ID_TIPIFICACAO, ID_QUALIDADE, "
        "ID_ENDERECO_ALMOXARIFADO, ID_CARCACA_PESAGEM, ULTIMA_BANDA_CLASSIFICADA) VALUES "
        "(3, 1, 50, SYSDATE, 17, 2, 1, 1, 1, 1, 900, 'AB')"));
    routines_->estornarClassificacaoFinal(3, QStringLiteral("AB"));
    const QVariantMap depois = test::registroAbate(*c_, 3);
    EXPECT_EQ(depois.value(QStringLiteral("CLASSIFICADO")).toInt(), 0);
    for (const char* column :
         {"USUARIO_CLASSIFICACAO", "DATA_CLASSIFICACAO", "ID_TIPIFICACAO", "ID_QUALIDADE",
          "ID_ENDERECO_ALMOXARIFADO", "ID_CARCACA_PESAGEM", "ULTIMA_BANDA_CLASSIFICADA"})
        EXPECT_TRUE(depois.value(QString::fromUtf8(column)).isNull()) << column;
    // ID_ESPECIE keeps the inserted 2; only the classification columns listed above are cleared.
    EXPECT_EQ(depois.value(QStringLiteral("ID_ESPECIE")).toInt(), 2);
}

TEST_P(Routines, ReversalJoinsTheCallersTransaction)
{
    classificaLadoA(QStringLiteral("A"));
    const QVariantMap classificado = test::registroAbate(*c_, 1);
    // The caller's transaction is open, so after the rollback the record and its side A occurrence
    // are back: the routine did not commit on its own.
    c_->beginTransaction();
    routines_->estornarClassificacaoFinal(1, QStringLiteral("A"));
    EXPECT_EQ(test::registroAbate(*c_, 1).value(QStringLiteral("CLASSIFICADO")).toInt(), 0);
    c_->rollback();
    EXPECT_EQ(test::registroAbate(*c_, 1), classificado);
    EXPECT_EQ(bandas("MIRVO_PEC.REGISTRO_ABATE_OCORRENCIA"), QStringList{QStringLiteral("A")});
}

TEST_P(Routines, ReversalRefusesASideThatIsNotClassified)
{
    struct Case
    {
        qint64 id;
        const char* banda;
        const char* message;
    };
    // Only side A of record 1 is classified, which makes each case below a refusal.
    classificaLadoA(QStringLiteral("A"));
    // Covers an unclassified side, a record whose AB is not classified, a missing record and an
    // invalid band; each message is compared exactly.
    const Case cases[] = {
        {1, "B", "A banda B do registro de abate 1 não está classificada."},
        {2, "AB", "A banda AB do registro de abate 2 não está classificada."},
        {77, "A", "Registro de abate 77 não encontrado."},
        {1, "C", "Banda inválida para o estorno da classificação: \"C\"."},
    };
    for (const Case& k : cases) {
        try {
            routines_->estornarClassificacaoFinal(k.id, QString::fromUtf8(k.banda));
            ADD_FAILURE() << k.banda << " of " << k.id << " was reversed";
        } catch (const db::DatabaseError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(k.message));
        }
    }
    // The refusals changed nothing: side A of record 1 is still classified.
    EXPECT_EQ(test::registroAbate(*c_, 1).value(QStringLiteral("CLASSIFICADO")).toInt(), 1);
}

MIRVO_INSTANTIATE_FOR_ENGINES(Routines);

} // namespace
