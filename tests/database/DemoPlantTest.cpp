#include "database/DemoPlant.h"

#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "support/ScratchDatabase.h"

#include "support/QtPrinters.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace mirvo;
using db::demo::DemoPlantOptions;
using db::demo::PlantType;
using mirvo::test::ScratchDatabase;
using mirvo::test::TestEngine;

namespace {

const QDateTime kMorning(QDate(2025, 3, 14), QTime(9, 30, 0));
const QDate kToday = kMorning.date();

// A plant small enough for a test: 120 carcasses of the session company in lots of 50 (50, 50, 20) and 30
// of the other company, half of each lot weighed.
DemoPlantOptions smallPlant()
{
    DemoPlantOptions o;
    o.workstation = QStringLiteral("estacao-teste");
    o.todayRecords = 120;
    o.otherCompanyRecords = 30;
    o.headsPerLot = 50;
    o.weighedPercent = 50;
    return o;
}

class DemoPlantTest : public testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        database_ = std::make_unique<ScratchDatabase>(GetParam(), ScratchDatabase::Contents::Migrated);
        connection_ = database_->connect();
        connection_->setFixedClock(kMorning);
    }

    db::Connection& c() { return *connection_; }

    QVariant scalar(const QString& sql, const QVariantMap& parameters = {})
    {
        db::SqlStatement q(c(), sql);
        for (auto it = parameters.begin(); it != parameters.end(); ++it)
            q.setParameter(it.key(), it.value());
        return q.scalar().value_or(QVariant());
    }

    qint64 count(const QString& from, const QVariantMap& parameters = {})
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + from, parameters).toLongLong();
    }

    std::vector<QVariantList> rows(const QString& sql, const QVariantMap& parameters = {})
    {
        db::SqlStatement q(c(), sql);
        for (auto it = parameters.begin(); it != parameters.end(); ++it)
            q.setParameter(it.key(), it.value());
        q.execute();
        std::vector<QVariantList> out;
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.columnCount(); ++i)
                row << q.value(i);
            out.push_back(row);
        }
        return out;
    }

    std::unique_ptr<ScratchDatabase> database_;
    std::unique_ptr<db::Connection> connection_;
};

