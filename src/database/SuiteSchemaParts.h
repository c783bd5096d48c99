#pragma once

#include "database/Engine.h"

#include <QStringList>

// The suite's tables, one group per schema, in an order in which every referenced table exists before
// the tables that reference it: companies, staff and suite-wide tables; materials, storage and
// integration; production, scales and printers; sales and layouts; livestock and slaughter.
namespace mirvo::db::schema::parts {

QStringList otherTables(); // MIRVO_FIS, MIRVO_RH, MIRVO
QStringList matTables();   // MIRVO_MAT
QStringList pcpTables();   // MIRVO_PCP
QStringList venTables();   // MIRVO_VEN
QStringList pecTables();   // MIRVO_PEC

// Triggers of the slaughter record (classification stamp and the state kept for a reversal).
QStringList registroAbateTriggers(Engine engine);
// The session copies of the SQLite triggers, which carry the session's clock and user.
QStringList sqliteSessionTriggers();
// Triggers that keep a side's final destination (PROCEDENCIA_FINAL, _B) and the destination it was
// classified for (PROCEDENCIA_CLASSFINAL, _B); they drop their earlier versions first.
QStringList destinoFinalTriggers(Engine engine);
// Sets those destinations on the sides classified before the triggers existed.
QStringList destinoFinalBackfill();
// Views and SQL functions.
QStringList viewsAndFunctions(Engine engine);

} // namespace mirvo::db::schema::parts
