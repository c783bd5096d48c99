// The demo line's reader and scale: the packets of a half as the station reads them, the line's order and
// faults by seed, the scale's weighings as the station links them, and the bytes through a pseudo-terminal.
#include "LinhaSimulada.h"
#include "BalancaSimulada.h"
#include "LinhaComando.h"
#include "SaidaLeitor.h"

#include "database/DemoPlant.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "host/SharedRoutines.h"
#include "station/core/IdentificacaoCarcaca.h"
#include "support/PseudoTerminal.h"
#include "support/ScratchDatabase.h"

#include <QElapsedTimer>
#include <QSerialPort>
#include <QTextStream>
#include <gtest/gtest.h>

using mirvo::demo::EnvioLinha;
using mirvo::demo::MeiaCarcaca;
using mirvo::test::ScratchDatabase;
using mirvo::test::TestEngine;
using Tipo = EnvioLinha::Tipo;

namespace {

// A fixed day makes the packets predictable: its ddMMyyyy form, "05122025", appears inside every
// badge packet below.
const QDate kDia(2025, 12, 5);

// Builds halves for carcasses 1 to n, band A before band B, with the badge zero-padded to four
// digits and the third field fixed at 1. For example, metades(2) gives 0001A, 0001B, 0002A, 0002B.
std::vector<MeiaCarcaca> metades(int carcacas)
{
    std::vector<MeiaCarcaca> lista;
    for (int i = 1; i <= carcacas; ++i)
        for (const char* banda : {"A", "B"})
            lista.push_back(
                {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), i, 1, QLatin1String(banda)});
    return lista;
}

// Both halves share a badge, so the set has one entry per carcass: five carcasses give five
// badges.
QSet<QString> crachas(const std::vector<MeiaCarcaca>& lista)
{
    QSet<QString> todos;
    for (const MeiaCarcaca& m : lista)
        todos.insert(m.cracha);
    return todos;
}

int conta(const std::vector<EnvioLinha>& plano, Tipo tipo)
{
    return static_cast<int>(
        std::count_if(plano.begin(), plano.end(), [tipo](const EnvioLinha& e) { return e.tipo == tipo; }));
}

TEST(LinhaSimulada, APacketIsReadBackByTheStationAsItsBadgeDateAndBand)
{
    struct Caso
    {
        const char* banda;
        QByteArray pacote;
        QString bandaLida;
    };
    // A packet is the badge, the day as ddMMyyyy, the band letter and a CR. The whole-carcass band
    // "AB" writes no letter, yet the station still reads it back as "AB".
    const Caso casos[] = {
        {"A", "001305122025A\r", QStringLiteral("A")},
        {"B", "001305122025B\r", QStringLiteral("B")},
        {"AB", "001305122025\r", QStringLiteral("AB")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.banda);
        const QByteArray pacote =
            mirvo::demo::pacoteCracha(QStringLiteral("0013"), kDia, QLatin1String(caso.banda));
        EXPECT_EQ(pacote, caso.pacote);
        // The station's packet splitter strips the CR.
        const mirvo::station::CodigoLido lido =
            mirvo::station::interpretaPacote(QString::fromLatin1(pacote.chopped(1)), false, {});
        EXPECT_FALSE(lido.comando);
        EXPECT_EQ(lido.cracha, QStringLiteral("0013"));
        EXPECT_EQ(lido.dataTexto, QStringLiteral("05/12/2025"));
        EXPECT_EQ(lido.banda, caso.bandaLida);
    }
    // The packet from pacoteGrava must reach the station as a command, not as a badge, and its
    // characters at positions 1 and 2 are compared as they stand.
    const QString grava = QString::fromLatin1(mirvo::demo::pacoteGrava().chopped(1));
    EXPECT_TRUE(mirvo::station::interpretaPacote(grava, false, {}).comando) << "a serial packet reaches the "
                                                                               "command interpreter";
    EXPECT_EQ(grava.mid(1, 2), QStringLiteral("F9"));
}

TEST(LinhaSimulada, WithoutFaultsEveryHalfIsReadOnceInLineOrder)
{
    const std::vector<MeiaCarcaca> pendentes = metades(5);
    mirvo::demo::OpcoesLinha opcoes;
    opcoes.falhas = 0;
    const std::vector<EnvioLinha> plano =
        mirvo::demo::planoLinha(pendentes, kDia, crachas(pendentes), opcoes);
    // With no faults the plan holds exactly one read per half, in the given order, alternating A
    // and B.
    ASSERT_EQ(plano.size(), pendentes.size());
    for (std::size_t i = 0; i < plano.size(); ++i) {
        EXPECT_EQ(plano[i].tipo, Tipo::Leitura);
        EXPECT_EQ(plano[i].carcaca.sequencia, pendentes[i].sequencia);
        EXPECT_EQ(plano[i].carcaca.banda, i % 2 == 0 ? QStringLiteral("A") : QStringLiteral("B"));
        ASSERT_EQ(plano[i].pacotes.size(), 1) << "the read itself saves";
    }

    // When the read itself does not save, each read carries a second packet, pacoteGrava, right
    // after the badge packet.
    opcoes.salvaNaLeitura = false;
    const std::vector<EnvioLinha> comGrava =
        mirvo::demo::planoLinha(pendentes, kDia, crachas(pendentes), opcoes);
    ASSERT_EQ(comGrava[0].pacotes.size(), 2);
    EXPECT_EQ(comGrava[0].pacotes[1], mirvo::demo::pacoteGrava());
}

