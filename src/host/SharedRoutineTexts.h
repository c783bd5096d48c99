#pragma once

#include <QString>
#include <QVariant>

// The statement texts and value conversions behind the shared routines, apart so they can be checked
// on their own.
namespace mirvo::host {

// "SELECT coluna FROM tabela WHERE colunaChave = :1", plus a second line "AND (condicaoExtra)" only when
// the extra condition is not empty.
QString textoPesquisaCampo(const QString& tabela, const QString& coluna, const QString& colunaChave,
                           const QString& condicaoExtra);

// The INSERT of one IN-clause value, its column chosen by the value's type; raises "Tipo de dado
// inválido!" for any other type (booleans, signed bytes, unsigned and 64-bit integers, null, empty).
QString textoInsereClausulaIn(const QVariant& valor);

// A field value as the suite shows it as text: whole numbers plainly, decimals with a decimal comma,
// dates as "dd/MM/yyyy" followed by " HH:mm:ss" unless the time is midnight; null gives "".
QString textoDoCampo(const QVariant& valor);

} // namespace mirvo::host
