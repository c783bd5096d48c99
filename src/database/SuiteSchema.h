#pragma once

#include "database/Engine.h"

#include <QStringList>

// The one source of truth for the tables, indexes, sequences, views and triggers the module reads or
// writes. Statements are written in the suite's form (schema-qualified upper-case names) and run
// through the dialect, so the same text creates the schema on every engine.
namespace mirvo::db::schema {

QStringList suiteTableStatements();
QStringList suiteIndexStatements();
// Schema-qualified sequence names, e.g. "MIRVO_PEC.SQ_HISTORICO_ANOMALIA".
QStringList suiteSequenceNames();
// Views, triggers and SQL functions, written per engine.
QStringList suiteEngineStatements(Engine engine);

} // namespace mirvo::db::schema
