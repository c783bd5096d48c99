/*
 * Gives the simulated reader one write path over two outputs: a pseudo-terminal pair it opens
 * itself and writes through the master side, or a serial device written through QSerialPort. The
 * factories fill either the descriptors or the port, and envia and esperaLeitor choose their path
 * by which of the two is set. The destructor closes whichever descriptors are open.
 */
#include "SaidaLeitor.h"

#include "database/Errors.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QThread>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace mirvo::demo {

namespace {

QString erroSistema()
{
    // strerror reads errno, so this must be called right after the failing call, before anything
    // else can change it.
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

std::unique_ptr<SaidaLeitor> SaidaLeitor::criaPseudoTerminal()
{
    std::unique_ptr<SaidaLeitor> saida(new SaidaLeitor);
    char nome[PATH_MAX] = {};
    // openpty fills both descriptors and the slave's path; if it fails, the unique_ptr deletes the
    // object while both descriptors still hold -1.
    if (::openpty(&saida->mestre_, &saida->escravo_, nome, nullptr, nullptr) != 0)
        throw Error(QStringLiteral("Não foi possível criar o pseudo-terminal: %1").arg(erroSistema()));
    saida->caminho_ = QString::fromLocal8Bit(nome);
    return saida;
}

std::unique_ptr<SaidaLeitor> SaidaLeitor::abreDispositivo(const QString& caminho, qint32 velocidade)
{
    std::unique_ptr<SaidaLeitor> saida(new SaidaLeitor);
    saida->caminho_ = caminho;
    saida->porta_ = std::make_unique<QSerialPort>(caminho);
    // The device is opened write-only, and the speed is set only after it opens.
    if (!saida->porta_->open(QIODevice::WriteOnly) || !saida->porta_->setBaudRate(velocidade))
        throw Error(
            QStringLiteral("Não foi possível abrir %1: %2").arg(caminho, saida->porta_->errorString()));
    return saida;
}

SaidaLeitor::~SaidaLeitor()
{
    if (escravo_ >= 0)
        ::close(escravo_);
    if (mestre_ >= 0)
        ::close(mestre_);
}

bool SaidaLeitor::esperaLeitor(int esperaMs) const
{
    if (escravo_ < 0)
        return true;
    const QDeadlineTimer prazo(esperaMs);
    for (;;) {
        termios linha{};
        // A serial port that opens the slave clears ICANON; the loop polls every 50 ms until that
        // happens or the deadline passes.
        if (::tcgetattr(escravo_, &linha) == 0 && (linha.c_lflag & ICANON) == 0)
            return true;
        if (prazo.hasExpired())
            return false;
        QThread::msleep(50);
    }
}

void SaidaLeitor::envia(const QByteArray& dados)
{
    if (porta_) {
        // Every byte must be accepted and flushed within 2 s, or the write counts as failed.
        if (porta_->write(dados) != dados.size() || !porta_->waitForBytesWritten(2000))
            throw Error(QStringLiteral("Falha ao escrever em %1: %2").arg(caminho_, porta_->errorString()));
        return;
    }
    qsizetype feito = 0;
    // Loops over partial writes to the master and retries when a signal interrupts the call.
    while (feito < dados.size()) {
        const ssize_t n =
            ::write(mestre_, dados.constData() + feito, static_cast<size_t>(dados.size() - feito));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw Error(QStringLiteral("Falha ao escrever em %1: %2").arg(caminho_, erroSistema()));
        }
        feito += n;
    }
}

} // namespace mirvo::demo
