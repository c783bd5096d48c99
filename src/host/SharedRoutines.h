#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace mirvo::db {
class Connection;
}

// Routines every window of the module uses. The database ones run one statement on the given
// connection (normally DBXConnection), release it on every path and let database errors through.
namespace mirvo::host {

// The database user of the session.
QString RetornaUsuario(db::Connection& connection);

// The first column of the first row of "SELECT coluna FROM tabela WHERE colunaChave = :1 [AND
// (condicaoExtra)]" as text (numbers and dates in their text form); null when no row matches. Table, columns
// and extra condition are fixed texts of the calling code; only the key value comes from outside, always
// bound.
QVariant PesquisaCampo(db::Connection& connection, const QString& tabela, const QString& coluna,
                       const QString& colunaChave, const QVariant& valorChave,
                       const QString& condicaoExtra = QString());

// A column of the suite's configuration row (MIRVO.CONFIG_MIRVO) with its own type; null without a row.
QVariant LeConfiguracao(db::Connection& connection, const QString& coluna);

// The session's company (a 32-bit integer).
QVariant RetornaEmpresa(db::Connection& connection);

// The database server's date and time.
QDateTime DataHoraServidor(db::Connection& connection);

// Empties one list of the IN-clause scratch table. No commit of its own.
void LimpaClausulaIn(db::Connection& connection, qint32 chave);

// Adds one value to a list of the IN-clause scratch table, in the column its type asks for (numbers,
// dates, texts); any other type raises "Tipo de dado inválido!" before anything is sent. No commit.
void InsereClausulaIn(db::Connection& connection, qint32 chave, const QVariant& valor);

// The workstation name in upper case: the terminal client's name ("ClientName") when usable, else the
// computer's host name.
QString NomeEstacao();

// Hexadecimal digits read as UTF-16 little-endian text: four digits per character, low byte first. An
// odd last digit is ignored; reading stops at the first pair that is not hexadecimal.
QString HexParaTexto(const QString& hexadecimal);

} // namespace mirvo::host
