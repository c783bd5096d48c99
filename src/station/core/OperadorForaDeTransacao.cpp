/*
 * Defers operator messages while the connection is in a transaction and refuses questions there.
 * Plain messages go through adia: inside a transaction they are queued as callbacks, and outside
 * it the queue is flushed first and then the message is shown. Questions raise an error inside a
 * transaction and otherwise flush the queue before asking, so held-back messages appear before the
 * question.
 */
#include "station/core/OperadorForaDeTransacao.h"

#include "database/Connection.h"
#include "database/Errors.h"

namespace mirvo::station {

OperadorForaDeTransacao::OperadorForaDeTransacao(host::OperatorInteraction& operador, db::Connection& conexao)
    : operador_(operador), conexao_(conexao)
{
}

bool OperadorForaDeTransacao::emTransacao() const
{
    // A transaction counts only when transacaoDoChamador_ is false.
    return conexao_.inTransaction() && !transacaoDoChamador_;
}

bool OperadorForaDeTransacao::adia(std::function<void()> mostra)
{
    if (emTransacao()) {
        adiadas_.push_back(std::move(mostra));
        return true;
    }
    // What an earlier transaction held back comes first.
    mostraAdiadas();
    return false;
}

void OperadorForaDeTransacao::recusaPergunta(const QString& text) const
{
    if (emTransacao())
        throw Error(QStringLiteral("Pergunta ao operador com uma transação aberta: ") + text);
}

void OperadorForaDeTransacao::mostraAdiadas()
{
    if (emTransacao())
        return;
    // A message may itself be held back no more: take the list first.
    std::vector<std::function<void()>> adiadas;
    // Swapping before the loop means a callback that adds to adiadas_ cannot disturb the
    // iteration; anything added waits for the next flush.
    adiadas.swap(adiadas_);
    for (const auto& mostra : adiadas)
        mostra();
}

void OperadorForaDeTransacao::showMessage(host::MessageKind kind, const QString& text)
{
    if (!adia([this, kind, text] { operador_.showMessage(kind, text); }))
        operador_.showMessage(kind, text);
}

bool OperadorForaDeTransacao::askYesNo(const QString& text)
{
    // Refuse, then flush, then ask, so the operator sees pending messages before answering.
    recusaPergunta(text);
    mostraAdiadas();
    return operador_.askYesNo(text);
}

void OperadorForaDeTransacao::showCaptionedMessage(host::MessageKind kind, const QString& caption,
                                                   const QString& text)
{
    if (!adia([this, kind, caption, text] { operador_.showCaptionedMessage(kind, caption, text); }))
        operador_.showCaptionedMessage(kind, caption, text);
}

void OperadorForaDeTransacao::showStationMessage(const QString& text, int fontSize)
{
    if (!adia([this, text, fontSize] { operador_.showStationMessage(text, fontSize); }))
        operador_.showStationMessage(text, fontSize);
}

void OperadorForaDeTransacao::showAutoClosingMessage(const QString& text, int fontSize)
{
    if (!adia([this, text, fontSize] { operador_.showAutoClosingMessage(text, fontSize); }))
        operador_.showAutoClosingMessage(text, fontSize);
}

bool OperadorForaDeTransacao::askConfirmation(const QString& text)
{
    recusaPergunta(text);
    mostraAdiadas();
    return operador_.askConfirmation(text);
}

QString OperadorForaDeTransacao::choosePrinterPort(const QString& text)
{
    recusaPergunta(text);
    mostraAdiadas();
    return operador_.choosePrinterPort(text);
}

} // namespace mirvo::station
