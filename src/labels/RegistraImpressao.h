#pragma once

#include <QDate>
#include <QString>

namespace mirvo::db {
class Connection;
}

namespace mirvo::labels {

// Marks the slaughter records of a badge (its first four characters), date and company as printed
// (IMPRIMIU = 1 and the printed destinations), or, for a second copy, as reprinted (SEGUNDA_VIA, the user,
// the destinations and the time) — a second copy of a badge never printed is marked as a first print.
// No commit of its own.
void RegistraImpressao(db::Connection& connection, const QString& cracha, int segundaVia,
                       const QDate& dataAbate, double empresa);

} // namespace mirvo::labels
