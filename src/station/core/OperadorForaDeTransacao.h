#pragma once

#include "host/OperatorInteraction.h"

#include <QString>
#include <functional>
#include <vector>

namespace mirvo::db {
class Connection;
}

namespace mirvo::station {

// The operator as the station's rules reach it. While the station's connection holds a transaction no
// window opens: a message waits until the transaction has ended (another station may be waiting on its
// locks), and a question is a programming error that ends the transaction with an error instead of
// blocking the plant.
class OperadorForaDeTransacao final : public host::OperatorInteraction
{
public:
    OperadorForaDeTransacao(host::OperatorInteraction& operador, db::Connection& conexao);

    void showMessage(host::MessageKind kind, const QString& text) override;
    bool askYesNo(const QString& text) override;
    void showCaptionedMessage(host::MessageKind kind, const QString& caption, const QString& text) override;
    void showStationMessage(const QString& text, int fontSize) override;
    void showAutoClosingMessage(const QString& text, int fontSize) override;
    bool askConfirmation(const QString& text) override;
    QString choosePrinterPort(const QString& text) override;

    // Shows the messages held back, in the order they came; nothing while a transaction is still open.
    void mostraAdiadas();
    // Drops the messages held back (their save answered them with a text of its own).
    void descartaAdiadas() { adiadas_.clear(); }
    // The caller keeps a transaction of its own around everything the station does (a check run that is
    // rolled back whole): that one does not count.
    void transacaoDoChamador(bool aberta) { transacaoDoChamador_ = aberta; }

private:
    bool emTransacao() const;
    bool adia(std::function<void()> mostra);
    void recusaPergunta(const QString& text) const;

    host::OperatorInteraction& operador_;
    db::Connection& conexao_;
    std::vector<std::function<void()>> adiadas_;
    bool transacaoDoChamador_ = false;
};

} // namespace mirvo::station
