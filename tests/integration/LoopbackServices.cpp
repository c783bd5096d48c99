/*
 * Runs the fake services as a child process for as long as the object lives. The constructor
 * writes an empty script into a temporary directory and starts the program with port 0 for both
 * services. It then reads lines from the program until one says "ready", taking each service's
 * port from the lines before it. setScript and setResource rewrite the script file that the
 * process reads, and requests parses the JSON-lines file the process records into. closedPort
 * finds a loopback port with no listener.
 */
#include "LoopbackServices.h"

#include <QFile>
#include <QTcpServer>
#include <stdexcept>

namespace mirvo::test {

LoopbackServices::LoopbackServices()
{
    // The script file must exist before the process starts, since its path is passed on the
    // command line.
    setScript(nlohmann::json::object());
    process_.setProgram(QStringLiteral(MIRVO_FAKE_SERVICES));
    // Port 0 lets the program pick free ports itself; it reports the chosen ones on standard
    // output.
    process_.setArguments({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--grading-port"),
                           QStringLiteral("0"), QStringLiteral("--script"),
                           dir_.filePath(QStringLiteral("script.json")), QStringLiteral("--record"),
                           dir_.filePath(QStringLiteral("requests.jsonl"))});
    // Only standard error is forwarded, so standard output stays free for the port handshake read
    // below.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    if (!process_.waitForStarted(5000))
        throw std::runtime_error("fake-services did not start");
    // Each line is split on spaces: "traceability N" and "grading N" set a port, other words are
    // ignored, and "ready" ends the loop. A five-second wait without a complete line throws, and a
    // port never reported stays 0.
    for (;;) {
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(5000))
                throw std::runtime_error("fake-services did not get ready");
        const QList<QByteArray> words = process_.readLine().trimmed().split(' ');
        if (words.value(0) == "ready")
            break;
        if (words.value(0) == "traceability")
            traceabilityPort_ = words.value(1).toInt();
        else if (words.value(0) == "grading")
            gradingPort_ = words.value(1).toInt();
    }
}

LoopbackServices::~LoopbackServices()
{
    // Asks the process to exit first, and kills it only if it has not finished within five
    // seconds.
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString LoopbackServices::traceabilityUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(traceabilityPort_);
}

QString LoopbackServices::gradingUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(gradingPort_);
}

void LoopbackServices::setScript(const nlohmann::json& script)
{
    script_ = script;
    QFile file(dir_.filePath(QStringLiteral("script.json")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the services' script");
    file.write(QByteArray::fromStdString(script.dump()));
}

void LoopbackServices::setResource(const std::string& resource, const nlohmann::json& behaviour)
{
    // Works on a copy of the current script so that the other resources keep their behaviour;
    // setScript then stores the result and rewrites the file.
    nlohmann::json script = script_;
    script["resources"][resource] = behaviour;
    setScript(script);
}

std::vector<nlohmann::json> LoopbackServices::requests() const
{
    std::vector<nlohmann::json> result;
    QFile file(dir_.filePath(QStringLiteral("requests.jsonl")));
    // Before any request is recorded the file may not exist, which yields an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return result;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        // Blank lines are skipped, and each other line is parsed as one JSON request.
        if (!line.isEmpty())
            result.push_back(nlohmann::json::parse(line.toStdString()));
    }
    return result;
}

int closedPort()
{
    // Listening on port 0 makes the system assign a free port. The server closes when it leaves
    // scope, so the returned port has no listener.
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("no free loopback port");
    return server.serverPort();
}

} // namespace mirvo::test
