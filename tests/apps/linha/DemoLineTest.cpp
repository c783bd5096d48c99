// The demo line end to end, as scripts/run.sh starts it: a fresh small plant, the loopback services, the
// line simulator on a pseudo-terminal with its scale, and the station offscreen with its printer on a file.
#include "database/Connection.h"
#include "database/DemoPlant.h"
#include "database/SqlStatement.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Each carcass has two halves, so the line reports 2 * kCarcacas reads. With two carcasses already
// classified, 2 + kCarcacas records must end up fully classified.
constexpr int kCarcacas = 3;

// The first line of a program's output that starts with the prefix, without the prefix.
QString esperaLinha(QProcess& programa, const QString& prefixo, QString& lido)
{
    // Lines are read for up to 30 s, and each one is appended to lido so a failing assertion can
    // show what the program said. For example, the line "traceability 40123" with prefix
    // "traceability " returns "40123". Lines before the match are consumed. A later call therefore
    // never sees them, which means the program must print its lines in the order the calls ask for
    // them.
    const QDeadlineTimer prazo(30000);
    while (!prazo.hasExpired()) {
        while (programa.canReadLine()) {
            const QString linha = QString::fromLocal8Bit(programa.readLine()).trimmed();
            lido += linha + QLatin1Char('\n');
            if (linha.startsWith(prefixo))
                return linha.mid(prefixo.size());
        }
        // The loop gives up early only when half a second passes with no output and the program is
        // no longer running. Otherwise it keeps polling until the deadline, then returns an empty
        // string.
        if (!programa.waitForReadyRead(500) && programa.state() == QProcess::NotRunning)
            break;
    }
    return {};
}

