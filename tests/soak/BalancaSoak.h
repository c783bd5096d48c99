#pragma once

#include "database/Connection.h"

#include <QList>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace mirvo::soak {

// The carcass scale of the line on a connection of its own: weighs the carcasses in the order they will be
// read (a weighing row of each one's lot, both halves, and the cold-store position its label takes), as far
// as it is told to go.
class BalancaSoak
{
public:
    BalancaSoak(db::ConnectionSettings conexao, QList<qint64> lotes, QString terminal);
    ~BalancaSoak();
    BalancaSoak(const BalancaSoak&) = delete;
    BalancaSoak& operator=(const BalancaSoak&) = delete;

    // Weighs up to the first `carcacas` of the list.
    void avancaAte(int carcacas);
    // Waits until the first `carcacas` are weighed; false after the time limit or a failure.
    bool aguarda(int carcacas, int limiteMs);
    int pesadas() const { return pesadas_.load(); }
    QString erro() const;

private:
    void executa(const std::stop_token& parada);
    void pesa(db::Connection& conexao, qint64 lote, int indice);

    db::ConnectionSettings conexao_;
    QList<qint64> lotes_;
    QString terminal_;
    mutable std::mutex mutex_;
    std::condition_variable_any sinal_;
    int alvo_ = 0;
    QString erro_;
    std::atomic<int> pesadas_{0};
    std::jthread thread_; // last: started once everything above exists
};

} // namespace mirvo::soak
