// A station killed (SIGKILL) at any instant of a save and started again from the database: the save is
// either whole or absent, its reports are pending exactly when it committed, the sender then delivers each
// report of a committed save once and none of an undone one, and no label exists of a save that did not
// commit. The station is the core in a process of its own (estacao-queda) on a copy of the rule plant.
#include "EstacaoEmFalha.h"
#include "LoopbackPrinter.h"
#include "LoopbackServices.h"

#include "integration/EnviadorRastreabilidade.h"

#include <QElapsedTimer>
#include <QProcess>
#include <iostream>
#include <map>
#include <optional>

using mirvo::test::TestEngine;
using mirvo::test::falhas::EstacaoEmFalha;
using mirvo::test::nucleo::hoje;
using mirvo::test::nucleo::kRelogio;

namespace {

using namespace std::chrono_literals;

// What the port file holds once the station is gone.
enum class EtiquetasQueda
{
    Nenhuma, // nothing reached the port
    Parte,   // a non-empty part of the labels, cut off
    Todas,   // every copy, whole
};

struct CasoQueda
{
    const char* nome;
    int sequencia;
    int ponto;       // where the station stops to be killed (0: it is not, the save runs to its end)
    int copias;      // the plant's label copies
    int paraNaCopia; // point 3: the copy after which the print stops
    bool gravado;    // the record classified on restart, its reports pending
    EtiquetasQueda etiquetas;
    int imprimiu; // the record's print mark
};

// The port holds 64 KiB before it writes: with two copies a print killed between them has written nothing,
// with 200 (about 105 KiB) one killed after the 150th has written part of them. Sequence 1 comes back in
// the last case: the carcass whose save died before its commit is saved on restart, nothing of the dead
// attempt in its way.
const CasoQueda kCasosQueda[] = {
    {"antes do commit, relatórios escritos", 1, 1, 2, 0, false, EtiquetasQueda::Nenhuma, 0},
    {"após o commit, antes da impressão", 2, 2, 2, 0, true, EtiquetasQueda::Nenhuma, 0},
    {"na impressão, entre a 1ª e a 2ª cópia", 3, 3, 2, 1, true, EtiquetasQueda::Nenhuma, 0},
    {"na impressão, após a 150ª de 200 cópias", 4, 3, 200, 150, true, EtiquetasQueda::Parte, 0},
    {"após a gravação", 5, 4, 2, 0, true, EtiquetasQueda::Todas, 1},
    {"reinício: a carcaça do 1º caso gravada de novo", 1, 0, 2, 0, true, EtiquetasQueda::Todas, 1},
};

// What the station said before it stopped.
struct ParadaQueda
{
    QStringList relatorios; // payloads written in the save's transaction
    QString cracha;         // the half whose print began
    QString banda;
    bool morta = false;
    QString saida;
};

class QuedaDaEstacao : public EstacaoEmFalha
{
protected:
    void SetUp() override
    {
        EstacaoEmFalha::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        servicos_.emplace();
        const QString url = servicos_->traceabilityUrl();
        executa(QStringLiteral("UPDATE MIRVO_MAT.INTEGRACAO_API SET URL = '%1' WHERE NOME = 'VANDORIX'")
                    .arg(url));
        executa(QStringLiteral("UPDATE MIRVO_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = '%1/Vandorix/' || "
                               "NOME_RECURSO WHERE ID_INTEGRACAO_API IN (SELECT ID_INTEGRACAO_API FROM "
                               "MIRVO_MAT.INTEGRACAO_API WHERE NOME = 'VANDORIX')")
                    .arg(url));
    }

    void TearDown() override
    {
        servicos_.reset();
        EstacaoEmFalha::TearDown();
    }

