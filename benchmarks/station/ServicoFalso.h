#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The loopback traceability service of a benchmark (the fake-services program), and a port where nothing
// listens: up, slow (past the client's time-outs) or down (connections refused).
namespace mirvo::db {
class Connection;
}

namespace mirvo::bench {

enum Servico
{
    Ativo,
    Lento,
    Fora,
};

class ServicoFalso
{
public:
    ServicoFalso();
    ~ServicoFalso();
    ServicoFalso(const ServicoFalso&) = delete;
    ServicoFalso& operator=(const ServicoFalso&) = delete;

    int porta() const { return porta_; }
    // Makes the service behave as `s`; answers the URL the plant's integration row must hold.
    QString prepara(Servico s);
    // Points the plant's traceability row and its resources at the service as `s`.
    void aponta(db::Connection& conexao, Servico s);

private:
    QTemporaryDir dir_;
    QProcess processo_;
    int porta_ = 0;
    int portaFechada_ = 0;
};

} // namespace mirvo::bench
