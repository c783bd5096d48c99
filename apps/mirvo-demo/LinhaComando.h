#pragma once

#include <QString>
#include <QtGlobal>

class QTextStream;

namespace mirvo::db {
class Connection;
}

namespace mirvo::demo {

struct ParametrosLinha
{
    qint64 empresa = 1;
    QString dispositivo; // empty: a pseudo-terminal of its own, its path printed
    qint32 velocidade = 9600;
    int intervaloMs = 2500; // between two halves
    int falhas = 5;         // percent
    quint32 semente = 1;
    int carcacas = -1;    // at most this many carcasses; negative: all pending
    bool balanca = false; // weigh each half before it is read
    int esperaLeitorMs = 60000;
    bool mantemAberto = false; // keep the pseudo-terminal until terminated once the line has passed
};

// Runs the line: prints "leitor: PATH", waits for the station's port, then one line per packet sent and a
// closing count. Returns the exit code; raises mirvo::Error for the user.
int executaLinha(db::Connection& conexao, const ParametrosLinha& parametros, QTextStream& saida);

} // namespace mirvo::demo
