// The station from its creation to the first badge, and its close, on demo plants.
#include "StationFixture.h"

#include "database/DemoPlant.h"
#include "host/HostTestSupport.h"
#include "labels/ImprimeEtqClass.h"
#include "station/SomPlayer.h"
#include "support/QtPrinters.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using mirvo::host::ScriptedOperatorInteraction;
using mirvo::test::el;
using mirvo::test::StationFixture;
using mirvo::test::TestEngine;

namespace {

using Form = ScriptedOperatorInteraction::Form;

// Compared as the exact text of the single message shown when no sequence type is set.
const QString kSemTipoSequencia = QStringLiteral(
    "Atenção! Parâmetro \"Tipo Sequência Abate\" não informado nas configurações globais do sistema");
// Compared as exact text, so the trailing spaces are part of the expectation.
const QString kSelecionePorta = QStringLiteral("Selecione a porta da Impressora                 ");

// Keeps what comes before the first '/'. A stored "0777/900" gives "0777", a value without '/'
// comes back whole, and a null gives an empty string.
QString badgeOf(const QVariant& stored)
{
    return stored.toString().section(QLatin1Char('/'), 0, 0);
}

// Runs each test on every engine instantiated below. The fixture is optional so that SetUp can
// create it after the engine check, and so a test can replace it.
class StationStartup : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        f.emplace(GetParam());
    }

    // The classification columns of one slaughter record.
    struct Classificacao
    {
        QVariant especie, tipificacao, tipificacaoCarcaca, qualidade, idade, cracha;
    };
    // Runs one scalar query per column with the same WHERE clause, filling %1 with each column
    // name in turn. The clause is meant to pick a single record.
    Classificacao record(const QString& where)
    {
        const QString select = QStringLiteral("SELECT %1 FROM MIRVO_PEC.REGISTRO_ABATE WHERE ") + where;
        return {f->scalar(select.arg(QStringLiteral("ID_ESPECIE"))),
                f->scalar(select.arg(QStringLiteral("ID_TIPIFICACAO"))),
                f->scalar(select.arg(QStringLiteral("ID_TIPIFICACAO_CARCACA"))),
                f->scalar(select.arg(QStringLiteral("ID_QUALIDADE"))),
                f->scalar(select.arg(QStringLiteral("ID_IDADE"))),
                f->scalar(select.arg(QStringLiteral("CRACHA")))};
    }

    // Compares each lookup's key with a record column: DBLookupComboBox1 with especie, 2 with
    // tipificacao, 4 with tipificacaoCarcaca, 3 with qualidade, and cmbIdade with idade. A null
    // column reads as 0.
    void expectChoicesOf(const Classificacao& expected)
    {
        mirvo::station::TF_ClassificacaoFinal& w = f->window();
        EXPECT_EQ(el<mirvo::ui::TDBLookupComboBox>(w, "DBLookupComboBox1")->KeyValue().toLongLong(),
                  expected.especie.toLongLong());
        EXPECT_EQ(el<mirvo::ui::TDBLookupComboBox>(w, "DBLookupComboBox2")->KeyValue().toLongLong(),
                  expected.tipificacao.toLongLong());
        EXPECT_EQ(el<mirvo::ui::TDBLookupComboBox>(w, "DBLookupComboBox4")->KeyValue().toLongLong(),
                  expected.tipificacaoCarcaca.toLongLong());
        EXPECT_EQ(el<mirvo::ui::TDBLookupComboBox>(w, "DBLookupComboBox3")->KeyValue().toLongLong(),
                  expected.qualidade.toLongLong());
        EXPECT_EQ(el<mirvo::ui::TDBLookupComboBox>(w, "cmbIdade")->KeyValue().toLongLong(),
                  expected.idade.toLongLong());
        // The displays show the chosen rows.
        EXPECT_EQ(el<mirvo::ui::TDBEdit>(w, "DBEditEspecie")->text(),
                  w.nucleo().dados.cds_Especie.value(QStringLiteral("DESCRICAO")).toString());
        EXPECT_FALSE(el<mirvo::ui::TDBEdit>(w, "DBEditTipificacao")->text().isEmpty());
    }

    std::optional<StationFixture> f;
};

