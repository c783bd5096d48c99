/*
 * Writes print data to a device node or a plain file through a non-blocking descriptor. write
 * gathers bytes in pending_, and flush pushes them out, waiting with poll while the device accepts
 * nothing. close flushes whatever is left. Failures during the terminal setup and in flush go
 * through fail, which drops unsent output, closes the descriptor and throws.
 */
#include "labels/DevicePort.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace mirvo::labels {

namespace {

// Written to the device when this much has gathered, and in any case on close.
constexpr qsizetype kBufferBytes = 64 * 1024;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool isDevicePath(const QString& path)
{
    return path.startsWith(QLatin1String("/dev/"));
}

} // namespace

DevicePort::DevicePort(const QString& path, int timeoutMs) : path_(path), timeoutMs_(timeoutMs)
{
    if (path.isEmpty())
        throw PrinterPortError(PrinterPortError::Stage::Open, QStringLiteral("No file name specified"));
    // O_NONBLOCK keeps open and write from hanging on a device that accepts nothing; O_NOCTTY
    // keeps a serial line from becoming the controlling terminal.
    int flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // Without O_CREAT, a missing /dev/ path fails to open instead of creating a file.
    if (!isDevicePath(path))
        flags |= O_CREAT | O_TRUNC;
    const QByteArray native = QFile::encodeName(path);
    do {
        descriptor_ = ::open(native.constData(), flags, 0666);
    } while (descriptor_ < 0 && errno == EINTR);
    if (descriptor_ < 0)
        throw PrinterPortError(PrinterPortError::Stage::Open, systemError(errno));

    // Line discipline output processing would turn CR LF into CR CR LF; the speed stays as the system has it.
    termios settings{};
    if (::isatty(descriptor_) && ::tcgetattr(descriptor_, &settings) == 0) {
        terminal_ = true;
        settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        // fail releases the descriptor here, because a constructor that throws never reaches the
        // destructor.
        if (::tcsetattr(descriptor_, TCSANOW, &settings) != 0)
            fail(PrinterPortError::Stage::Open, systemError(errno));
    }
}

DevicePort::~DevicePort()
{
    try {
        close();
    } catch (const PrinterPortError&) {
        // Released on an error path; the first error is the one that reaches the operator.
    }
}

void DevicePort::release()
{
    if (descriptor_ < 0)
        return;
    ::close(descriptor_);
    descriptor_ = -1;
    // Unwritten bytes are discarded, so a later close finds nothing to flush and returns at once.
    pending_.clear();
}

void DevicePort::fail(PrinterPortError::Stage stage, const QString& reason)
{
    // Whatever the device did not take is dropped, so closing a stalled terminal does not wait for it.
    if (terminal_)
        ::tcflush(descriptor_, TCOFLUSH);
    release();
    throw PrinterPortError(stage, reason);
}

void DevicePort::flush(PrinterPortError::Stage stage)
{
    // The timeout counts from the last byte accepted, not from the start. With 3000 ms, a device
    // that takes a little data every second never times out, however long the whole write lasts.
    qsizetype offset = 0;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    while (offset < pending_.size()) {
        const ssize_t written = ::write(descriptor_, pending_.constData() + offset,
                                        static_cast<size_t>(pending_.size() - offset));
        if (written > 0) {
            offset += written;
            sinceProgress.restart();
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            fail(stage, systemError(errno));
        // Once no time is left, poll is skipped and ready stays 0, which reports the timeout.
        const qint64 left = timeoutMs_ - sinceProgress.elapsed();
        pollfd wait{descriptor_, POLLOUT, 0};
        const int ready = left > 0 ? ::poll(&wait, 1, static_cast<int>(left)) : 0;
        // An interrupted poll simply goes round the loop and retries the write.
        if (ready < 0 && errno != EINTR)
            fail(stage, systemError(errno));
        if (ready == 0)
            fail(stage,
                 QStringLiteral("tempo esgotado, a impressora não recebeu dados em %1 ms").arg(timeoutMs_));
    }
    pending_.clear();
}

void DevicePort::write(const QByteArray& bytes)
{
    if (descriptor_ < 0)
        throw PrinterPortError(PrinterPortError::Stage::Write, QStringLiteral("File not open"));
    pending_ += bytes;
    // Three writes of 30 KiB flush only on the third, when 90 KiB has gathered; smaller prints
    // reach the device only on close.
    if (pending_.size() >= kBufferBytes)
        flush(PrinterPortError::Stage::Write);
}

void DevicePort::close()
{
    if (descriptor_ < 0)
        return;
    flush(PrinterPortError::Stage::Close);
    const int result = ::close(descriptor_);
    // The descriptor is marked closed even when close fails, so the destructor's own close returns
    // at once. EINTR from close is not reported as an error.
    const int error = errno;
    descriptor_ = -1;
    if (result != 0 && error != EINTR)
        throw PrinterPortError(PrinterPortError::Stage::Close, systemError(error));
}

} // namespace mirvo::labels