TEST_P(DemoPlantTest, BuildsTodaysSlaughterOfBothCompanies)
{
    db::demo::buildDemoPlant(c(), smallPlant());
    const QVariantMap today{{QStringLiteral("DATA_ABATE"), kToday}};

    EXPECT_EQ(scalar(QStringLiteral("SELECT MIRVO.PKG_MIRVO.Get_Empresa FROM DUAL")).toLongLong(), 1);
    EXPECT_EQ(count(QStringLiteral("MIRVO_PEC.REGISTRO_ABATE R WHERE R.DATA_ABATE = :DATA_ABATE AND "
                                   "R.CODIGO_EMPRESA = 1 AND R.CLASSIFICADO = 0"),
                    today),
              120);
    EXPECT_EQ(count(QStringLiteral("MIRVO_PEC.REGISTRO_ABATE R WHERE R.DATA_ABATE = :DATA_ABATE AND "
                                   "R.CODIGO_EMPRESA = 2"),
                    today),
              30);
    EXPECT_EQ(count(QStringLiteral("MIRVO_PEC.REGISTRO_ABATE")), 150);

    // Lots of 50, 50 and 20 heads for company 1 and one of 30 for company 2, each with its purchase
    // order, supplier and rural property, and the records of a lot counting its heads.
    const auto lots = rows(
        QStringLiteral(
            "SELECT L.CODIGO_EMPRESA, L.SEQUENCIA, L.QUANTIDADE, L.SEQUENCIA_INICIAL, "
            "(SELECT COUNT(*) FROM MIRVO_PEC.REGISTRO_ABATE R WHERE R.ID_LOTE_ABATE = L.ID_LOTE_ABATE) "
            "CABECAS "
            "FROM MIRVO_PEC.LOTE_ABATE L "
            "INNER JOIN MIRVO_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO "
            "AND O.CODIGO_EMPRESA = L.CODIGO_EMPRESA "
            "INNER JOIN MIRVO_MAT.FORNECEDOR F ON F.ID_FORNECEDOR = O.ID_FORNECEDOR "
            "INNER JOIN MIRVO_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL "
            "AND PR.ID_FORNECEDOR = F.ID_FORNECEDOR "
            "WHERE L.DATA_ABATE = :DATA_ABATE ORDER BY L.CODIGO_EMPRESA, L.SEQUENCIA"),
        today);
    const std::vector<QVariantList> expectedLots{
        {1, 1, 50, 1, 50}, {1, 2, 50, 51, 50}, {1, 3, 20, 101, 20}, {2, 1, 30, 1, 30}};
    ASSERT_EQ(lots.size(), expectedLots.size());
    for (size_t i = 0; i < lots.size(); ++i)
        for (int j = 0; j < 5; ++j)
            EXPECT_EQ(lots[i][j].toLongLong(), expectedLots[i][j].toLongLong())
                << "lot " << i << " column " << j;

    // Badges are stored as badge "/" slaughter sequence; sequences run per company ("E").
    for (const auto& row :
         rows(QStringLiteral("SELECT R.CODIGO_EMPRESA, R.SEQUENCIA_ABATE, R.CRACHA, R.SEXO, "
                             "E.SEXO FROM MIRVO_PEC.REGISTRO_ABATE R INNER JOIN "
                             "MIRVO_PEC.ESPECIE_GADO E ON E.ID_ESPECIE_GADO = R.ID_ESPECIE"))) {
        const qint64 sequence = row[1].toLongLong();
        EXPECT_EQ(row[2].toString(),
                  QStringLiteral("%1/%2").arg(sequence, 4, 10, QLatin1Char('0')).arg(sequence));
        EXPECT_LE(sequence, row[0].toLongLong() == 1 ? 120 : 30);
        EXPECT_EQ(row[3], row[4]) << "sex of the species";
    }

    // Half of each lot weighed, oldest first; the second lot of company 1 at the DIF terminal; the last
    // weighing of a band-wise lot still waits for band B.
    EXPECT_EQ(count(QStringLiteral("MIRVO_PEC.CARCACA_PESAGEM")), 25 + 25 + 10 + 15);
    EXPECT_EQ(count(QStringLiteral("MIRVO_PEC.CARCACA_PESAGEM C INNER JOIN MIRVO_PEC.LOTE_ABATE L ON "
                                   "L.ID_LOTE_ABATE = C.ID_LOTE_ABATE WHERE C.NOME_TERMINAL = 'DIF-01' AND "
                                   "L.CODIGO_EMPRESA = 1 AND L.SEQUENCIA = 2")),
              25);
    EXPECT_EQ(count(QStringLiteral("MIRVO_PEC.CARCACA_PESAGEM C WHERE C.NOME_TERMINAL = 'DIF-01'")), 25);
    EXPECT_EQ(count(QStringLiteral("MIRVO_PEC.CARCACA_PESAGEM C INNER JOIN MIRVO_PEC.LOTE_ABATE L ON "
                                   "L.ID_LOTE_ABATE = C.ID_LOTE_ABATE WHERE C.PESO1 > 0 AND C.PESO2 = 0")),
              3);
    EXPECT_EQ(count(QStringLiteral("MIRVO_PEC.CARCACA_PESAGEM C INNER JOIN MIRVO_PEC.LOTE_ABATE L ON "
                                   "L.ID_LOTE_ABATE = C.ID_LOTE_ABATE WHERE L.CODIGO_EMPRESA = 2 AND "
                                   "C.PESO1 > 0 AND C.PESO2 > 0")),
              15);
    EXPECT_EQ(count(QStringLiteral("MIRVO_PEC.REGISTRO_ABATE R WHERE R.ID_CARCACA_PESAGEM IS NOT NULL")), 0);

    // Band-wise company 1 and whole-carcass company 2 with their workstations.
    EXPECT_EQ(scalar(QStringLiteral("SELECT UTILIZA_DESCLASSIFICACAO_BANDA FROM MIRVO_PEC.PARAMETROS WHERE "
                                    "CODIGO_EMPRESA = 1"))
                  .toInt(),
              1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT UTILIZA_DESCLASSIFICACAO_BANDA FROM MIRVO_PEC.PARAMETROS WHERE "
                                    "CODIGO_EMPRESA = 2"))
                  .toInt(),
              0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT TIPO_SEQUENCIA_ABATE FROM MIRVO.CONFIG_MIRVO")).toString(),
              QStringLiteral("E"));
    const auto station = rows(QStringLiteral("SELECT CODIGO_EMPRESA, PORTA_IMPRESSORA_1, PORTA_IMPRESSORA_2, "
                                             "QTDE_IMPRESSORAS_ESTACAO, TERMINAL_DIF, TIPO_LEITOR, "
                                             "RESOLUCAO_IMPRESSORA_ZEBRA FROM MIRVO_PCP.PARAMETRO_BALANCA "
                                             "WHERE ESTACAO = 'ESTACAO-TESTE'"));
    ASSERT_EQ(station.size(), 1u);
    EXPECT_EQ(station[0][0].toLongLong(), 1);
    EXPECT_EQ(station[0][1].toString(), QStringLiteral("LPT1"));
    EXPECT_TRUE(station[0][2].isNull());
    EXPECT_EQ(station[0][3].toInt(), 1);
    EXPECT_EQ(station[0][4].toInt(), 0);
    EXPECT_EQ(station[0][5].toString(), QStringLiteral("L"));
    EXPECT_EQ(station[0][6].toString(), QStringLiteral("1"));
    EXPECT_EQ(count(QStringLiteral("MIRVO_PCP.PARAMETRO_BALANCA WHERE TERMINAL_DIF IS NULL")), 0);

    // Companies carry their CNPJ in the usual mask.
    static const QRegularExpression mask(QStringLiteral(R"(^\d{2}\.\d{3}\.\d{3}/\d{4}-\d{2}$)"));
    for (const auto& row : rows(QStringLiteral("SELECT CGC FROM MIRVO_FIS.EMPRESA")))
        EXPECT_TRUE(mask.match(row[0].toString()).hasMatch()) << row[0].toString().toStdString();
}