TEST_P(StationStartup, BandWisePlantStartsWithTheLastClassificationsChoices)
{
    f->build();
    mirvo::station::TF_ClassificacaoFinal& w = f->open();
    EXPECT_TRUE(f->operador().shown().empty()) << f->operador().texts().join(QLatin1Char('|')).toStdString();

    // Picks company 1's classified record with the greatest sequence; the window is expected to
    // start from its badge and choices.
    const Classificacao last = record(QStringLiteral(
        "CODIGO_EMPRESA = 1 AND CLASSIFICADO = 1 AND SEQUENCIA_ABATE = (SELECT MAX(SEQUENCIA_ABATE) FROM "
        "MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 AND CLASSIFICADO = 1)"));
    // Stops the test before comparing against a null badge, which badgeOf would turn into an empty
    // string.
    ASSERT_FALSE(last.cracha.isNull());
    EXPECT_EQ(w.nucleo().estado.vCracha, badgeOf(last.cracha));
    expectChoicesOf(last);

    EXPECT_EQ(el<QLabel>(w, "lblEstacaoTrabalhoDIF")->text(), QStringLiteral("Classificação Final"));
    // Navy text marks an ordinary station; the DIF test expects red.
    EXPECT_EQ(el<QLabel>(w, "lblEstacaoTrabalhoDIF")->palette().color(QPalette::WindowText),
              QColor(0, 0, 128));
    EXPECT_EQ(el<QLabel>(w, "lblEstacaoTrabalhoDIF")->toolTip(),
              QStringLiteral("Estação de Trabalho: ") + f->options.workstation);
    // A band-wise plant starts on both bands, "AB".
    EXPECT_EQ(w.nucleo().estado.vBanda, QStringLiteral("AB"));
    EXPECT_TRUE(w.nucleo().dados.Q_TestaMetodo.isActive());
    EXPECT_FALSE(w.nucleo().dados.Q_TestaMetodo.isEmpty());

    // The address list is open on the first address with room; the chamber panel shows its chamber.
    EXPECT_TRUE(f->visible("DBLookupComboBox5"));
    EXPECT_FALSE(el<mirvo::ui::TDBEdit>(w, "DBEditEnderecamento")->text().isEmpty());
    EXPECT_TRUE(w.nucleo().dados.CDS_Camara.isActive());
    EXPECT_FALSE(el<mirvo::ui::TDBEdit>(w, "DBEditCamara")->text().isEmpty());

    // The last classified sequence of the company, and the timers of a running station.
    const QVariant lastSequence = f->scalar(
        QStringLiteral("SELECT SEQUENCIA_ABATE FROM MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 "
                       "AND DATA_CLASSIFICACAO = (SELECT MAX(DATA_CLASSIFICACAO) FROM "
                       "MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1)"));
    EXPECT_EQ(el<mirvo::ui::TDBEdit>(w, "DBEditUltimaSequencia")->text(), lastSequence.toString());
    EXPECT_TRUE(el<QTimer>(w, "TimerClassificados")->isActive());
    EXPECT_TRUE(el<QTimer>(w, "TimerFocoAutomatico")->isActive());

    // The label engine is ready for the workstation's printer.
    ASSERT_NE(w.impressaoEtiquetas(), nullptr);
    // The label engine is set up with the demo export layout and the fixture's date. The first
    // printer gets LPT1 with pieces "1,2,3", and the second gets no pieces.
    EXPECT_EQ(w.impressaoEtiquetas()->IDLayout(), mirvo::db::demo::kExportLayout);
    EXPECT_EQ(w.impressaoEtiquetas()->DataAbate(), f->clock.date());
    EXPECT_EQ(w.impressaoEtiquetas()->Config()[0].Porta, QStringLiteral("LPT1"));
    EXPECT_EQ(w.impressaoEtiquetas()->Config()[0].Pecas, QStringLiteral("1,2,3"));
    EXPECT_EQ(w.impressaoEtiquetas()->Config()[1].Pecas, QString());
    EXPECT_TRUE(w.nucleo().dados.Q_Grf.isActive());
}

