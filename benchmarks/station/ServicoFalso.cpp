/*
 * Runs the fake-services program as a child process and stands in for the plant's traceability
 * service. The program gets port 0, no grading port and a script file in a temporary folder. The
 * constructor reads its output lines for the traceability port until "ready", then reserves a port
 * nobody listens on. prepara rewrites the script to pick normal or slow answers and returns the
 * URL, using the closed port for Fora. aponta writes that URL into the plant's integration rows.
 * The process is terminated on destruction.
 */
#include "ServicoFalso.h"

#include "database/Connection.h"
#include "database/SqlStatement.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>

namespace mirvo::bench {

ServicoFalso::ServicoFalso()
{
    const QString script = dir_.filePath(QStringLiteral("script.json"));
    processo_.setProgram(QStringLiteral(MIRVO_FAKE_SERVICES));
    processo_.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--grading-port"),
                            QStringLiteral("-1"), QStringLiteral("--script"), script});
    processo_.start();
    processo_.waitForStarted();
    // A "traceability <port>" line gives the port and "ready" ends the wait; 5 seconds without a
    // line aborts the process.
    for (;;) {
        while (!processo_.canReadLine())
            if (!processo_.waitForReadyRead(5000))
                qFatal("fake-services did not start");
        const QList<QByteArray> words = processo_.readLine().trimmed().split(' ');
        if (words.value(0) == "traceability")
            porta_ = words.value(1).toInt();
        if (words.value(0) == "ready")
            break;
    }
    // Binds a free loopback port and closes it at once, so connections to it are refused.
    QTcpServer livre;
    livre.listen(QHostAddress::LocalHost, 0);
    portaFechada_ = livre.serverPort();
    livre.close();
}

ServicoFalso::~ServicoFalso()
{
    processo_.terminate();
    processo_.waitForFinished();
}

QString ServicoFalso::prepara(Servico s)
{
    QFile f(dir_.filePath(QStringLiteral("script.json")));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Only Lento writes a script, slow mode for EnviaClassificacaoAbate; Ativo and Fora write an
    // empty object.
    f.write(s == Lento ? R"({"resources":{"EnviaClassificacaoAbate":{"mode":"slow"}}})" : "{}");
    f.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(s == Fora ? portaFechada_ : porta_);
}

void ServicoFalso::aponta(db::Connection& conexao, Servico s)
{
    const QString url = prepara(s);
    db::SqlStatement api(conexao,
                         QStringLiteral("UPDATE MIRVO_MAT.INTEGRACAO_API SET URL = :URL WHERE NOME = "
                                        "'VANDORIX'"));
    api.setParameter(QStringLiteral("URL"), url);
    api.execute();
    db::SqlStatement recursos(
        conexao, QStringLiteral("UPDATE MIRVO_MAT.INTEGRACAO_RECURSO SET STORED_PROCEDURE = :URL || "
                                "'/Vandorix/' || NOME_RECURSO WHERE ID_INTEGRACAO_API IN (SELECT "
                                "ID_INTEGRACAO_API FROM MIRVO_MAT.INTEGRACAO_API WHERE NOME = 'VANDORIX')"));
    recursos.setParameter(QStringLiteral("URL"), url);
    recursos.execute();
}

} // namespace mirvo::bench
