#pragma once

#include <QChar>
#include <QDate>
#include <QString>

namespace mirvo::db {
class Connection;
}

namespace mirvo::labels {

// The second-copy dialog's badge field takes digits, A and B (upper case), backspace and nothing else.
bool aceitaCaractereCracha(QChar caractere);

// What the second-copy dialog learns of a typed badge.
struct CrachaSegundaVia
{
    enum class Resultado
    {
        NaoEncontrado, // "Cracha não encontrado!"
        DataInvalida,  // "Data inválida"
        DataDiferente, // "Data Etiqueta Inválida :" + dataTexto
        Valido,
    };
    Resultado resultado = Resultado::NaoEncontrado;
    QString cracha;    // as stored, of the first carcass found
    QString banda;     // the 13th character of the typed badge
    QString dataTexto; // day/month/year of the typed badge
};

// Finds a classified carcass of the slaughter day whose badge begins with the typed badge's first four
// characters, then, for the station's own window ("F_ClassificacaoFinal"), checks the date the badge
// carries (characters 5 to 12) against that day. Database errors are raised.
CrachaSegundaVia ValidaCrachaSegundaVia(db::Connection& connection, const QString& texto,
                                        const QDate& dataAbate, const QString& form);

} // namespace mirvo::labels