TEST_P(StationStartup, WholeCarcassPlantListsItsUnweighedCarcassesAsWholeOnes)
{
    // This plant's records belong to company 2, as the queries below show.
    f->options.plant = mirvo::db::demo::PlantType::WholeCarcass;
    f->options.classificationMode = 0;
    f->build();
    // Two classified carcasses still wait for the scale.
    f->run(QStringLiteral(
        "UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_CARCACA_PESAGEM = NULL WHERE CODIGO_EMPRESA = 2 "
        "AND SEQUENCIA_ABATE IN (4, 5)"));
    mirvo::station::TF_ClassificacaoFinal& w = f->open();
    EXPECT_TRUE(f->operador().shown().empty()) << f->operador().texts().join(QLatin1Char('|')).toStdString();

    EXPECT_TRUE(f->visible("pnlUltimosRegistrosClassificados"));
    EXPECT_TRUE(f->visible("bEstorno"));
    // Counts every classified, unweighed record of company 2, which includes at least the two
    // cleared above.
    const qlonglong unweighed =
        f->scalar(QStringLiteral("SELECT COUNT(*) FROM MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 2 AND "
                                 "CLASSIFICADO = 1 AND ID_CARCACA_PESAGEM IS NULL"))
            .toLongLong();
    ASSERT_GE(unweighed, 2);
    // The list holds exactly those records, and each one has band "AB".
    ASSERT_EQ(w.nucleo().dados.CDS_CarcacasClassificadas.recordCount(), unweighed);
    for (w.nucleo().dados.CDS_CarcacasClassificadas.first();
         !w.nucleo().dados.CDS_CarcacasClassificadas.eof(); w.nucleo().dados.CDS_CarcacasClassificadas.next())
        EXPECT_EQ(w.nucleo().dados.CDS_CarcacasClassificadas.value(QStringLiteral("BANDA")).toString(),
                  QStringLiteral("AB"));

    // The five-second refresh keeps the row the operator stands on.
    w.nucleo().dados.CDS_CarcacasClassificadas.last();
    const QVariant chosen =
        w.nucleo().dados.CDS_CarcacasClassificadas.value(QStringLiteral("SEQUENCIA_ABATE"));
    // Calling the timer's slot directly runs one refresh, after which both the current row and the
    // count must be unchanged.
    w.TimerClassificadosTimer();
    EXPECT_EQ(w.nucleo().dados.CDS_CarcacasClassificadas.value(QStringLiteral("SEQUENCIA_ABATE")), chosen);
    EXPECT_EQ(w.nucleo().dados.CDS_CarcacasClassificadas.recordCount(), unweighed);
}

TEST_P(StationStartup, DifStationCountsOnlyDifClassifications)
{
    f->options.difWorkstation = true;
    f->build();
    // Two carcasses classified at a DIF station, the newest after every ordinary classification (the
    // classification stamp is set by the database, then moved).
    f->run(QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1, CLASSIFICADO_DIF = 1 WHERE "
                          "CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE IN (11, 12)"));
    // Sequence 11 gets the later stamp (10:20) and 12 the earlier one (10:10). The last sequence
    // shown, taken by the newest stamp, is therefore 11, while the greatest sequence is 12.
    f->run(
        QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET DATA_CLASSIFICACAO = TO_DATE('16/12/2026 10:20', "
                       "'DD/MM/YYYY HH24:MI') WHERE CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = 11"));
    f->run(
        QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET DATA_CLASSIFICACAO = TO_DATE('16/12/2026 10:10', "
                       "'DD/MM/YYYY HH24:MI') WHERE CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = 12"));
    mirvo::station::TF_ClassificacaoFinal& w = f->open();

    // The window recognises the DIF workstation and titles itself in red.
    EXPECT_TRUE(w.nucleo().dados.FVerificaTerminalDIF);
    EXPECT_EQ(el<QLabel>(w, "lblEstacaoTrabalhoDIF")->text(), QStringLiteral("Classificação DIF"));
    EXPECT_EQ(el<QLabel>(w, "lblEstacaoTrabalhoDIF")->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(el<mirvo::ui::TDBEdit>(w, "DBEditUltimaSequencia")->text(), QStringLiteral("11"));
    // The last badge is the greatest classified sequence's, when it was classified at a DIF station.
    EXPECT_EQ(w.nucleo().estado.vCracha,
              badgeOf(f->scalar(QStringLiteral("SELECT CRACHA FROM MIRVO_PEC.REGISTRO_ABATE WHERE "
                                               "CODIGO_EMPRESA = 1 AND SEQUENCIA_ABATE = 12"))));
}