    // Runs the station on the packet of the case's carcass and kills it where the case says.
    ParadaQueda executaEstacao(const CasoQueda& caso, const QString& porta)
    {
        const mirvo::db::ConnectionSettings conta = conexao().settings();
        QProcess estacao;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("MIRVO_QUEDA_SENHA"), conta.password);
        estacao.setProcessEnvironment(ambiente);
        estacao.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString pacote = QStringLiteral("%1%2A")
                                   .arg(caso.sequencia, 4, 10, QLatin1Char('0'))
                                   .arg(hoje().toString(QStringLiteral("ddMMyyyy")));
        estacao.start(QStringLiteral(MIRVO_ESTACAO_QUEDA),
                      {QStringLiteral("--server"), conta.serverName, QStringLiteral("--user"), conta.userName,
                       QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--clock"),
                       kRelogio.toString(Qt::ISODate), QStringLiteral("--packet"), pacote,
                       QStringLiteral("--port-file"), porta, QStringLiteral("--point"),
                       QString::number(caso.ponto), QStringLiteral("--stop-copy"),
                       QString::number(caso.paraNaCopia)});
        ParadaQueda parada;
        if (!estacao.waitForStarted(10000)) {
            ADD_FAILURE() << "estacao-queda did not start";
            return parada;
        }
        const QByteArray fim = "ponto " + QByteArray::number(caso.ponto);
        QElapsedTimer relogio;
        relogio.start();
        for (;;) {
            while (!estacao.canReadLine() && estacao.state() == QProcess::Running &&
                   relogio.elapsed() < 30000)
                estacao.waitForReadyRead(100);
            if (!estacao.canReadLine())
                break;
            const QByteArray linha = estacao.readLine().trimmed();
            parada.saida += QString::fromUtf8(linha) + QLatin1Char('\n');
            if (linha.startsWith("relatorio "))
                parada.relatorios << QString::fromUtf8(QByteArray::fromBase64(linha.mid(10)));
            else if (linha.startsWith("etiqueta ")) {
                parada.cracha = QString::fromUtf8(linha.split(' ').value(1));
                parada.banda = QString::fromUtf8(linha.split(' ').value(2));
            } else if (caso.ponto != 0 && linha == fim) {
                break;
            }
        }
        if (estacao.state() == QProcess::Running) {
            if (relogio.elapsed() >= 30000)
                ADD_FAILURE() << "the station hung:\n" << parada.saida.toStdString();
            estacao.kill();
        }
        estacao.waitForFinished(10000);
        parada.morta = estacao.exitStatus() == QProcess::CrashExit;
        if (caso.ponto == 0)
            EXPECT_EQ(estacao.exitCode(), 0) << parada.saida.toStdString();
        else
            EXPECT_TRUE(parada.morta) << "the station did not stop at point " << caso.ponto << ":\n"
                                      << parada.saida.toStdString();
        return parada;
    }

    QStringList pendentes(const QVariant& registro)
    {
        QStringList payloads;
        mirvo::db::SqlStatement q(conexao(),
                                  QStringLiteral("SELECT JSON_ENVIO FROM MIRVO_MAT.INTEGRACAO_PENDENTE WHERE "
                                                 "ID_REGISTRO_ABATE = :ID ORDER BY ID_INTEGRACAO_PENDENTE"));
        q.setParameterType(QStringLiteral("ID"), mirvo::db::FieldType::Integer);
        q.setParameter(QStringLiteral("ID"), registro.toLongLong());
        q.execute();
        while (q.next())
            payloads << q.value(0).toString();
        return payloads;
    }

    // The body of every report the service received, in order.
    QStringList recebidos() const
    {
        QStringList corpos;
        for (const auto& r : servicos_->requests()) {
            const std::string caminho = r["path"];
            if (caminho.rfind("/Vandorix/", 0) == 0 && caminho != "/Vandorix/Autenticacao")
                corpos << QString::fromStdString(r["body"].get<std::string>());
        }
        return corpos;
    }

    // One copy of the labels of a half, as the engine writes it, nothing kept.
    QByteArray umaCopia(const QString& cracha, const QString& banda)
    {
        nucleo().estado.vCracha = cracha;
        nucleo().estado.vBandaCracha = banda;
        const auto portas = etiquetas().BytesUltimaEtiqueta();
        return portas.empty() ? QByteArray() : portas.front().second;
    }

    std::optional<mirvo::test::LoopbackServices> servicos_;
};

