/*
 * Starts a private cupsd in a temporary folder, listening on a free loopback port, and adds one
 * default queue that forwards raw jobs to a socket printer. start() finds the two binaries, writes
 * both configuration files and launches the scheduler in the foreground. It then polls the
 * scheduler's port until it accepts a connection, and runs lpadmin twice against it. Each failure
 * stores a reason in error_ and returns false. The destructor stops the process if it is still
 * running.
 */
#include "CupsTestServer.h"

#include "LoopbackPrinter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpSocket>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace mirvo::test {

namespace {

// These folders are searched for cupsd and lpadmin.
const QStringList kSbin{QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"),
                        QStringLiteral("/usr/bin")};

bool writeText(const QString& path, const QString& text)
{
    QFile file(path);
    // Returns false when the file cannot be opened or when the write reports an error.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

// The scheduler refuses to run jobs as root; as a normal user it runs them as that user.
std::pair<QString, QString> jobAccount()
{
    // When run as root, the jobs run under the lp user and group.
    if (geteuid() == 0)
        return {QStringLiteral("lp"), QStringLiteral("lp")};
    const passwd* user = getpwuid(geteuid());
    const group* grp = getgrgid(getegid());
    // A user or group with no entry gives an empty name in the configuration.
    return {QString::fromLocal8Bit(user ? user->pw_name : ""),
            QString::fromLocal8Bit(grp ? grp->gr_name : "")};
}

} // namespace

CupsTestServer::~CupsTestServer()
{
    // The scheduler is first asked to end. It is killed only if it is still running after 5 s, and
    // a further 2 s is then allowed for it to go.
    if (scheduler_.state() != QProcess::NotRunning) {
        scheduler_.terminate();
        if (!scheduler_.waitForFinished(5000)) {
            scheduler_.kill();
            scheduler_.waitForFinished(2000);
        }
    }
}

QString CupsTestServer::log() const
{
    // Reads the scheduler's error log from the temporary folder and returns only its last 2000
    // bytes. A missing or unreadable log gives an empty string, so the error messages that append
    // it still read cleanly.
    QFile file(dir_->filePath(QStringLiteral("log/error_log")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll().right(2000));
}

bool CupsTestServer::start(quint16 printerPort)
{
    // Both tools are needed. If either is missing, start stops before any folder is created.
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), kSbin);
    lpadmin_ = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), kSbin);
    if (cupsd.isEmpty() || lpadmin_.isEmpty()) {
        error_ = QStringLiteral("cupsd or lpadmin not installed");
        return false;
    }
    // QTemporaryDir removes the folder when it is destroyed, taking the configuration, spool and
    // logs with it.
    dir_ = std::make_unique<QTemporaryDir>();
    const QString root = dir_->path();
    // These are the folders the configuration below names, made ahead of time under the root.
    for (const char* sub : {"spool", "spool/tmp", "cache", "state", "log", "tmp", "ppd"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    // The job runs under another account: it must reach the spool files.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
    // The scheduler listens on this port, and server() builds its address from it.
    port_ = closedLoopbackPort();
    const auto [user, group] = jobAccount();
    // %1 is the temporary root, so every path the scheduler writes to stays inside it; %2 and %3
    // name the account the jobs run under.
    const bool written =
        writeText(root + QStringLiteral("/cups-files.conf"),
                  QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                                 "TempDir %1/tmp\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                 "PageLog %1/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                                 "User %2\nGroup %3\nSystemGroup root\n")
                      .arg(root, user, group)) &&
        writeText(root + QStringLiteral("/cupsd.conf"),
                  QStringLiteral(
                      "Listen 127.0.0.1:%1\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                      "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                      "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                      .arg(port_));
    if (!written) {
        error_ = QStringLiteral("cannot write the scheduler's configuration");
        return false;
    }
    scheduler_.setProgram(cupsd);
    // -f keeps cupsd in the foreground, so the QProcess tracks the scheduler itself and the
    // destructor can stop it. -c and -s name the two files written above.
    scheduler_.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                             QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
    // Output is merged so that a failed start can quote it.
    scheduler_.setProcessChannelMode(QProcess::MergedChannels);
    scheduler_.start();
    if (!scheduler_.waitForStarted(5000)) {
        error_ = QStringLiteral("cupsd did not start: ") + scheduler_.errorString();
        return false;
    }
    QDeadlineTimer deadline(15000);
    bool listening = false;
    // Each round waits about 200 ms on the probe and then 100 ms on the process, for up to 15 s.
    // The loop also stops when cupsd exits, because a scheduler that died will never listen.
    while (!deadline.hasExpired() && scheduler_.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), port_);
        if (probe.waitForConnected(200)) {
            listening = true;
            break;
        }
        // This wait both paces the loop and notices if the scheduler exits.
        if (scheduler_.waitForFinished(100))
            break;
    }
    if (!listening) {
        error_ =
            QStringLiteral("cupsd is not listening: ") + QString::fromLocal8Bit(scheduler_.readAll()) + log();
        return false;
    }
    // -p adds the queue, -E enables it so it accepts jobs, and -v sets its device to the raw
    // socket printer. Only if that succeeds does -d make the queue the default.
    return runAdmin({QStringLiteral("-p"), queueName(), QStringLiteral("-E"), QStringLiteral("-v"),
                     QStringLiteral("socket://127.0.0.1:%1").arg(printerPort)}) &&
           runAdmin({QStringLiteral("-d"), queueName()});
}

bool CupsTestServer::runAdmin(const QStringList& arguments)
{
    QProcess admin;
    admin.setProcessChannelMode(QProcess::MergedChannels);
    // -h sends lpadmin to this scheduler rather than the system one.
    admin.start(lpadmin_, QStringList{QStringLiteral("-h"), server()} + arguments);
    // A timeout, a crash and a nonzero exit code all count as failure.
    if (!admin.waitForFinished(15000) || admin.exitStatus() != QProcess::NormalExit ||
        admin.exitCode() != 0) {
        error_ = QStringLiteral("lpadmin %1 failed: %2")
                     .arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(admin.readAll()));
        // After a timeout the process may still be running, so it is killed before the QProcess
        // goes out of scope.
        admin.kill();
        admin.waitForFinished(1000);
        return false;
    }
    return true;
}

} // namespace mirvo::test
