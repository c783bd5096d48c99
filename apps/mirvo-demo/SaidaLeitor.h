#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QSerialPort;

namespace mirvo::demo {

// Where the simulated reader writes: a pseudo-terminal it creates (the station opens the slave side by its
// path) or a serial device given by path.
class SaidaLeitor
{
public:
    // A new pseudo-terminal pair; raises mirvo::Error when the system has none to give.
    static std::unique_ptr<SaidaLeitor> criaPseudoTerminal();
    // A serial device (a real port, or the slave of a pseudo-terminal someone else made).
    static std::unique_ptr<SaidaLeitor> abreDispositivo(const QString& caminho, qint32 velocidade);

    ~SaidaLeitor();
    SaidaLeitor(const SaidaLeitor&) = delete;
    SaidaLeitor& operator=(const SaidaLeitor&) = delete;

    // The path the station's reader port opens.
    const QString& caminho() const { return caminho_; }
    // Of a pseudo-terminal: waits until a port opened its slave side (a serial port leaves the line out of
    // canonical mode) or the time ran out. A device is taken as open.
    bool esperaLeitor(int esperaMs) const;
    // Writes the bytes as the reader would; raises mirvo::Error when the device refuses them.
    void envia(const QByteArray& dados);

private:
    SaidaLeitor() = default;

    QString caminho_;
    int mestre_ = -1;
    int escravo_ = -1; // held open so the line stays up while the station closes and reopens its port
    std::unique_ptr<QSerialPort> porta_;
};

} // namespace mirvo::demo