TEST_P(QuedaDaEstacao, KilledAtAnyInstantOfASaveLosesAndDuplicatesNothing)
{
    const std::string motor = GetParam() == TestEngine::SQLite ? "SQLite" : "PostgreSQL";
    std::map<QString, int> entregasEsperadas; // payload → times the service must have it
    for (const CasoQueda& caso : kCasosQueda) {
        SCOPED_TRACE(caso.nome);
        const QString porta = arquivo(QStringLiteral("lpt1-%1-%2.prn").arg(caso.sequencia).arg(caso.ponto));
        apontaLpt1(arquivo(QStringLiteral("referencia.prn")), caso.copias);
        const ParadaQueda parada = executaEstacao(caso, porta);
        ASSERT_FALSE(parada.relatorios.isEmpty()) << "the save wrote no report:\n"
                                                  << parada.saida.toStdString();
        EXPECT_EQ(QStringList(parada.relatorios).removeDuplicates(), 0) << "the save queued a report twice";

        // On restart, from the database.
        const QVariant registro = coluna(caso.sequencia, QStringLiteral("ID_REGISTRO_ABATE"));
        EXPECT_EQ(coluna(caso.sequencia, QStringLiteral("NVL(CLASSIFICADO, 0)")).toInt(),
                  caso.gravado ? 1 : 0);
        const QStringList pendentesAoReiniciar = pendentes(registro);
        EXPECT_EQ(pendentesAoReiniciar, caso.gravado ? parada.relatorios : QStringList());
        EXPECT_EQ(impressao(caso.sequencia), QStringLiteral("IMPRIMIU=%1;SEGUNDA_VIA=0").arg(caso.imprimiu));
        const QByteArray etiquetasImpressas = mirvo::test::readAll(porta);
        if (caso.etiquetas == EtiquetasQueda::Nenhuma) {
            EXPECT_TRUE(etiquetasImpressas.isEmpty()) << etiquetasImpressas.size() << " bytes printed";
        } else {
            ASSERT_FALSE(parada.cracha.isEmpty());
            const QByteArray copia = umaCopia(parada.cracha, parada.banda);
            ASSERT_TRUE(copia.contains(
                ("CRACHA: " + coluna(caso.sequencia, QStringLiteral("CRACHA")).toString()).toUtf8()));
            const QByteArray todas = copia.repeated(caso.copias);
            if (caso.etiquetas == EtiquetasQueda::Todas) {
                EXPECT_EQ(etiquetasImpressas, todas);
            } else {
                EXPECT_FALSE(etiquetasImpressas.isEmpty());
                EXPECT_LT(etiquetasImpressas.size(), todas.size());
                EXPECT_TRUE(todas.startsWith(etiquetasImpressas))
                    << "the part printed is not the labels' start";
            }
        }

        // The sender of the restarted station empties the queue.
        const qsizetype antes = recebidos().size();
        {
            mirvo::integration::EnviadorRastreabilidade enviador(
                {conexao().settings(), nucleo().RetornaEstacao(), 20ms, 200ms});
            ASSERT_TRUE(enviador.aguardaSemPendentes(30s)) << enviador.pendentes();
            EXPECT_TRUE(enviador.falha().isEmpty()) << enviador.falha().toStdString();
        }
        const QStringList novos = recebidos().mid(antes);
        EXPECT_EQ(novos, caso.gravado ? parada.relatorios : QStringList());
        for (const QString& payload : parada.relatorios)
            entregasEsperadas[payload] += caso.gravado ? 1 : 0;
        EXPECT_EQ(escalar(QStringLiteral("SELECT COUNT(1) FROM MIRVO_MAT.INTEGRACAO_PENDENTE")).toInt(), 0);

        int duplicados = 0;
        for (const QString& payload : novos)
            duplicados += novos.count(payload) > 1 ? 1 : 0;
        EXPECT_EQ(duplicados, 0);
        std::cout << "| " << motor << " | " << caso.nome << " | "
                  << (caso.gravado ? "classificado" : "não classificado") << ", "
                  << pendentesAoReiniciar.size() << " pendente(s) | " << etiquetasImpressas.size()
                  << " bytes, " << impressao(caso.sequencia).toStdString() << " | "
                  << parada.relatorios.size() << " escrito(s), " << novos.size() << " entregue(s), "
                  << duplicados << " duplicado(s) |\n";
    }

    // Over the whole run: each report of a committed save once, none of the undone attempt.
    std::map<QString, int> recebidosPorPayload;
    for (const QString& corpo : recebidos())
        ++recebidosPorPayload[corpo];
    qsizetype esperados = 0;
    for (const auto& [payload, vezes] : entregasEsperadas) {
        EXPECT_EQ(recebidosPorPayload[payload], vezes) << payload.toStdString();
        esperados += vezes;
    }
    EXPECT_EQ(recebidos().size(), esperados) << "a report the saves did not write reached the service";
}

MIRVO_INSTANTIATE_FOR_ENGINES(QuedaDaEstacao);

} // namespace
