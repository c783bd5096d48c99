#pragma once

#include <QString>

namespace mirvo::db {

enum class Engine
{
    SQLite,
    PostgreSQL,
    Oracle,
};

QString engineName(Engine engine);

// Where the "SERVER NAME" of the connection text points.
struct ServerAddress
{
    Engine engine = Engine::SQLite;
    QString path;     // SQLite file
    QString user;     // PostgreSQL user given in the address (may be empty)
    QString host;     // PostgreSQL host
    int port = 5432;  // PostgreSQL port
    QString database; // PostgreSQL database, or the Oracle connect descriptor
};

// "sqlite:PATH", "postgresql://USER@HOST:PORT/DB"; anything else is an Oracle connect descriptor.
ServerAddress parseServerName(const QString& serverName);

} // namespace mirvo::db