TEST_P(DemoPlantTest, LabelLayoutsPrintTheBadgesOfToday)
{
    DemoPlantOptions o = smallPlant();
    o.classifiedToday = 12; // badge 0012 is classified and took the weighing 12
    db::demo::buildDemoPlant(c(), o);
    const auto weighing =
        rows(QStringLiteral("SELECT C.PESO1, C.PESO2 FROM MIRVO_PEC.CARCACA_PESAGEM C INNER JOIN "
                            "MIRVO_PEC.REGISTRO_ABATE R ON R.ID_CARCACA_PESAGEM = "
                            "C.ID_CARCACA_PESAGEM WHERE R.CRACHA = '0012/12' AND "
                            "R.CODIGO_EMPRESA = 1"));
    ASSERT_EQ(weighing.size(), 1u);
    const double weightA = weighing[0][0].toDouble();
    const double weightB = weighing[0][1].toDouble();
    ASSERT_GT(weightA, 0.0);
    ASSERT_GT(weightB, 0.0);

    EXPECT_EQ(scalar(QStringLiteral("SELECT LAYOUT_ETIQUETA_CLASSIFICACAO FROM MIRVO_PEC.PARAMETROS WHERE "
                                    "CODIGO_EMPRESA = 1"))
                  .toLongLong(),
              db::demo::kExportLayout);
    EXPECT_EQ(
        count(QStringLiteral("MIRVO_VEN.LAYOUT_EXP_CAMPO F INNER JOIN MIRVO_VEN.LAYOUT_EXP_REGISTRO R ON "
                             "R.ID_LAYOUT_EXP_REGISTRO = F.ID_LAYOUT_EXP_REGISTRO WHERE R.ID_LAYOUT_EXP = 10 "
                             "AND F.TIPO = 'V'")),
        9);
    EXPECT_EQ(
        count(QStringLiteral("MIRVO_VEN.LAYOUT_EXP_CAMPO F INNER JOIN MIRVO_VEN.LAYOUT_EXP_REGISTRO R ON "
                             "R.ID_LAYOUT_EXP_REGISTRO = F.ID_LAYOUT_EXP_REGISTRO WHERE R.ID_LAYOUT_EXP = 10 "
                             "AND F.FORMATO = '9G990D00' AND F.CONTEUDO = 'PESO'")),
        1);

    // The export layout's data SQL: one row per piece of the badge's carcass.
    const QString exportSql =
        scalar(QStringLiteral("SELECT SQL FROM MIRVO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 10")).toString();
    db::SqlStatement data(c(), exportSql);
    EXPECT_EQ(data.parameterNames(), (QStringList{QStringLiteral("CRACHA"), QStringLiteral("DATA_ABATE"),
                                                  QStringLiteral("EMPRESA")}));
    data.setParameter(QStringLiteral("CRACHA"), QStringLiteral("0012/12"));
    data.setParameter(QStringLiteral("DATA_ABATE"), kToday);
    data.setParameter(QStringLiteral("EMPRESA"), 1.0);
    data.execute();
    QStringList pieces;
    while (data.next()) {
        pieces << data.value(QStringLiteral("ORIGEM")).toString() + QLatin1Char(' ') +
                      data.value(QStringLiteral("PECA")).toString();
        EXPECT_EQ(data.value(QStringLiteral("CRACHA")).toString(), QStringLiteral("0012/12"));
        EXPECT_EQ(data.value(QStringLiteral("DATA_ABATE")).toDateTime(), QDateTime(kToday, QTime(0, 0)));
        EXPECT_NEAR(data.value(QStringLiteral("PESO")).toDouble(), weightA + weightB, 0.0005);
    }
    EXPECT_EQ(pieces, (QStringList{QStringLiteral("1 TRASEIRO"), QStringLiteral("2 PONTA DE AGULHA"),
                                   QStringLiteral("3 DIANTEIRO")}));

    // The template layout: three resolutions with placeholders, its data SQL declares the band.
    const auto zpl = rows(QStringLiteral("SELECT NOVO_LAYOUT, LAYOUT_ETIQUETA, LAYOUT_ETIQUETA_300DPI, "
                                         "LAYOUT_ETIQUETA_600DPI, SQL FROM MIRVO_VEN.LAYOUT_EXP WHERE "
                                         "ID_LAYOUT_EXP = 20"));
    ASSERT_EQ(zpl.size(), 1u);
    EXPECT_EQ(zpl[0][0].toInt(), 1);
    EXPECT_TRUE(zpl[0][1].toString().contains(QStringLiteral("^PW800")));
    EXPECT_TRUE(zpl[0][2].toString().contains(QStringLiteral("^PW1200")));
    EXPECT_TRUE(zpl[0][3].toString().contains(QStringLiteral("^PW2400")));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(zpl[0][i].toString().startsWith(QStringLiteral("^XA")));
        EXPECT_TRUE(zpl[0][i].toString().contains(QStringLiteral("<<CRACHA>>")));
    }
    db::SqlStatement label(c(), zpl[0][4].toString());
    EXPECT_TRUE(label.hasParameter(QStringLiteral("BANDA")));
    label.setParameter(QStringLiteral("CRACHA"), QStringLiteral("0012"));
    label.setParameter(QStringLiteral("DATA_ABATE"), kToday);
    label.setParameter(QStringLiteral("EMPRESA"), 1.0);
    label.setParameter(QStringLiteral("BANDA"), QStringLiteral("A"));
    label.execute();
    int labels = 0;
    while (label.next()) {
        ++labels;
        // Half A's weight, formatted with the suite's separators.
        EXPECT_EQ(label.value(QStringLiteral("PESO")).toString(),
                  QString::number(weightA, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
        EXPECT_EQ(label.value(QStringLiteral("SEQUENCIA")).toString(), QStringLiteral("0012"));
        EXPECT_EQ(label.value(QStringLiteral("DATA_ABATE")).toString(),
                  kToday.toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(label.value(QStringLiteral("BANDA")).toString(), QStringLiteral("A"));
        EXPECT_TRUE(
            label.value(QStringLiteral("CODIGO_BARRAS")).toString().startsWith(QStringLiteral("R000000000")));
    }
    EXPECT_EQ(labels, 3);

    // Graphics for the labels, and the services on loopback only.
    EXPECT_EQ(count(QStringLiteral("MIRVO_VEN.LAYOUT_EXP_GRF WHERE ID_LAYOUT_EXP = 20")), 2);
    for (const auto& row : rows(QStringLiteral("SELECT ARQUIVO FROM MIRVO_PCP.ARQUIVOS_GRF")))
        EXPECT_TRUE(row[0].toString().startsWith(QStringLiteral("~DGR:")));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT URL FROM MIRVO_MAT.INTEGRACAO_API WHERE NOME = 'VANDORIX'")).toString(),
        QStringLiteral("http://127.0.0.1:18480"));
    for (const auto& row :
         rows(QStringLiteral("SELECT A.URL, R.STORED_PROCEDURE FROM MIRVO_MAT.INTEGRACAO_RECURSO R "
                             "INNER JOIN MIRVO_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = "
                             "R.ID_INTEGRACAO_API"))) {
        EXPECT_TRUE(row[0].toString().startsWith(QStringLiteral("http://127.0.0.1:")));
        const QString address = row[1].toString();
        EXPECT_TRUE(address.startsWith(QStringLiteral("http://127.0.0.1:")) ||
                    address.startsWith(QLatin1Char('/')))
            << address.toStdString();
    }
}

TEST_P(DemoPlantTest, KnobsChooseTheWholeCarcassPlantAndItsStation)
{
    DemoPlantOptions o = smallPlant();
    o.plant = PlantType::WholeCarcass;
    o.difWorkstation = true;
    o.printerPort2 = QStringLiteral("COM2");
    o.printerResolution = 3;
    o.templateLabel = true;
    o.slaughterSequenceType.clear(); // one numbering for the whole plant
    o.automaticQuality = 1;
    o.identificationMethod = QStringLiteral("C");
    db::demo::buildDemoPlant(c(), o);

    EXPECT_EQ(db::demo::sessionCompany(o), db::demo::kWholeCarcassCompany);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MIRVO.PKG_MIRVO.Get_Empresa FROM DUAL")).toLongLong(), 2);
    const auto parameters =
        rows(QStringLiteral("SELECT LAYOUT_ETIQUETA_CLASSIFICACAO, UTILIZA_CLASS_AUTO_CARCACA, "
                            "METODO_IDENTIFICA_ANIMAL_ABATE, UTILIZA_DESCLASSIFICACAO_BANDA FROM "
                            "MIRVO_PEC.PARAMETROS ORDER BY CODIGO_EMPRESA"));
    ASSERT_EQ(parameters.size(), 2u);
    // The other company keeps the defaults of its own plant.
    EXPECT_EQ(parameters[0][0].toLongLong(), db::demo::kExportLayout);
    EXPECT_EQ(parameters[0][1].toInt(), 0);
    EXPECT_EQ(parameters[0][2].toString(), QStringLiteral("E"));
    EXPECT_EQ(parameters[0][3].toInt(), 1);
    EXPECT_EQ(parameters[1][0].toLongLong(), db::demo::kTemplateLayout);
    EXPECT_EQ(parameters[1][1].toInt(), 1);
    EXPECT_EQ(parameters[1][2].toString(), QStringLiteral("C"));
    EXPECT_EQ(parameters[1][3].toInt(), 0);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT TIPO_SEQUENCIA_ABATE FROM MIRVO.CONFIG_MIRVO")).isNull());

    const auto station = rows(QStringLiteral("SELECT CODIGO_EMPRESA, TERMINAL_DIF, PORTA_IMPRESSORA_2, "
                                             "QTDE_IMPRESSORAS_ESTACAO, RESOLUCAO_IMPRESSORA_ZEBRA FROM "
                                             "MIRVO_PCP.PARAMETRO_BALANCA WHERE ESTACAO = 'ESTACAO-TESTE'"));
    ASSERT_EQ(station.size(), 1u);
    EXPECT_EQ(station[0][0].toLongLong(), 2);
    EXPECT_EQ(station[0][1].toInt(), 1);
    EXPECT_EQ(station[0][2].toString(), QStringLiteral("COM2"));
    EXPECT_EQ(station[0][3].toInt(), 2);
    EXPECT_EQ(station[0][4].toString(), QStringLiteral("3"));

    // 120 carcasses of company 2 now, 30 of company 1; one numbering: company 2 goes on after company 1,
    // so no badge repeats on the day.
    EXPECT_EQ(count(QStringLiteral("MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 2")), 120);
    EXPECT_EQ(scalar(QStringLiteral("SELECT MIN(SEQUENCIA_ABATE) FROM MIRVO_PEC.REGISTRO_ABATE WHERE "
                                    "CODIGO_EMPRESA = 2"))
                  .toLongLong(),
              31);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(DISTINCT SUBSTR(CRACHA, 1, 4)) FROM MIRVO_PEC.REGISTRO_ABATE"))
            .toLongLong(),
        150);
    // A whole-carcass lot weighs both halves.
    EXPECT_EQ(count(QStringLiteral("MIRVO_PEC.CARCACA_PESAGEM C INNER JOIN MIRVO_PEC.LOTE_ABATE L ON "
                                   "L.ID_LOTE_ABATE = C.ID_LOTE_ABATE WHERE L.CODIGO_EMPRESA = 2 AND "
                                   "(C.PESO1 = 0 OR C.PESO2 = 0)")),
              0);
    // The grading camera's grade and the quality it stands for, on the session company's records only.
    EXPECT_GT(count(QStringLiteral(
                  "MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 2 AND ID_CLASSIFICACAO_AUTO > 0")),
              90);
    EXPECT_EQ(
        count(QStringLiteral("MIRVO_PEC.REGISTRO_ABATE R INNER JOIN MIRVO_PEC.QUALIDADE_CARCACA Q ON "
                             "Q.ID_QUALIDADE_CARCACA = R.ID_QUALIDADE WHERE R.ID_CLASSIFICACAO_AUTO > 0 AND "
                             "Q.ID_CLASSIFICACAO <> R.ID_CLASSIFICACAO_AUTO")),
        0);
    EXPECT_EQ(count(QStringLiteral(
                  "MIRVO_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 AND ID_CLASSIFICACAO_AUTO > 0")),
              0);
}

