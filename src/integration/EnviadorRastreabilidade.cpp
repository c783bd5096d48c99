/*
 * Runs a background thread that repeatedly sends this station's pending reports through
 * TFMXVandorix. Each round counts the station's reports, then walks the due ones. An accepted
 * report is removed from the table; a refused one gets a recorded failure and its own retry time.
 * acorda, called from other threads, adds to the shared pending count and sets a flag under the
 * mutex, so a successful round is followed at once by another one. Between rounds the thread waits
 * on the condition variable until the earliest per-report retry time, the maximum wait, or a
 * back-off after a failure.
 */
#include "integration/EnviadorRastreabilidade.h"

#include "database/Errors.h"
#include "integration/RelatoriosPendentes.h"
#include "integration/TFMXVandorix.h"

#include <QDateTime>
#include <QUuid>
#include <QVariant>
#include <set>

namespace mirvo::integration {

// remetente_ is a fresh UUID for each sender, which lets reserva tell this sender's own holds from
// another's; thread_ is built last, so executa starts with every other member ready.
EnviadorRastreabilidade::EnviadorRastreabilidade(Opcoes opcoes)
    : opcoes_(std::move(opcoes)), remetente_(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      thread_([this](std::stop_token parada) { executa(parada); })
{
}

EnviadorRastreabilidade::~EnviadorRastreabilidade()
{
    // Requesting the stop wakes the wait in executa; jthread's destructor then joins, so a report
    // already being sent is finished first.
    thread_.request_stop();
    sinal_.notify_all();
}

void EnviadorRastreabilidade::acorda(int quantos)
{
    if (quantos > 0) {
        int atual = pendentes_.load();
        // The compare-and-swap loop treats -1 (not counted yet) as 0, so acorda(3) before the
        // first count gives 3, not 2.
        while (!pendentes_.compare_exchange_weak(atual, std::max(atual, 0) + quantos)) {
        }
    }
    {
        std::lock_guard lock(mutex_);
        // The flag is set under the mutex so the wait predicate in executa cannot miss it between
        // its check and its sleep.
        acordado_ = true;
    }
    sinal_.notify_all();
}

QString EnviadorRastreabilidade::falha() const
{
    std::lock_guard lock(mutex_);
    return falha_;
}

bool EnviadorRastreabilidade::aguardaSemPendentes(std::chrono::milliseconds limite)
{
    const auto fim = Relogio::now() + limite;
    // Polls every 10 ms; because pendentes_ starts at -1, this also waits for the thread's first
    // count.
    while (pendentes_.load() != 0) {
        if (Relogio::now() >= fim)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Doubles from esperaInicial and is capped at esperaMaxima; with 2000/120000, falhas 1 gives 2000,
// 3 gives 8000, and 8 or more gives 120000; zero or negative gives 2000.
std::chrono::milliseconds EnviadorRastreabilidade::espera(int falhas) const
{
    auto t = opcoes_.esperaInicial;
    for (int i = 1; i < falhas && t < opcoes_.esperaMaxima; ++i)
        t *= 2;
    return std::min(t, opcoes_.esperaMaxima);
}

bool EnviadorRastreabilidade::rodada(db::Connection& conexao, std::stop_token parada)
{
    RelatoriosPendentes tabela(conexao, opcoes_.estacao);
    // Once one report of a carcass is skipped, its later reports are skipped for the rest of the
    // round, so a carcass's reports are never sent out of order.
    std::set<QString> carcacasRetidas; // an older report of the carcass is still owed
    for (const RelatorioPendente& r : tabela.lista()) {
        if (parada.stop_requested())
            return true;
        const QString carcaca = r.idRegistroAbate.isNull() ? QString() : r.idRegistroAbate.toString();
        if (!carcaca.isEmpty() && carcacasRetidas.count(carcaca))
            continue;
        const auto devida = proximaTentativa_.find(r.id);
        // Not due yet: its retry time from an earlier failure lies ahead.
        if (devida != proximaTentativa_.end() && devida->second > Relogio::now()) {
            if (!carcaca.isEmpty())
                carcacasRetidas.insert(carcaca);
            continue;
        }
        // Held a minute: the three attempts of a report take a few seconds at most.
        if (!tabela.reserva(r.id, remetente_, QDateTime::currentMSecsSinceEpoch() + 60000)) {
            // Another sender holds it and its hold has not run out.
            if (!carcaca.isEmpty())
                carcacasRetidas.insert(carcaca);
            continue;
        }
        bool aceito = false;
        QString motivo;
        try {
            TFMXVandorix cliente;
            cliente.setCodigoEmpresaAutenticacao(r.codigoEmpresa);
            cliente.setIdApiIntegracao(r.idApi);
            cliente.setSQLConexao(&conexao);
            cliente.setIdentificador(r.identificador);
            aceito = cliente.EnviaComTentativas(r.tipo, r.payload);
            motivo = cliente.UltimaFalha();
        } catch (const Error& e) {
            motivo = e.message();
        }
        if (aceito) {
            tabela.remove(r.id);
            proximaTentativa_.erase(r.id);
            entregues_.fetch_add(1);
            // Decrements without going below 0; the count taken after the round replaces this
            // value.
            pendentes_.store(std::max(0, pendentes_.load() - 1));
            falhasSeguidas_ = 0;
            continue;
        }
        // Failure is recorded and the hold released before returning, so another sender can take
        // the report.
        tabela.registraFalha(r.id, motivo);
        tabela.libera(r.id);
        ++falhasSeguidas_;
        // The report itself waits longer than the next probe of the service, so that a report the service
        // refuses does not hold the other carcasses back.
        proximaTentativa_[r.id] = Relogio::now() + espera(r.tentativas + 2);
        // The round stops at the first failure; the remaining reports wait for the back-off.
        return false;
    }
    return true;
}

void EnviadorRastreabilidade::executa(std::stop_token parada)
{
    // The connection belongs to this thread and is opened lazily, reopened after any database
    // Error.
    std::unique_ptr<db::Connection> conexao;
    while (!parada.stop_requested()) {
        bool ok = true;
        try {
            if (!conexao) {
                conexao = std::make_unique<db::Connection>(opcoes_.conexao);
                conexao->open();
            }
            // Counted before the round and again after it, so pendentes() follows both the reports
            // this round sent and reports added meanwhile.
            pendentes_.store(RelatoriosPendentes(*conexao, opcoes_.estacao).conta());
            ok = rodada(*conexao, parada);
            pendentes_.store(RelatoriosPendentes(*conexao, opcoes_.estacao).conta());
            std::lock_guard lock(mutex_);
            falha_.clear();
        } catch (const Error& e) {
            // The database itself failed: a new connection at the next round.
            conexao.reset();
            ok = false;
            ++falhasSeguidas_;
            std::lock_guard lock(mutex_);
            falha_ = e.message();
        }
        std::unique_lock lock(mutex_);
        // A successful round with new reports signalled runs again immediately, with no wait.
        if (ok && acordado_) {
            acordado_ = false;
            continue;
        }
        // After a failure a new report does not cut the wait short: the service is given time.
        auto ate = Relogio::now() + (ok ? opcoes_.esperaMaxima : espera(falhasSeguidas_));
        // After success the thread also wakes at the earliest per-report retry time.
        if (ok)
            for (const auto& [id, quando] : proximaTentativa_)
                ate = std::min(ate, quando);
        // After a failure the predicate is false whatever acordado_ holds, so only the deadline or
        // a stop ends the wait.
        sinal_.wait_until(lock, parada, ate, [&] { return ok && acordado_; });
        // Cleared so a wake-up that arrived during the wait does not trigger an extra round.
        acordado_ = false;
    }
}

} // namespace mirvo::integration
