/*
 * Opens a pseudo-terminal pair and plays a serial device on its master side. The constructor opens
 * both ends and records the slave's path for the port under test. `send` and `receive` write and
 * read the master. `attributes` and `baudRate` read the line settings back from the slave.
 * `hangUp` closes the master early and sets it to -1, so the destructor closes the master only if
 * it is still open.
 */
#include "support/PseudoTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <string>

namespace mirvo::test {

PseudoTerminal::PseudoTerminal()
{
    char name[PATH_MAX] = {};
    // `openpty` writes the slave's device path into `name`; on failure the errno text goes into
    // the exception.
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    slavePath_ = QString::fromLocal8Bit(name);
    // A program the test starts must not keep the device alive after hangUp().
    for (const int descriptor : {master_, slave_})
        ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
}

PseudoTerminal::~PseudoTerminal()
{
    ::close(slave_);
    // After `hangUp`, `master_` is -1, so the master descriptor is not closed a second time.
    if (master_ >= 0)
        ::close(master_);
}

void PseudoTerminal::hangUp()
{
    if (master_ >= 0)
        ::close(master_);
    master_ = -1;
}

termios PseudoTerminal::attributes() const
{
    termios t{};
    if (::tcgetattr(slave_, &t) != 0)
        throw std::runtime_error(std::string("tcgetattr: ") + std::strerror(errno));
    return t;
}

unsigned PseudoTerminal::baudRate() const
{
    return terminalBaudRate(slave_);
}

void PseudoTerminal::send(const QByteArray& data) const
{
    qsizetype done = 0;
    // `write` may accept fewer bytes than asked, so the loop resumes at `done`. An EINTR retries
    // the write; any other error throws.
    while (done < data.size()) {
        const ssize_t n = ::write(master_, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error(std::string("write: ") + std::strerror(errno));
        }
        done += n;
    }
}

QByteArray PseudoTerminal::receive(int quietMs) const
{
    QByteArray received;
    for (;;) {
        pollfd wait{master_, POLLIN, 0};
        // Each round waits up to `quietMs` for more bytes. A call with nothing written takes
        // `quietMs` and returns an empty array.
        const int ready = ::poll(&wait, 1, quietMs);
        if (ready < 0 && errno == EINTR)
            continue;
        // A timeout, an error, or readiness without POLLIN (such as a hangup) ends the gathering
        // and returns what was read so far.
        if (ready <= 0 || !(wait.revents & POLLIN))
            return received;
        char buffer[4096];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0)
            return received;
        received.append(buffer, n);
    }
}

} // namespace mirvo::test