TEST_P(DemoPlantTest, AStationWithoutRowAndAnInactiveLabel)
{
    DemoPlantOptions o = smallPlant();
    o.registerWorkstation = false;
    o.labelLayoutActive = false;
    o.printerPort1.clear();
    db::demo::buildDemoPlant(c(), o);
    EXPECT_EQ(count(QStringLiteral("MIRVO_PCP.PARAMETRO_BALANCA WHERE ESTACAO = 'ESTACAO-TESTE'")), 0);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT ATIVO FROM MIRVO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 10")).toInt(), 0);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT ATIVO FROM MIRVO_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = 20")).toInt(), 1);
}

TEST_P(DemoPlantTest, ClassifiedJustAfterMidnightStayOnToday)
{
    // Ten carcasses classified by 00:02: their stamps are today's, in order, and they took the oldest
    // weighings of their lot, so the next free weighing of the lot is the eleventh.
    const QDateTime justAfterMidnight(kToday, QTime(0, 2, 0));
    connection_->setFixedClock(justAfterMidnight);
    DemoPlantOptions o = smallPlant();
    o.classifiedToday = 10;
    db::demo::buildDemoPlant(c(), o);

    const auto classified = rows(QStringLiteral(
        "SELECT R.SEQUENCIA_ABATE, R.DATA_CLASSIFICACAO, R.CLASSIFICADO_BANDA_B, R.ID_CARCACA_PESAGEM, "
        "R.ID_ENDERECO_ALMOXARIFADO, R.ID_ENDERECO_ALMOXARIFADO_B, C.ID_ESPECIE_GADO, R.ID_ESPECIE, "
        "R.USUARIO_CLASSIFICACAO FROM MIRVO_PEC.REGISTRO_ABATE R LEFT JOIN MIRVO_PEC.CARCACA_PESAGEM C ON "
        "C.ID_CARCACA_PESAGEM = R.ID_CARCACA_PESAGEM WHERE R.CLASSIFICADO = 1 ORDER BY R.SEQUENCIA_ABATE"));
    ASSERT_EQ(classified.size(), 10u);
    QDateTime previous(kToday, QTime(0, 0));
    for (size_t i = 0; i < classified.size(); ++i) {
        const auto& r = classified[i];
        EXPECT_EQ(r[0].toLongLong(), static_cast<qint64>(i + 1));
        const QDateTime at = r[1].toDateTime();
        EXPECT_GE(at, previous);
        EXPECT_LE(at, justAfterMidnight);
        previous = at;
        EXPECT_EQ(r[2].toInt(), 1);
        EXPECT_EQ(r[3].toLongLong(), static_cast<qint64>(i + 1));
        EXPECT_FALSE(r[4].isNull());
        EXPECT_EQ(r[4], r[5]);
        EXPECT_EQ(r[6], r[7]);
        EXPECT_EQ(r[8].toString(), QStringLiteral("CLASSIFICADOR"));
    }
    EXPECT_EQ(
        scalar(
            QStringLiteral(
                "SELECT MIN(C.ID_CARCACA_PESAGEM) FROM MIRVO_PEC.CARCACA_PESAGEM C WHERE C.ID_LOTE_ABATE = 1 "
                "AND NOT EXISTS (SELECT 1 FROM MIRVO_PEC.REGISTRO_ABATE R WHERE R.ID_CARCACA_PESAGEM = "
                "C.ID_CARCACA_PESAGEM)"))
            .toLongLong(),
        11);
}

