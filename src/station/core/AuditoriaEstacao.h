#pragma once

#include <QString>

namespace mirvo::db {
class Connection;
}

namespace mirvo::station {

// One audit row of the station (MIRVO.LOG_MIRVO) for a badge that was refused, written only where the
// configuration's "ativa_log_auditoria" is 0. A failure to write is swallowed: the audit never stops the
// station.
void GravaLogAuditoria(db::Connection& conexao, const QString& cracha, const QString& lote,
                       const QString& registro);

} // namespace mirvo::station
