/*
 * Opens a pseudo-terminal pair. The serial port opens the slave path, bytes written to the master
 * reach it, and the slave's termios show what the port applied. Failures throw with errno's text.
 */
#include "PseudoTerminal.h"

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
    // openpty writes the slave's path here.
    char name[PATH_MAX] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    slavePath_ = QString::fromLocal8Bit(name);
}

PseudoTerminal::~PseudoTerminal()
{
    ::close(slave_);
    ::close(master_);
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
    // write may take only part of the data, so this loops; interrupted calls are retried.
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

} // namespace mirvo::test