TEST_P(DemoPlantTest, ASecondPlantIsRefusedUnlessReplacing)
{
    db::demo::buildDemoPlant(c(), smallPlant());
    try {
        db::demo::buildDemoPlant(c(), smallPlant());
        FAIL() << "a second plant was built over the first";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("O banco de dados já tem uma planta. Crie a planta de demonstração "
                                 "num banco vazio ou peça a substituição."));
    }
    EXPECT_EQ(count(QStringLiteral("MIRVO_PEC.REGISTRO_ABATE")), 150);
    EXPECT_FALSE(c().inTransaction());

    db::demo::addSlaughterHistory(c(), 200, {});
    DemoPlantOptions o = smallPlant();
    o.replace = true;
    o.todayRecords = 40;
    o.otherCompanyRecords = 0;
    db::demo::buildDemoPlant(c(), o);
    EXPECT_EQ(count(QStringLiteral("MIRVO_PEC.REGISTRO_ABATE")), 40);
    EXPECT_EQ(count(QStringLiteral("MIRVO_PEC.LOTE_ABATE")), 1);
    EXPECT_EQ(count(QStringLiteral("MIRVO_FIS.EMPRESA")), 2);
}

TEST_P(DemoPlantTest, HistoryLandsOnPastDaysClassifiedAndWeighed)
{
    db::demo::buildDemoPlant(c(), smallPlant());
    std::vector<std::pair<qint64, qint64>> progress;
    db::demo::SlaughterHistoryOptions h;
    h.recordsPerTransaction = 1000;
    h.progress = [&](qint64 done, qint64 total) { progress.emplace_back(done, total); };
    db::demo::addSlaughterHistory(c(), 3000, h);

    // Two days of 1500 before today, committed day by day.
    EXPECT_EQ(progress, (std::vector<std::pair<qint64, qint64>>{{1500, 3000}, {3000, 3000}}));
    EXPECT_FALSE(c().inTransaction());
    const auto days =
        rows(QStringLiteral("SELECT R.DATA_ABATE, R.CODIGO_EMPRESA, COUNT(*), MIN(R.SEQUENCIA_ABATE), "
                            "MAX(R.SEQUENCIA_ABATE) FROM MIRVO_PEC.REGISTRO_ABATE R WHERE "
                            "R.DATA_ABATE < :HOJE GROUP BY R.DATA_ABATE, R.CODIGO_EMPRESA ORDER BY "
                            "R.DATA_ABATE, R.CODIGO_EMPRESA"),
             {{QStringLiteral("HOJE"), kToday}});
    ASSERT_EQ(days.size(), 4u);
    for (size_t i = 0; i < days.size(); ++i) {
        const QDate expectedDay = kToday.addDays(i < 2 ? -2 : -1);
        EXPECT_EQ(days[i][0].toDateTime(), QDateTime(expectedDay, QTime(0, 0)));
        const bool bandWise = i % 2 == 0;
        EXPECT_EQ(days[i][1].toLongLong(), bandWise ? 1 : 2);
        EXPECT_EQ(days[i][2].toLongLong(), bandWise ? 1200 : 300);
        EXPECT_EQ(days[i][3].toLongLong(), 1);
        EXPECT_EQ(days[i][4].toLongLong(), bandWise ? 1200 : 300);
    }
    // Today's slaughter is untouched.
    EXPECT_EQ(count(QStringLiteral("MIRVO_PEC.REGISTRO_ABATE WHERE CLASSIFICADO = 1 AND DATA_ABATE = :HOJE"),
                    {{QStringLiteral("HOJE"), kToday}}),
              0);

    // Every old carcass is classified on its day, printed, addressed and weighed in its own lot; band-wise
    // records have both halves, and the weighing carries the classification and a matching weight class.
    const QString history = QStringLiteral(
        "MIRVO_PEC.REGISTRO_ABATE R INNER JOIN MIRVO_PEC.CARCACA_PESAGEM C ON C.ID_CARCACA_PESAGEM = "
        "R.ID_CARCACA_PESAGEM AND C.ID_LOTE_ABATE = R.ID_LOTE_ABATE INNER JOIN MIRVO_PEC.LOTE_ABATE L ON "
        "L.ID_LOTE_ABATE = R.ID_LOTE_ABATE AND L.DATA_ABATE = R.DATA_ABATE AND L.CODIGO_EMPRESA = "
        "R.CODIGO_EMPRESA "
        "INNER JOIN MIRVO_PEC.CLASSIFICACAO_PESAGEM K ON K.ID_CLASSIFICACAO_PESAGEM = "
        "C.ID_CLASSIFICACAO_PESAGEM "
        "AND C.PESO1 + C.PESO2 BETWEEN K.PESO_INICIAL - 0.0005 AND K.PESO_FINAL + 0.0005 "
        "AND K.ID_ESPECIE_GADO = R.ID_ESPECIE AND K.CODIGO_EMPRESA = R.CODIGO_EMPRESA "
        "WHERE R.DATA_ABATE < :HOJE AND R.CLASSIFICADO = 1 AND R.IMPRIMIU = 1 AND C.PESO1 > 0 AND C.PESO2 > "
        "0 "
        "AND C.ID_ESPECIE_GADO = R.ID_ESPECIE AND C.ID_QUALIDADE_CARCACA = R.ID_QUALIDADE "
        "AND R.ID_ENDERECO_ALMOXARIFADO IS NOT NULL AND TRUNC(R.DATA_CLASSIFICACAO) = R.DATA_ABATE "
        "AND ((R.CODIGO_EMPRESA = 1 AND R.CLASSIFICADO_BANDA_B = 1 AND TRUNC(R.DATA_CLASS_BANDA_B) = "
        "R.DATA_ABATE) "
        "OR (R.CODIGO_EMPRESA = 2 AND R.CLASSIFICADO_BANDA_B = 0 AND R.ULTIMA_BANDA_CLASSIFICADA = 'AB'))");
    EXPECT_EQ(count(history, {{QStringLiteral("HOJE"), kToday}}), 3000);
    int wrongBadges = 0;
    for (const auto& row :
         rows(QStringLiteral("SELECT CRACHA, SEQUENCIA_ABATE FROM MIRVO_PEC.REGISTRO_ABATE WHERE "
                             "DATA_ABATE < :HOJE"),
              {{QStringLiteral("HOJE"), kToday}})) {
        const qint64 sequence = row[1].toLongLong();
        wrongBadges +=
            row[0].toString() != QStringLiteral("%1/%2").arg(sequence, 4, 10, QLatin1Char('0')).arg(sequence);
    }
    EXPECT_EQ(wrongBadges, 0);
    // The chambers were opened and released on those days.
    EXPECT_EQ(
        count(QStringLiteral("MIRVO_PEC.HISTORICO_ABERTURA_CAMARA WHERE DATA_ABATE = :DIA AND LIBERADA = 1"),
              {{QStringLiteral("DIA"), kToday.addDays(-2)}}),
        5);
}

