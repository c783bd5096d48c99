/*
 * Runs a carcass scale on a background thread with a database connection of its own, weighing the
 * listed lots in order up to a target that only grows. The constructor starts the jthread, which
 * opens the connection and sleeps on the condition variable until the target set by avancaAte
 * passes the count weighed. The test thread polls aguarda, which reads pesadas_ and the error
 * under the same mutex the worker uses to record a failure. An Error caught in the worker ends its
 * work and leaves the message in erro_. Destruction requests stop and wakes the wait before the
 * jthread joins.
 */
#include "BalancaSoak.h"

#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "database/TransactionGuard.h"

#include <chrono>

namespace mirvo::soak {

// thread_ is declared last, so the lambda only starts once every other member has been built.
BalancaSoak::BalancaSoak(db::ConnectionSettings conexao, QList<qint64> lotes, QString terminal)
    : conexao_(std::move(conexao)), lotes_(std::move(lotes)), terminal_(std::move(terminal)),
      thread_([this](const std::stop_token& parada) { executa(parada); })
{
}

BalancaSoak::~BalancaSoak()
{
    // request_stop alone would not wake a thread already inside the wait; notify_all does.
    // thread_, destroyed first as the last member, then joins before the mutex and lists go away.
    thread_.request_stop();
    sinal_.notify_all();
}

void BalancaSoak::avancaAte(int carcacas)
{
    {
        std::lock_guard trava(mutex_);
        // The target never shrinks and is clamped to the lot count: avancaAte(5) then avancaAte(3)
        // keeps 5, and with 4 lots avancaAte(10) stores 4.
        alvo_ = std::max(alvo_, std::min(carcacas, static_cast<int>(lotes_.size())));
    }
    sinal_.notify_all();
}

bool BalancaSoak::aguarda(int carcacas, int limiteMs)
{
    // The limit is measured from the call, on the steady clock.
    const auto ate = std::chrono::steady_clock::now() + std::chrono::milliseconds(limiteMs);
    while (std::chrono::steady_clock::now() < ate) {
        {
            std::lock_guard trava(mutex_);
            // A recorded failure is checked before progress, so aguarda stops waiting as soon as
            // the worker has given up.
            if (!erro_.isEmpty())
                return false;
            // Clamped like the target, so asking for more carcasses than there are lots succeeds
            // once all lots are weighed.
            if (pesadas_.load() >= std::min(carcacas, static_cast<int>(lotes_.size())))
                return true;
        }
        // Polls every 5 ms with the mutex released, so the worker can record an error meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

QString BalancaSoak::erro() const
{
    std::lock_guard trava(mutex_);
    return erro_;
}

void BalancaSoak::executa(const std::stop_token& parada)
{
    try {
        // Opened on the worker thread and used only there, apart from the test's own connection.
        db::Connection conexao(conexao_);
        conexao.open();
        while (!parada.stop_requested()) {
            int alvo = 0;
            {
                std::unique_lock trava(mutex_);
                // The stop_token overload also returns when stop is requested; alvo then may not
                // exceed pesadas_, the for loop does nothing and the while exits.
                sinal_.wait(trava, parada, [&] { return alvo_ > pesadas_.load(); });
                alvo = alvo_;
            }
            // Resumes from the count already weighed; stop is checked between carcasses, never in
            // the middle of one.
            for (int i = pesadas_.load(); i < alvo && !parada.stop_requested(); ++i) {
                pesa(conexao, lotes_[i], i);
                // Advanced only after pesa has committed, so aguarda counts rows that other
                // connections can already see.
                pesadas_.store(i + 1);
            }
        }
    } catch (const Error& e) {
        std::lock_guard trava(mutex_);
        erro_ = e.message();
    }
}

void BalancaSoak::pesa(db::Connection& conexao, qint64 lote, int indice)
{
    // A shared file may be busy with a station's save for a moment: the scale tries again.
    for (int tentativa = 1;; ++tentativa) {
        try {
            db::TransactionGuard transacao(conexao);
            // The next id is computed as MAX + 1 inside the same INSERT … SELECT, and NVL makes it
            // 1 on an empty table.
            db::SqlStatement insere(
                conexao,
                QStringLiteral(
                    "INSERT INTO MIRVO_PEC.CARCACA_PESAGEM (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, DATA_PESAGEM, "
                    "NOME_TERMINAL, USUARIO_PESAGEM, PESO1, PESO2) SELECT NVL(MAX(ID_CARCACA_PESAGEM), 0) + "
                    "1, "
                    ":LOTE, SYSDATE, :TERMINAL, 'BALANCA', :PESO1, :PESO2 FROM MIRVO_PEC.CARCACA_PESAGEM"));
            insere.setParameter(QStringLiteral("LOTE"), lote);
            insere.setParameter(QStringLiteral("TERMINAL"), terminal_);
            // The weights vary with the index: carcass 25 gives PESO1 110 + 5 = 115 and PESO2
            // 108.5 + 8 = 116.5.
            insere.setParameter(QStringLiteral("PESO1"), 110.0 + indice % 20);
            insere.setParameter(QStringLiteral("PESO2"), 108.5 + indice % 17);
            insere.execute();
            // The scale's label puts the carcass in the cold store: a position of the weighing.
            db::SqlStatement posicao(
                conexao,
                QStringLiteral(
                    "INSERT INTO MIRVO_PCP.POSICAO_ETIQUETA (ID_POSICAO_ETIQUETA, TIPO, ID_ORIGEM, "
                    "DATA_ABATE, DATA_POSICAO, LIBERADO_SAIDA) SELECT NVL(MAX(P.ID_POSICAO_ETIQUETA), 0) "
                    "+ 1, 'G', (SELECT MAX(ID_CARCACA_PESAGEM) FROM MIRVO_PEC.CARCACA_PESAGEM), "
                    "TRUNC(SYSDATE), SYSDATE, 0 FROM MIRVO_PCP.POSICAO_ETIQUETA P"));
            posicao.execute();
            // Both rows are committed together; a retry runs the whole transaction again, both
            // inserts included.
            transacao.commit();
            return;
        } catch (const db::DatabaseError&) {
            if (tentativa == 20)
                throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}

} // namespace mirvo::soak
