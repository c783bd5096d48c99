#pragma once

namespace mirvo::db {

class Connection;

// A PostgreSQL session the server has ended (a restart, a terminated backend) is opened again here, outside
// a transaction, with the session company it had; statements and transactions call it first. Raises
// DatabaseError while the server cannot be reached, and tries again at the next call. Inside a transaction
// nothing is reopened: the statement fails and the transaction with it.
void restoreLostSession(Connection& connection);

} // namespace mirvo::db
