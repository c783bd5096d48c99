/*
 * Builds the byte streams the soak test feeds to a station's serial reader. It sends one start
 * command before the first carcass. For each carcass it then sends the label code, four choice
 * commands and the save, all built by the demo packet helpers.
 */
#include "SequenciaCarcaca.h"

#include "LinhaSimulada.h"

namespace mirvo::soak {

QByteArray pacotesInicio()
{
    return demo::pacoteComando(QStringLiteral("F4"));
}

QByteArray pacotesCarcaca(const QString& cracha, const QDate& dataAbate, const EscolhasCarcaca& escolhas)
{
    // The label of the whole carcass: no band letter.
    QByteArray pacotes = demo::pacoteCracha(cracha, dataAbate, QString());
    pacotes += demo::pacoteComando(QStringLiteral("F6"), escolhas.destino);
    pacotes += demo::pacoteComando(QStringLiteral("F7"), escolhas.tipificacaoCarcaca);
    pacotes += demo::pacoteComando(QStringLiteral("F8"), escolhas.qualidade);
    pacotes += demo::pacoteComando(QStringLiteral("F11"), escolhas.endereco);
    pacotes += demo::pacoteGrava();
    return pacotes;
}

} // namespace mirvo::soak
