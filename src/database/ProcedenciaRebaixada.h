#pragma once

#include <QString>

namespace mirvo::db {

// The query behind MIRVO_PEC.pkg_historico_anomalia.procedencia_rebaixada_camara(id_camara, data_abate,
// banda), in the suite's SQL with the parameters :ID_CAMARA, :DATA_ABATE and :BANDA: the destination the
// chamber's carcass sides of that date and band were downgraded to at the final classification, or null.
//
// A side is downgraded when it has an anomaly of the final point (PONTO_CONTROLE 'FIN', result 'NE') for
// its band whose reason disqualifies it for some active producing destination; it goes to the most
// demanding destination none of its reasons disqualifies. The chamber follows its least demanding
// downgraded side (greatest PRIORIDADE; the smallest id among equals).
QString procedenciaRebaixadaCamaraSql();

} // namespace mirvo::db
