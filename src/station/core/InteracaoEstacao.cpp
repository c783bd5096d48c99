/*
 * Scripted answers for the station's questions, used in place of dialogs: each call appends a text
 * describing the question to perguntas and takes the next entry from that question's own queue.
 */
#include "station/core/InteracaoEstacao.h"

#include <QStringList>

namespace mirvo::station {

namespace {

// The front entry is removed whether it holds an answer or is empty, so an empty queue and an
// empty entry both give nothing, which callers read as cancelled.
template <typename T> std::optional<T> proxima(std::deque<std::optional<T>>& fila)
{
    std::optional<T> valor;
    if (!fila.empty()) {
        if (fila.front())
            valor.emplace(*fila.front());
        fila.pop_front();
    }
    return valor;
}

} // namespace

std::optional<QString> InteracaoEstacaoRoteirizada::login()
{
    perguntas << QStringLiteral("login");
    return proxima(logins);
}

std::optional<QString> InteracaoEstacaoRoteirizada::perguntaTexto(const QString& titulo,
                                                                  const QString& rotulo, const QString&)
{
    perguntas << QStringLiteral("texto:") + titulo + QLatin1Char('|') + rotulo;
    return proxima(respostas);
}

bool InteracaoEstacaoRoteirizada::configuraPorta(ConfiguracaoPortaLeitor& configuracao)
{
    // The current port is recorded before any change; when there is no answer, the settings are
    // left untouched and false is returned.
    perguntas << QStringLiteral("porta:") + configuracao.porta;
    const std::optional<ConfiguracaoPortaLeitor> resposta = proxima(portas);
    if (!resposta)
        return false;
    configuracao = *resposta;
    return true;
}

} // namespace mirvo::station
