#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace mirvo::test {

// A private CUPS scheduler for tests: its own configuration folder, a free port on 127.0.0.1 and one raw
// queue, the default, whose device is a raw socket printer on 127.0.0.1 (socket://127.0.0.1:PORT).
// Started by start() and stopped by the destructor.
class CupsTestServer
{
public:
    CupsTestServer() = default;
    ~CupsTestServer();
    CupsTestServer(const CupsTestServer&) = delete;
    CupsTestServer& operator=(const CupsTestServer&) = delete;

    // Starts the scheduler and adds the queue; false (with the reason in error()) when it cannot.
    bool start(quint16 printerPort);
    const QString& error() const { return error_; }
    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    static QString queueName() { return QStringLiteral("etiquetas"); }

private:
    bool runAdmin(const QStringList& arguments);
    QString log() const;

    std::unique_ptr<QTemporaryDir> dir_;
    QProcess scheduler_;
    quint16 port_ = 0;
    QString lpadmin_;
    QString error_;
};

} // namespace mirvo::test