TEST(LinhaSimulada, MisreadsAndRepeatsFollowTheRateAndTheSeed)
{
    const std::vector<MeiaCarcaca> pendentes = metades(500);
    const QSet<QString> existentes = crachas(pendentes);
    mirvo::demo::OpcoesLinha opcoes;
    // For 500 carcasses there are 1000 halves, each read exactly once. Faults and repeats come on
    // top of these reads. At a rate of 10, each kind is expected near 100 of 1000, and the checks
    // allow 70 to 130.
    opcoes.falhas = 10;
    opcoes.semente = 42;
    const std::vector<EnvioLinha> plano = mirvo::demo::planoLinha(pendentes, kDia, existentes, opcoes);

    EXPECT_EQ(conta(plano, Tipo::Leitura), 1000);
    EXPECT_GE(conta(plano, Tipo::Falha), 70);
    EXPECT_LE(conta(plano, Tipo::Falha), 130);
    EXPECT_GE(conta(plano, Tipo::Repetida), 70);
    EXPECT_LE(conta(plano, Tipo::Repetida), 130);
    for (std::size_t i = 0; i < plano.size(); ++i) {
        const EnvioLinha& envio = plano[i];
        if (envio.tipo == Tipo::Falha) {
            // The first four characters of a misread are in the badge's place and must match no
            // existing badge. A misread is never the last entry of the plan: something always
            // follows it.
            const QString lido = QString::fromLatin1(envio.pacotes[0]).left(4);
            EXPECT_FALSE(existentes.contains(lido)) << "a misread names no carcass: " << lido.toStdString();
            ASSERT_LT(i + 1, plano.size());
        }
        if (envio.tipo == Tipo::Repetida) {
            // The same label as a half already read, and read before.
            const auto antes = std::find_if(plano.begin(), plano.begin() + static_cast<std::ptrdiff_t>(i),
                                            [&envio](const EnvioLinha& e) {
                                                return e.tipo == Tipo::Leitura && e.pacotes == envio.pacotes;
                                            });
            EXPECT_NE(antes, plano.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }

    const auto pacotes = [](const std::vector<EnvioLinha>& p) {
        QList<QByteArray> todos;
        for (const EnvioLinha& e : p)
            todos += e.pacotes;
        return todos;
    };
    // Planning twice with seed 42 gives the same packet sequence, while seed 43 gives a different
    // one, so the faults depend only on the seed.
    EXPECT_EQ(pacotes(mirvo::demo::planoLinha(pendentes, kDia, existentes, opcoes)), pacotes(plano));
    opcoes.semente = 43;
    EXPECT_NE(pacotes(mirvo::demo::planoLinha(pendentes, kDia, existentes, opcoes)), pacotes(plano));
}

TEST(LinhaSimulada, ThroughAPseudoTerminalTheStationsPortReadsWhatWasSent)
{
    const std::unique_ptr<mirvo::demo::SaidaLeitor> saida = mirvo::demo::SaidaLeitor::criaPseudoTerminal();
    // esperaLeitor must wait the full timeout and return false while no one has opened the
    // pseudo-terminal. Once a serial port opens it, esperaLeitor returns true.
    ASSERT_TRUE(saida->caminho().startsWith(QLatin1String("/dev/pts/")));
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_FALSE(saida->esperaLeitor(200)) << "nobody opened it yet";
    EXPECT_GE(relogio.elapsed(), 200);

    QSerialPort porta(saida->caminho());
    ASSERT_TRUE(porta.open(QIODevice::ReadOnly)) << porta.errorString().toStdString();
    ASSERT_TRUE(saida->esperaLeitor(2000));
    const QByteArray enviado = mirvo::demo::pacoteCracha(QStringLiteral("0013"), kDia, QStringLiteral("B")) +
                               mirvo::demo::pacoteGrava();
    saida->envia(enviado);
    QByteArray lido;
    // Bytes may arrive in several pieces, so reading stops only when everything sent has arrived
    // or 2 s pass with nothing new.
    while (lido.size() < enviado.size() && porta.waitForReadyRead(2000))
        lido += porta.readAll();
    EXPECT_EQ(lido, enviado);
}

TEST(LinhaSimulada, ASerialDeviceGivenByPathGetsTheSameBytes)
{
    const mirvo::test::PseudoTerminal dispositivo;
    const std::unique_ptr<mirvo::demo::SaidaLeitor> saida =
        mirvo::demo::SaidaLeitor::abreDispositivo(dispositivo.slavePath(), 9600);
    EXPECT_EQ(saida->caminho(), dispositivo.slavePath());
    EXPECT_TRUE(saida->esperaLeitor(0));
    const QByteArray pacote = mirvo::demo::pacoteCracha(QStringLiteral("0007"), kDia, QStringLiteral("A"));
    saida->envia(pacote);
    EXPECT_EQ(dispositivo.receive(), pacote);

    try {
        // A missing device raises mirvo::Error whose message starts with the path, followed by the
        // reason.
        mirvo::demo::SaidaLeitor::abreDispositivo(QStringLiteral("/nonexistent/ttyS9"), 9600);
        FAIL() << "a missing device opened";
    } catch (const mirvo::Error& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível abrir /nonexistent/ttyS9: ")))
            << e.message().toStdString();
    }
}

// On the demo plant: what is pending, and the scale's weighings as the station's link sees them.
class LinhaNaPlanta : public testing::TestWithParam<TestEngine>
{
protected:
    // Each test gets a migrated scratch database of its engine. constroi must run before any query
    // that uses empresa_ or hoje_, because it sets both.
    void SetUp() override
    {
        MIRVO_REQUIRE_ENGINE(GetParam());
        database_ = std::make_unique<ScratchDatabase>(GetParam(), ScratchDatabase::Contents::Migrated);
        connection_ = database_->connect();
    }
    void constroi(mirvo::db::demo::PlantType planta, int classificadas)
    {
        // The plant has 6 records today, 2 for another company and 3 heads per lot, with no
        // weighing yet. The number of carcasses already classified is chosen by the caller. hoje_
        // is the server's date, not the test machine's.
        mirvo::db::demo::DemoPlantOptions o;
        o.plant = planta;
        o.todayRecords = 6;
        o.otherCompanyRecords = 2;
        o.headsPerLot = 3;
        o.weighedPercent = 0;
        o.classifiedToday = classificadas;
        mirvo::db::demo::buildDemoPlant(*connection_, o);
        empresa_ = mirvo::db::demo::sessionCompany(o);
        hoje_ = mirvo::host::DataHoraServidor(*connection_).date();
    }
    QVariant escalar(const QString& sql)
    {
        mirvo::db::SqlStatement q(*connection_, sql);
        return q.scalar().value_or(QVariant());
    }
    void executa(const QString& sql)
    {
        mirvo::db::SqlStatement q(*connection_, sql);
        q.execute();
    }

    std::unique_ptr<ScratchDatabase> database_;
    std::unique_ptr<mirvo::db::Connection> connection_;
    qint64 empresa_ = 0;
    QDate hoje_;
};

TEST_P(LinhaNaPlanta, PendingHalvesComeBandABeforeBandBInSlaughterOrder)
{
    constroi(mirvo::db::demo::PlantType::BandWise, 2);
    // CLASSIFICADO marks band A only, as the DemoLine query checks band B in its own column. So
    // carcass 4 loses its A half from the list while its B half stays. The expected list is
    // carcasses 3 to 6 less 0004A. The next day has nothing pending. Today has six badges, since
    // the other company's two records are left out.
    executa(
        QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1 WHERE CODIGO_EMPRESA = 1 AND "
                       "SEQUENCIA_ABATE = 4"));
    const std::vector<MeiaCarcaca> pendentes =
        mirvo::demo::carcacasPendentes(*connection_, empresa_, hoje_, true);
    QStringList ordem;
    for (const MeiaCarcaca& m : pendentes)
        ordem << QStringLiteral("%1%2").arg(m.cracha, m.banda);
    EXPECT_EQ(ordem, QStringList({"0003A", "0003B", "0004B", "0005A", "0005B", "0006A", "0006B"}));
    EXPECT_TRUE(mirvo::demo::carcacasPendentes(*connection_, empresa_, hoje_.addDays(1), true).empty());
    EXPECT_EQ(mirvo::demo::crachasDoDia(*connection_, empresa_, hoje_).size(), 6);
}

TEST_P(LinhaNaPlanta, AWholeCarcassPlantReadsWholeCarcasses)
{
    // Of the 6 records, 4 are already classified, so only sequences 5 and 6 remain, each as one
    // whole-carcass read.
    constroi(mirvo::db::demo::PlantType::WholeCarcass, 4);
    const std::vector<MeiaCarcaca> pendentes =
        mirvo::demo::carcacasPendentes(*connection_, empresa_, hoje_, false);
    ASSERT_EQ(pendentes.size(), 2u);
    for (const MeiaCarcaca& m : pendentes)
        EXPECT_EQ(m.banda, QStringLiteral("AB"));
    EXPECT_EQ(pendentes[0].sequencia, 5);
    EXPECT_EQ(pendentes[1].sequencia, 6);
}

TEST_P(LinhaNaPlanta, TheScaleWeighsBandAWhenTheLotHasNoFreeWeighingAndBandBOnItsSecondWeight)
{
    constroi(mirvo::db::demo::PlantType::BandWise, 0);
    const std::vector<MeiaCarcaca> pendentes =
        mirvo::demo::carcacasPendentes(*connection_, empresa_, hoje_, true);
    ASSERT_GE(pendentes.size(), 4u);
    const MeiaCarcaca& a = pendentes[0];
    const MeiaCarcaca& b = pendentes[1];
    // pesa returns the id of the weighing it wrote to, or 0 when it weighs nothing.
    mirvo::demo::BalancaSimulada balanca(*connection_, 7);

    const qint64 pesagem = balanca.pesa(a);
    ASSERT_GT(pesagem, 0);
    const QString linha =
        QStringLiteral("SELECT %1 FROM MIRVO_PEC.CARCACA_PESAGEM WHERE ID_CARCACA_PESAGEM = %2");
    EXPECT_EQ(escalar(linha.arg(QStringLiteral("ID_LOTE_ABATE")).arg(pesagem)).toLongLong(), a.idLote);
    EXPECT_GT(escalar(linha.arg(QStringLiteral("PESO1")).arg(pesagem)).toDouble(), 100.0);
    EXPECT_EQ(escalar(linha.arg(QStringLiteral("PESO2")).arg(pesagem)).toDouble(), 0.0);
    EXPECT_EQ(balanca.pesa(a), 0) << "the lot's weighing is still free";

    // Band B fills PESO2 of the same weighing that band A opened, and a second call for B finds
    // nothing left.
    EXPECT_EQ(balanca.pesa(b), pesagem);
    EXPECT_GT(escalar(linha.arg(QStringLiteral("PESO2")).arg(pesagem)).toDouble(), 100.0);
    EXPECT_EQ(balanca.pesa(b), 0) << "nothing left to weigh for band B";

    // Once a record holds it, band A of the next carcass needs a weighing of its own.
    executa(
        QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_CARCACA_PESAGEM = %1 WHERE CODIGO_EMPRESA = 1 "
                       "AND SEQUENCIA_ABATE = %2")
            .arg(pesagem)
            .arg(a.sequencia));
    ASSERT_EQ(pendentes[2].banda, QStringLiteral("A"));
    const qint64 segunda = balanca.pesa(pendentes[2]);
    EXPECT_EQ(segunda, pesagem + 1);

    // Band B weighs the half band A took, not merely the oldest weighing without its second weight.
    executa(QStringLiteral("UPDATE MIRVO_PEC.CARCACA_PESAGEM SET PESO2 = 0 WHERE ID_CARCACA_PESAGEM = %1")
                .arg(pesagem));
    executa(
        QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET ID_CARCACA_PESAGEM = %1 WHERE CODIGO_EMPRESA = 1 "
                       "AND SEQUENCIA_ABATE = %2")
            .arg(segunda)
            .arg(pendentes[2].sequencia));
    ASSERT_EQ(pendentes[3].banda, QStringLiteral("B"));
    EXPECT_EQ(balanca.pesa(pendentes[3]), segunda);
    EXPECT_GT(escalar(linha.arg(QStringLiteral("PESO2")).arg(segunda)).toDouble(), 100.0);
    EXPECT_EQ(escalar(linha.arg(QStringLiteral("PESO2")).arg(pesagem)).toDouble(), 0.0);
}

TEST_P(LinhaNaPlanta, ALineWithNothingToClassifyIsRefusedBeforeAnyPortIsMade)
{
    constroi(mirvo::db::demo::PlantType::BandWise, 6);
    QString texto;
    QTextStream saida(&texto);
    mirvo::demo::ParametrosLinha parametros;
    try {
        // All six carcasses are classified and the default parameters are used. The line must
        // refuse with a message naming today as dd/MM/yyyy and company 1. It must write nothing to
        // the output, which shows the refusal comes before any port is set up.
        mirvo::demo::executaLinha(*connection_, parametros, saida);
        FAIL() << "the line ran";
    } catch (const mirvo::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nenhuma carcaça a classificar em %1 na empresa 1.")
                                   .arg(hoje_.toString(QStringLiteral("dd/MM/yyyy"))));
    }
    EXPECT_TRUE(texto.isEmpty());
}

MIRVO_INSTANTIATE_FOR_ENGINES(LinhaNaPlanta);

} // namespace
