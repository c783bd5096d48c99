#pragma once

#include <QString>
#include <QStringList>

namespace mirvo::db {

class Connection;

// Stand-in of MIRVO_PEC.pkg_registro_abate.estornar_classificacao_final: undoes the final classification
// of one side ("A", "B") or of the whole carcass ("AB") of a slaughter record, on the caller's connection
// and transaction. The record's columns go back to the state kept when the side became classified
// (MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR), and the side's quality occurrences and anomalies of the
// final point are removed. Raises DatabaseError when the side is not classified.
void estornarClassificacao(Connection& connection, qint64 idRegistroAbate, const QString& banda);

// Columns of MIRVO_PEC.REGISTRO_ABATE that classifying a side may change: the state kept before a side
// becomes classified, and what the reversal puts back.
QStringList colunasEstadoAnterior();

} // namespace mirvo::db
