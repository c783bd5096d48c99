#pragma once

#include "database/Connection.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace mirvo::integration {

// Sends a workstation's pending traceability reports off the user-interface thread, on a connection of
// its own: oldest first, the reports of one carcass in order, each with the operations' three attempts
// and log rows. A report the service has not accepted stays in the table and is tried again after a
// back-off (doubling, up to a limit); while the service fails, the sender waits instead of trying each new
// report. Reports left by a station that closed are sent when the next one starts.
class EnviadorRastreabilidade
{
public:
    struct Opcoes
    {
        db::ConnectionSettings conexao;
        QString estacao;
        std::chrono::milliseconds esperaInicial{2000};
        std::chrono::milliseconds esperaMaxima{120000};
    };

    explicit EnviadorRastreabilidade(Opcoes opcoes);
    // Lets the report being sent finish, then stops.
    ~EnviadorRastreabilidade();
    EnviadorRastreabilidade(const EnviadorRastreabilidade&) = delete;
    EnviadorRastreabilidade& operator=(const EnviadorRastreabilidade&) = delete;

    // New reports were committed to the table; `quantos` are counted at once.
    void acorda(int quantos = 0);
    // Reports still pending as last counted (-1 before the first count).
    int pendentes() const { return pendentes_.load(); }
    // Reports accepted since the start.
    int entregues() const { return entregues_.load(); }
    // The sender's own connection could not be opened or read: its message, else empty.
    QString falha() const;
    // For tests and figures: waits until nothing is pending or the time is over.
    bool aguardaSemPendentes(std::chrono::milliseconds limite);

private:
    using Relogio = std::chrono::steady_clock;

    void executa(std::stop_token parada);
    // One pass over the due reports; false when a report failed.
    bool rodada(db::Connection& conexao, std::stop_token parada);
    std::chrono::milliseconds espera(int falhas) const;

    Opcoes opcoes_;
    mutable std::mutex mutex_;
    std::condition_variable_any sinal_;
    bool acordado_ = false;
    QString falha_;
    std::atomic<int> pendentes_{-1};
    std::atomic<int> entregues_{0};
    int falhasSeguidas_ = 0;
    std::map<qint64, Relogio::time_point> proximaTentativa_;
    QString remetente_;   // this sender's mark on the report it holds
    std::jthread thread_; // last: started once everything above exists
};

} // namespace mirvo::integration
