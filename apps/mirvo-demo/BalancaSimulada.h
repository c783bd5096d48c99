#pragma once

#include <QtGlobal>
#include <random>

namespace mirvo::db {
class Connection;
}

namespace mirvo::demo {

struct MeiaCarcaca;

// The carcass scale ahead of the station: it weighs a half before the half reaches the reader, so the
// station finds a free weighing of the lot to link when it saves.
class BalancaSimulada
{
public:
    BalancaSimulada(db::Connection& conexao, quint32 semente);

    // Band A or a whole carcass: a new weighing of the lot unless one is still free. Band B: the second
    // weight of the weighing band A took (before that save, of the one the station would link), when it has
    // none. Returns the weighing written, 0 when none was needed.
    qint64 pesa(const MeiaCarcaca& meia);

private:
    double peso();

    db::Connection& conexao_;
    std::mt19937 sorteio_;
};

} // namespace mirvo::demo
