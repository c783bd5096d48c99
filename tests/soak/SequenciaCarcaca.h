#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

namespace mirvo::soak {

// What the operator picks for a carcass, as the keys its choosers are searched by.
struct EscolhasCarcaca
{
    QString destino;            // ID_TIPIFICACAO_GADO
    QString tipificacaoCarcaca; // ID_TIPIFICACAO_CARCACA
    QString qualidade;          // ID_QUALIDADE_CARCACA
    QString endereco;           // ID_ENDERECO_ALMOXARIFADO
};

// What the serial reader sends once, before the first carcass: automatic printing off, so that a label
// opens the record and waits for the choices instead of saving at once.
QByteArray pacotesInicio();

// What the serial reader sends for one carcass: the code of its label (badge and slaughter date), the
// choices and the save, each packet ended by the carriage return the station splits on.
QByteArray pacotesCarcaca(const QString& cracha, const QDate& dataAbate, const EscolhasCarcaca& escolhas);

} // namespace mirvo::soak