QByteArray conteudo(const QString& caminho)
{
    QFile arquivo(caminho);
    // A file that cannot be opened reads as empty, so a missing file and an empty file look the
    // same to the checks below.
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

// Stops a program when the scope ends, including when an ASSERT returns early. It sends terminate
// first, waits 5 s, then kills and waits 2 s more. Because each guard is declared after its
// QProcess, it is destroyed first, and the guards stop the station, then the line, then the
// services.
class Encerra
{
public:
    explicit Encerra(QProcess& programa) : programa_(programa) {}
    ~Encerra()
    {
        if (programa_.state() != QProcess::NotRunning) {
            programa_.terminate();
            if (!programa_.waitForFinished(5000))
                programa_.kill();
            programa_.waitForFinished(2000);
        }
    }
    Encerra(const Encerra&) = delete;
    Encerra& operator=(const Encerra&) = delete;

private:
    // The guard holds a reference, which is why copying is deleted: two guards must never stop the
    // same process.
    QProcess& programa_;
};

TEST(DemoLine, ClassifiesPrintsAndReportsTheCarcassesTheLineReads)
{
    QTemporaryDir dir;
    const QString banco = dir.filePath(QStringLiteral("linha.db"));
    const QString registro = dir.filePath(QStringLiteral("servicos.jsonl"));
    const QString etiquetas = dir.filePath(QStringLiteral("lpt1.txt"));
    const QString mensagens = dir.filePath(QStringLiteral("mensagens.txt"));

    QProcess servicos;
    Encerra encerraServicos(servicos);
    // Port 0 lets both services pick free ports, which they print and esperaLinha reads back,
    // traceability first and grading second. With --record, each received request is written to
    // the registro file that is checked at the end.
    servicos.start(QStringLiteral(MIRVO_FAKE_SERVICES_FILE),
                   {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--grading-port"),
                    QStringLiteral("0"), QStringLiteral("--record"), registro});
    QString saidaServicos;
    const int porta = esperaLinha(servicos, QStringLiteral("traceability "), saidaServicos).toInt();
    const int portaClassificacao = esperaLinha(servicos, QStringLiteral("grading "), saidaServicos).toInt();
    ASSERT_GT(porta, 0) << saidaServicos.toStdString();
    ASSERT_GT(portaClassificacao, 0) << saidaServicos.toStdString();

    {
        mirvo::db::ConnectionSettings settings;
        settings.serverName = QStringLiteral("sqlite:") + banco;
        mirvo::db::Connection conexao(settings);
        conexao.open(mirvo::db::OpenMode::CreateIfMissing);
        mirvo::db::demo::DemoPlantOptions o;
        // The workstation name matches the ClientName given to the station below. Reader COM1 and
        // printer LPT1 are the names that the INI files map to the pseudo-terminal and the label
        // file. The plant stores the two service ports that were just read.
        o.workstation = QStringLiteral("DEMO-LINHA");
        o.readerType = QStringLiteral("S");
        o.readerPort = QStringLiteral("COM1");
        o.printerPort1 = QStringLiteral("LPT1");
        o.todayRecords = 12;
        o.otherCompanyRecords = 0;
        o.headsPerLot = 6;
        o.classifiedToday = 2;
        o.traceabilityPort = porta;
        o.gradingPort = portaClassificacao;
        mirvo::db::demo::buildDemoPlant(conexao, o);
    }

    QProcess linha;
    Encerra encerraLinha(linha);
    // The simulator sends kCarcacas carcasses 400 apart with no faults, drives the scale, and
    // waits up to 30000 for a reader to open its port. It prints "leitor: " followed by the
    // pseudo-terminal path that the station must open.
    linha.start(QStringLiteral(MIRVO_DEMO_FILE),
                {QStringLiteral("line"), QStringLiteral("--database"), QStringLiteral("sqlite:") + banco,
                 QStringLiteral("--carcacas"), QString::number(kCarcacas), QStringLiteral("--intervalo-ms"),
                 QStringLiteral("400"), QStringLiteral("--falhas"), QStringLiteral("0"),
                 QStringLiteral("--balanca"), QStringLiteral("--espera-leitor-ms"), QStringLiteral("30000")});
    QString saidaLinha;
    const QString leitor = esperaLinha(linha, QStringLiteral("leitor: "), saidaLinha);
    ASSERT_FALSE(leitor.isEmpty()) << saidaLinha.toStdString() << linha.readAllStandardError().toStdString();

    const QString seriais = dir.filePath(QStringLiteral("portas-seriais.ini"));
    // Each QSettings is a temporary, so it writes its file when it is destroyed at the end of the
    // statement, before the station starts.
    QSettings(seriais, QSettings::IniFormat).setValue(QStringLiteral("Ports/COM1"), leitor);
    const QString impressoras = dir.filePath(QStringLiteral("portas-impressora.ini"));
    QSettings(impressoras, QSettings::IniFormat).setValue(QStringLiteral("Ports/LPT1"), etiquetas);

    QProcess estacao;
    Encerra encerraEstacao(estacao);
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ambiente.insert(QStringLiteral("MIRVO_SERIAL_PORTS"), seriais);
    ambiente.insert(QStringLiteral("MIRVO_PRINTER_PORTS"), impressoras);
    ambiente.insert(QStringLiteral("ClientName"), QStringLiteral("DEMO-LINHA"));
    estacao.setProcessEnvironment(ambiente);
    // The station's --quit-after of 45000 outlasts the 40 s allowed for the line to finish, so the
    // station is still reading while the line sends.
    estacao.start(QStringLiteral(MIRVO_HOST_FILE),
                  {QStringLiteral("--server"), QStringLiteral("sqlite:") + banco, QStringLiteral("--user"),
                   QStringLiteral("OPERADOR"), QStringLiteral("--company"), QStringLiteral("1"),
                   QStringLiteral("--modal"), QStringLiteral("--quit-after"), QStringLiteral("45000"),
                   QStringLiteral("--message-log"), mensagens});

    ASSERT_TRUE(linha.waitForFinished(40000)) << saidaLinha.toStdString();
    saidaLinha += QString::fromLocal8Bit(linha.readAllStandardOutput());
    EXPECT_EQ(linha.exitCode(), 0) << saidaLinha.toStdString() << linha.readAllStandardError().toStdString();
    EXPECT_TRUE(saidaLinha.contains(QStringLiteral("Fim da linha: %1 leituras, 0 falhas").arg(2 * kCarcacas)))
        << saidaLinha.toStdString();

    // Both halves of each carcass the line read, classified, weighed and printed.
    mirvo::db::ConnectionSettings settings;
    settings.serverName = QStringLiteral("sqlite:") + banco;
    mirvo::db::Connection conexao(settings);
    conexao.open();
    // A record counts only when both bands are classified, the label is printed and a weighing is
    // linked.
    const auto classificadas = [&conexao] {
        mirvo::db::SqlStatement q(conexao,
                                  QStringLiteral("SELECT COUNT(*) FROM MIRVO_PEC.REGISTRO_ABATE WHERE "
                                                 "CODIGO_EMPRESA = 1 AND CLASSIFICADO = 1 AND "
                                                 "CLASSIFICADO_BANDA_B = 1 AND IMPRIMIU = 1 AND "
                                                 "ID_CARCACA_PESAGEM IS NOT NULL"));
        return q.scalar().value_or(0).toInt();
    };
    // The station may still be working on the last half after the simulator exits, so the count is
    // polled every 200 ms for up to 10 s.
    const QDeadlineTimer prazo(10000);
    while (classificadas() < 2 + kCarcacas && !prazo.hasExpired())
        QThread::msleep(200);
    EXPECT_EQ(classificadas(), 2 + kCarcacas)
        << QString::fromLocal8Bit(estacao.readAllStandardError()).toStdString();

    // The two carcasses classified beforehand leave three pending, the third to the fifth. The
    // last of them carries the four-digit badge "0005".
    EXPECT_TRUE(conteudo(etiquetas).contains("0005"))
        << "the last half's label: " << conteudo(etiquetas).constData();
    const QByteArray recebido = conteudo(registro);
    // Each half read must reach the grading path at least once in the recorded requests.
    EXPECT_GE(recebido.count("\"path\":\"/Vandorix/EnviaClassificacaoAbate\""), 2 * kCarcacas)
        << recebido.constData();
    EXPECT_EQ(conteudo(mensagens), QByteArray()) << "a clean line shows no message";
}

} // namespace