TEST_P(DemoPlantTest, ClassifiedSidesCarryTheDestinationsTheDatabaseWouldHaveSet)
{
    db::demo::DemoPlantOptions options = smallPlant();
    options.classifiedToday = 12;
    db::demo::buildDemoPlant(c(), options);
    db::demo::addSlaughterHistory(c(), 600, {});
    // No anomaly of the final point: a classified side's final destination is the one it was classified
    // for, the line's (a carcass disqualified earlier goes home) or its lot's.
    ASSERT_EQ(count(QStringLiteral("MIRVO_PEC.HISTORICO_ANOMALIA")), 0);
    const QString lado = QStringLiteral(
        "MIRVO_PEC.REGISTRO_ABATE R INNER JOIN MIRVO_PEC.LOTE_ABATE L ON L.ID_LOTE_ABATE = R.ID_LOTE_ABATE "
        "WHERE R.%1 = 1 AND NOT (R.%2 = R.%3 AND R.%3 = CASE WHEN R.MOTIVO_DESCLASSIFICACAO = 'CONT' THEN 5 "
        "ELSE L.ID_DESTINO_ABATE END)");
    EXPECT_GT(
        count(QStringLiteral("MIRVO_PEC.REGISTRO_ABATE WHERE CLASSIFICADO = 1 AND CLASSIFICADO_BANDA_B = 1")),
        0);
    EXPECT_EQ(count(lado.arg(QStringLiteral("CLASSIFICADO"), QStringLiteral("PROCEDENCIA_FINAL"),
                             QStringLiteral("PROCEDENCIA_CLASSFINAL"))),
              0);
    EXPECT_EQ(count(lado.arg(QStringLiteral("CLASSIFICADO_BANDA_B"), QStringLiteral("PROCEDENCIA_FINAL_B"),
                             QStringLiteral("PROCEDENCIA_CLASSFINAL_B"))),
              0);
    EXPECT_EQ(
        count(QStringLiteral("MIRVO_PEC.REGISTRO_ABATE WHERE CLASSIFICADO = 0 AND "
                             "(PROCEDENCIA_CLASSFINAL IS NOT NULL OR (PROCEDENCIA_FINAL IS NOT NULL AND "
                             "MOTIVO_DESCLASSIFICACAO IS NULL))")),
        0);
}

TEST_P(DemoPlantTest, HistoryNeedsThePlant)
{
    try {
        db::demo::addSlaughterHistory(c(), 10);
        FAIL() << "history without a plant";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Crie a planta de demonstração antes do histórico de abate."));
    }
}

MIRVO_INSTANTIATE_FOR_ENGINES(DemoPlantTest);

} // namespace
