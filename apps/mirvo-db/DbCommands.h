#pragma once

#include <QStringList>
#include <QTextStream>

namespace mirvo::dbtool {

// Runs one command of the database tool; returns the process's exit status (0 done and fit, 1 failed or
// not fit, 2 wrong usage). Passwords come from the environment only: MIRVO_DB_SENHA for the login of the
// address, MIRVO_DB_SENHA_ESTACAO for the station role of grant-station.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace mirvo::dbtool