TEST_P(StationStartup, SequencesPerCompanyTakeTheLastBadgeAndDefaultsFromTheCompanyOnly)
{
    // Pairs each sequence type with the WHERE clause that picks the record the window must start
    // from.
    struct Case
    {
        QString tipoSequencia;
        QString expectedWhere;
    };
    // With "E", the start comes from company 1's sequence 5 even though company 2 now holds
    // sequence 900. With "G", it comes from company 2's classified record.
    const std::vector<Case> cases{
        {QStringLiteral("E"),
         QStringLiteral("CODIGO_EMPRESA = 1 AND CLASSIFICADO = 1 AND SEQUENCIA_ABATE = 5")},
        {QStringLiteral("G"), QStringLiteral("CODIGO_EMPRESA = 2 AND CLASSIFICADO = 1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tipoSequencia.toStdString());
        // Each case gets a fresh fixture, and SCOPED_TRACE tags its failures with the sequence
        // type.
        f.emplace(GetParam());
        f->options.slaughterSequenceType = c.tipoSequencia;
        f->build();
        // The other company classified its last carcass, of a greater sequence than any of this company's.
        f->run(QStringLiteral(
            "UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1, ID_TIPIFICACAO = 2, ID_QUALIDADE = 2, "
            "ID_TIPIFICACAO_CARCACA = 2, SEQUENCIA_ABATE = 900, CRACHA = '0777/900' WHERE CODIGO_EMPRESA = 2 "
            "AND "
            "ID_REGISTRO_ABATE = (SELECT MAX(ID_REGISTRO_ABATE) FROM MIRVO_PEC.REGISTRO_ABATE WHERE "
            "CODIGO_EMPRESA = 2)"));
        // The expected record is read after the update, so it reflects the changed row of company
        // 2 when the clause points there.
        const Classificacao expected = record(c.expectedWhere);
        mirvo::station::TF_ClassificacaoFinal& w = f->open();
        EXPECT_EQ(w.nucleo().estado.vCracha, badgeOf(expected.cracha));
        expectChoicesOf(expected);
    }
}

TEST_P(StationStartup, JustAfterMidnightTheDefaultsComeFromYesterday)
{
    // The clock reads five minutes past midnight on the 16th, and nothing is classified today.
    f->clock = QDateTime(QDate(2026, 12, 16), QTime(0, 5));
    f->options.classifiedToday = 0;
    f->build();
    // Adds a slaughter history whose last day is the 15th, with 30 records a day.
    mirvo::db::demo::SlaughterHistoryOptions history;
    history.recordsPerDay = 30;
    history.lastDay = QDate(2026, 12, 15);
    mirvo::db::demo::addSlaughterHistory(f->connection(), 60, history);

    // The expected defaults are those of company 1's greatest classified sequence of the 15th.
    const Classificacao yesterday = record(QStringLiteral(
        "CODIGO_EMPRESA = 1 AND DATA_ABATE = TO_DATE('15/12/2026', 'DD/MM/YYYY') AND SEQUENCIA_ABATE = "
        "(SELECT MAX(SEQUENCIA_ABATE) FROM MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 AND "
        "CLASSIFICADO = 1 "
        "AND DATA_ABATE = TO_DATE('15/12/2026', 'DD/MM/YYYY'))"));
    // Makes sure the history left classified rows to compare against.
    ASSERT_FALSE(yesterday.especie.isNull());
    mirvo::station::TF_ClassificacaoFinal& w = f->open();
    EXPECT_TRUE(f->operador().shown().empty()) << f->operador().texts().join(QLatin1Char('|')).toStdString();
    expectChoicesOf(yesterday);
    // Nothing of today is classified: no last badge.
    EXPECT_EQ(w.nucleo().estado.vCracha, QString());
}

TEST_P(StationStartup, AnUnregisteredWorkstationIsToldAndTheStationStillStarts)
{
    f->options.registerWorkstation = false;
    f->build();
    mirvo::station::TF_ClassificacaoFinal& w = f->open();
    // One message names the workstation. The peripheral is then unparametrized, the second printer
    // combo is hidden, and the printer label reads "Impressora".
    ASSERT_EQ(f->operador().shown().size(), 1u);
    EXPECT_EQ(f->operador().shown()[0].form, Form::StationMessage);
    EXPECT_EQ(f->operador().shown()[0].text,
              QStringLiteral("Estação de trabalho não cadastrada. ") + f->options.workstation);
    EXPECT_FALSE(w.nucleo().parametros.periferico().Parametrizado);
    EXPECT_FALSE(f->visible("cmbPorta2"));
    EXPECT_EQ(el<QLabel>(w, "lblPortasImpressora")->text(), QStringLiteral("Impressora"));
    // The later steps ran.
    EXPECT_FALSE(w.nucleo().estado.vCracha.isEmpty());
    EXPECT_TRUE(w.nucleo().dados.Q_UltimaClassificacao.isActive());
    EXPECT_TRUE(el<QTimer>(w, "TimerClassificados")->isActive());
}

TEST_P(StationStartup, AMissingFirstPrinterPortIsAskedOnceAndStored)
{
    // With no first printer port and a NULL printer count, the window asks for a port at start.
    // The answer queued for it is LPT2.
    f->options.printerPort1.clear();
    f->build();
    f->run(QStringLiteral("UPDATE MIRVO_PCP.PARAMETRO_BALANCA SET QTDE_IMPRESSORAS_ESTACAO = NULL"));
    f->operador().choosePortNext(QStringLiteral("LPT2"));
    mirvo::station::TF_ClassificacaoFinal& w = f->open();
    ASSERT_EQ(f->operador().shown().size(), 1u);
    EXPECT_EQ(f->operador().shown()[0].form, Form::PrinterPortChoice);
    EXPECT_EQ(f->operador().shown()[0].text, kSelecionePorta);
    // Reads one column of the workstation's parameter row for company 1; %1 takes the column name.
    const QString row =
        QStringLiteral("SELECT %1 FROM MIRVO_PCP.PARAMETRO_BALANCA WHERE CODIGO_EMPRESA = 1 AND "
                       "ESTACAO = '") +
        f->options.workstation + QLatin1Char('\'');
    // The chosen port and a count of one are written back, so the next start needs no question.
    EXPECT_EQ(f->scalar(row.arg(QStringLiteral("PORTA_IMPRESSORA_1"))).toString(), QStringLiteral("LPT2"));
    EXPECT_EQ(f->scalar(row.arg(QStringLiteral("QTDE_IMPRESSORAS_ESTACAO"))).toInt(), 1);
    EXPECT_EQ(el<QComboBox>(w, "cmbPorta1")->currentText(), QStringLiteral("LPT2"));
    EXPECT_EQ(w.impressaoEtiquetas()->Config()[0].Porta, QStringLiteral("LPT2"));
    EXPECT_FALSE(f->connection().inTransaction());

    // After closing and clearing the record of shown forms, a second open is expected to show
    // nothing.
    f->close();
    f->operador().clear();
    f->open();
    EXPECT_TRUE(f->operador().shown().empty()) << f->operador().texts().join(QLatin1Char('|')).toStdString();
}

TEST_P(StationStartup, WithoutTheSequenceTypeTheStationSaysSoAndStaysClosable)
{
    f->options.slaughterSequenceType.clear();
    f->build();
    mirvo::station::TF_ClassificacaoFinal& w = f->open();
    ASSERT_EQ(f->operador().shown().size(), 1u);
    EXPECT_EQ(f->operador().shown()[0].form, Form::StationMessage);
    EXPECT_EQ(f->operador().shown()[0].text, kSemTipoSequencia);
    // Shown with font size 12, as the database-error message below is.
    EXPECT_EQ(f->operador().shown()[0].fontSize, 12);
    // Steps 8 to 25 did not run; the graphics list and the sound did.
    EXPECT_FALSE(w.nucleo().dados.Q_Parametros.isActive());
    EXPECT_EQ(w.impressaoEtiquetas(), nullptr);
    EXPECT_FALSE(el<QTimer>(w, "TimerClassificados")->isActive());
    EXPECT_TRUE(w.nucleo().dados.Q_Grf.isActive());
    // The focus timer is active even though the start stopped early.
    EXPECT_TRUE(el<QTimer>(w, "TimerFocoAutomatico")->isActive())
        << "the window is kept in front from its creation";
    EXPECT_TRUE(w.isVisible());
    // The window stays closable: close() hides it.
    f->close();
    EXPECT_FALSE(w.isVisible());
}

TEST_P(StationStartup, AMistypedPrinterPortMapIsShownAndTheStationStillStarts)
{
    QTemporaryDir dir;
    const QString mapa = dir.filePath(QStringLiteral("portas.ini"));
    {
        QFile file(mapa);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The entry sits on the file's second line, after the group header, which is why the
        // refusal below cites "linha 2".
        file.write("[Ports]\nLPT1=zebra_1:9100\n");
    }
    // The guard publishes this map for this test only.
    mirvo::test::EnvironmentGuard ports("MIRVO_PRINTER_PORTS", mapa);
    f->build();
    mirvo::station::TF_ClassificacaoFinal& w = f->open();
    ASSERT_EQ(f->operador().shown().size(), 1u) << f->operador().texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(f->operador().shown()[0].form, Form::StationMessage);
    EXPECT_EQ(
        f->operador().shown()[0].text,
        QStringLiteral("Mapa de portas de impressora %1 recusado:\nlinha 2: LPT1=zebra_1:9100: endereço de "
                       "rede inválido (use HOST:PORTA, com porta de 1 a 65535)")
            .arg(mapa));
    // The refused map does not stop the start: the label engine exists and the refresh timer runs.
    EXPECT_NE(w.impressaoEtiquetas(), nullptr);
    EXPECT_TRUE(el<QTimer>(w, "TimerClassificados")->isActive());
}

TEST_P(StationStartup, ADatabaseErrorInAShowStepIsShownAndTheLastStepsStillRun)
{
    f->build();
    // Renaming the column makes the start step that reads MANTER_FOCO_CLASS_FINAL fail with a
    // database error.
    f->connection().execute(QStringLiteral(
        "ALTER TABLE MIRVO_PEC.PARAMETROS RENAME COLUMN MANTER_FOCO_CLASS_FINAL TO MANTER_FOCO"));
    // An empty Ok.wav named through MIRVO_SOM_OK lets the OK player be enabled. That shows a step
    // after the failure still ran.
    QTemporaryDir sounds;
    const QString ok = sounds.filePath(QStringLiteral("Ok.wav"));
    QFile(ok).open(QIODevice::WriteOnly);
    mirvo::test::EnvironmentGuard sound("MIRVO_SOM_OK", ok);
    mirvo::station::TF_ClassificacaoFinal& w = f->open();
    ASSERT_EQ(f->operador().shown().size(), 1u);
    EXPECT_EQ(f->operador().shown()[0].form, Form::StationMessage);
    EXPECT_EQ(f->operador().shown()[0].fontSize, 12);
    // Matched without regard to case, since the wording of the error comes from the database.
    EXPECT_TRUE(f->operador().shown()[0].text.contains(QStringLiteral("MANTER_FOCO_CLASS_FINAL"),
                                                       Qt::CaseInsensitive))
        << f->operador().shown()[0].text.toStdString();
    // The refresh timer is not started after the failure, while the graphics list is still loaded
    // and no transaction is left open.
    EXPECT_FALSE(el<QTimer>(w, "TimerClassificados")->isActive());
    EXPECT_TRUE(w.nucleo().dados.Q_Grf.isActive());
    EXPECT_TRUE(el<mirvo::station::TSomPlayer>(w, "PlayerOK")->Enabled);
    EXPECT_FALSE(f->connection().inTransaction());
}

MIRVO_INSTANTIATE_FOR_ENGINES(StationStartup);

// ---- What a start shows and hides follows the plant's parameters (the database adds nothing here).

struct VisibilityCase
{
    // Used as the test name suffix by the instantiation below.
    const char* name;
    // Changes the demo plant's options before build().
    std::function<void(mirvo::db::demo::DemoPlantOptions&)> knob;
    // Runs against the opened fixture.
    std::function<void(StationFixture&)> check;
};

class StationVisibility : public testing::TestWithParam<VisibilityCase>
{
};

// Each case builds a fresh SQLite fixture, applies its knob, opens the window, expects no messages
// and then runs its check.
TEST_P(StationVisibility, FollowsTheParameters)
{
    StationFixture f(TestEngine::SQLite);
    GetParam().knob(f.options);
    f.build();
    f.open();
    EXPECT_TRUE(f.operador().shown().empty()) << f.operador().texts().join(QLatin1Char('|')).toStdString();
    GetParam().check(f);
}

// The defaults are checked in full; every other case checks only what its knob changes.
const VisibilityCase kVisibilityCases[] = {
    {"Defaults", [](auto&) {},
     [](StationFixture& f) {
         for (const char* shown : {"EditCracha",
                                   "CheckBoxManual",
                                   "CheckBoxEtiqueta",
                                   "cxDateEditDataAbate",
                                   "lblEstacaoTrabalhoDIF",
                                   "B_Porta",
                                   "ComLed1",
                                   "DBLookupComboBox2",
                                   "DBEditTipificacao",
                                   "DBLookupComboBox4",
                                   "DBEdiTipificacaoCarcaca",
                                   "DBLookupComboBox3",
                                   "DBEditQualidade",
                                   "pnlIdade",
                                   "cmbIdade",
                                   "edtIdade",
                                   "lblEnderecamento",
                                   "DBEditEnderecamento",
                                   "GroupBox3",
                                   "cmbPorta1",
                                   "lblPortasImpressora",
                                   "pnlDireito",
                                   "pnlOcorrenciasQualidades",
                                   "cmbBanda",
                                   "cmbOcorrencia",
                                   "btnAdicionarOcorrencia",
                                   "btnExcluirOcorrencia",
                                   "gridOcorrenciaQualidade",
                                   "B_Grava",
                                   "b_UltimaEtiqueta",
                                   "b_EtiquetaBranco",
                                   "b_SegundaVia",
                                   "B_CarregarGRF",
                                   "B_Sair"})
             EXPECT_TRUE(f.visible(shown)) << shown;
         // These stay hidden under the default options, and some of the later cases show them by
         // changing one option.
         for (const char* hidden : {"DBLookupComboBox1", "pnlClassificados", "cmbPorta2", "Gauge1",
                                    "lblEtiquetas", "pnlUltimosRegistrosClassificados", "bEstorno"})
             EXPECT_FALSE(f.visible(hidden)) << hidden;
         auto& w = f.window();
         EXPECT_EQ(el<QLabel>(w, "lblGenero")->text(), QStringLiteral("Gênero"));
         EXPECT_TRUE(el<QCheckBox>(w, "CheckBoxEtiqueta")->isChecked());
         EXPECT_FALSE(el<QCheckBox>(w, "CheckBoxManual")->isChecked());
         EXPECT_TRUE(el<mirvo::ui::TDBLookupComboBox>(w, "DBLookupComboBox3")->isEnabled());
         // The manual password request is on by default.
         EXPECT_TRUE(w.nucleo().parametros.solicitaSenhaManual());
         EXPECT_TRUE(w.nucleo().dados.cds_Ocorrencia.isActive());
         EXPECT_FALSE(w.nucleo().estado.ModoExclusaoOcorrenciaAtivo);
         // The occurrence band starts at "A".
         EXPECT_EQ(w.nucleo().estado.banda, QStringLiteral("A"));
         // A typing reader: the field takes the keys, and the reader button stays off.
         EXPECT_FALSE(el<QLineEdit>(w, "EditCracha")->isReadOnly());
         EXPECT_FALSE(el<QPushButton>(w, "B_Porta")->isEnabled());
     }},
    {"NoAgePanel", [](auto& o) { o.agePanel = false; },
     [](StationFixture& f) { EXPECT_FALSE(f.visible("pnlIdade")); }},
    {"NoAddressing", [](auto& o) { o.addressing = false; },
     [](StationFixture& f) {
         for (const char* hidden : {"lblEnderecamento", "DBEditEnderecamento", "GroupBox3"})
             EXPECT_FALSE(f.visible(hidden)) << hidden;
     }},
    {"StoragePlanHidesAddressing", [](auto& o) { o.storagePlan = true; },
     [](StationFixture& f) {
         for (const char* hidden : {"lblEnderecamento", "DBEditEnderecamento", "GroupBox3"})
             EXPECT_FALSE(f.visible(hidden)) << hidden;
     }},
    {"LotsPanelFor5860", [](auto& o) { o.countryCode = QStringLiteral("5860"); },
     [](StationFixture& f) {
         // With countryCode 5860, the lots panel shows, both lists are open, and the list to
         // classify holds records.
         EXPECT_TRUE(f.visible("pnlClassificados"));
         EXPECT_TRUE(f.window().nucleo().dados.cds_AClassificar.isActive());
         EXPECT_TRUE(f.window().nucleo().dados.cds_Classificados.isActive());
         EXPECT_GT(f.window().nucleo().dados.cds_AClassificar.recordCount(), 0);
     }},
    {"SecondPrinter", [](auto& o) { o.printerPort2 = QStringLiteral("COM2"); },
     [](StationFixture& f) {
         EXPECT_TRUE(f.visible("cmbPorta2"));
         // The second combo shows the port that was given.
         EXPECT_EQ(el<QComboBox>(f.window(), "cmbPorta2")->currentText(), QStringLiteral("COM2"));
     }},
    {"ClassifiedListBeforeWeighing", [](auto& o) { o.classificationMode = 0; },
     [](StationFixture& f) {
         EXPECT_TRUE(f.visible("pnlUltimosRegistrosClassificados"));
         EXPECT_TRUE(f.visible("bEstorno"));
         EXPECT_TRUE(f.visible("pnlOcorrenciasQualidades"));
     }},
    {"NoRightPanels",
     [](auto& o) {
         o.occurrences = false;
         o.classificationMode = 1;
     },
     [](StationFixture& f) {
         EXPECT_FALSE(f.visible("pnlDireito"));
         // A second fixture with default options, whose right panels show, supplies the width to
         // compare against.
         StationFixture wide(TestEngine::SQLite);
         wide.build();
         EXPECT_LT(f.window().width(), wide.open().width());
     }},
    {"GenderChosenHere",
     [](auto& o) {
         o.genderAtFirstPoint = true;
         o.confirmGender = true;
     },
     [](StationFixture& f) {
         // When gender is taken at the first point but confirmed here, the species lookup shows
         // and its label carries "<F5>".
         EXPECT_TRUE(f.visible("DBLookupComboBox1"));
         EXPECT_EQ(el<QLabel>(f.window(), "lblGenero")->text(), QStringLiteral("<F5> Gênero"));
     }},
    {"GenderFromTheFirstPointWithoutConfirmation", [](auto& o) { o.genderAtFirstPoint = true; },
     [](StationFixture& f) {
         // Without confirmation, the lookup stays hidden and the label has no key hint.
         EXPECT_FALSE(f.visible("DBLookupComboBox1"));
         EXPECT_EQ(el<QLabel>(f.window(), "lblGenero")->text(), QStringLiteral("Gênero"));
     }},
    {"AutomaticQuality", [](auto& o) { o.automaticQuality = 1; },
     [](StationFixture& f) {
         // Automatic quality disables both the quality lookup and its display.
         EXPECT_FALSE(el<mirvo::ui::TDBLookupComboBox>(f.window(), "DBLookupComboBox3")->isEnabled());
         EXPECT_FALSE(el<mirvo::ui::TDBEdit>(f.window(), "DBEditQualidade")->isEnabled());
     }},
    {"SerialLessTerminal", [](auto& o) { o.serialLessTerminal = true; },
     [](StationFixture& f) {
         EXPECT_FALSE(el<QPushButton>(f.window(), "B_Porta")->isEnabled());
         // The badge field carries the notice in red, and the reader button is off.
         EXPECT_EQ(el<QLineEdit>(f.window(), "EditCracha")->text(),
                   QStringLiteral("Terminal sem porta Serial. Permitido apenas Leitura Manual."));
         EXPECT_EQ(el<QLineEdit>(f.window(), "EditCracha")->palette().color(QPalette::Text), QColor(Qt::red));
     }},
    {"NoKeepFocus", [](auto& o) { o.keepFocus = false; },
     [](StationFixture& f) { EXPECT_FALSE(el<QTimer>(f.window(), "TimerFocoAutomatico")->isActive()); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, StationVisibility, testing::ValuesIn(kVisibilityCases),
                         [](const testing::TestParamInfo<VisibilityCase>& p) { return p.param.name; });

// ---- Parameters that read null as 1.

TEST(StationParameters, LoginAndKeepFocusReadNullAsOne)
{
    // Each row holds the value written to both parameter columns and what the window should make
    // of it.
    struct Case
    {
        QString value;
        int solicitaSenha;
        bool timerFoco;
    };
    // NULL and 1 turn both settings on, while 0 and 2 leave both off.
    const std::vector<Case> cases{{QStringLiteral("NULL"), 1, true},
                                  {QStringLiteral("1"), 1, true},
                                  {QStringLiteral("0"), 0, false},
                                  {QStringLiteral("2"), 2, false}};
    StationFixture f(TestEngine::SQLite);
    f.build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        // %1 is pasted into the SQL as it stands, so "NULL" writes a real null.
        f.run(QStringLiteral("UPDATE MIRVO_PEC.PARAMETROS SET SOLICITA_SENHA_CLASS_FINAL = %1, "
                             "MANTER_FOCO_CLASS_FINAL = %1")
                  .arg(c.value));
        // The same fixture is opened again after each update, so each open reads the new row.
        auto& w = f.open();
        EXPECT_EQ(w.nucleo().parametros.solicitaSenhaManual(), c.solicitaSenha == 1);
        EXPECT_EQ(el<QTimer>(w, "TimerFocoAutomatico")->isActive(), c.timerFoco);
    }
}

TEST(StationClose, KeepsTheReaderPortSettingsForTheNextStart)
{
    StationFixture f(TestEngine::SQLite);
    f.build();
    auto& w = f.open();
    f.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.impressaoEtiquetas(), nullptr);
    EXPECT_FALSE(w.nucleo().dados.Q_TestaMetodo.isActive());
    EXPECT_FALSE(el<QTimer>(w, "TimerClassificados")->isActive());
    // The reader port settings are kept in PORT.INI under the fixture's temporary folder.
    const QString ini = f.tempFolder() + QStringLiteral("/DROSSVIK/PORT.INI");
    ASSERT_TRUE(QFile::exists(ini));
    QSettings settings(ini, QSettings::IniFormat);
    bool found = false;
    // Keys ending in "Port" are compared with COM1.
    for (const QString& key : settings.allKeys())
        if (key.endsWith(QLatin1String("Port")))
            found = settings.value(key).toString() == QStringLiteral("COM1");
    EXPECT_TRUE(found) << settings.allKeys().join(QLatin1Char(',')).toStdString();
}

} // namespace
