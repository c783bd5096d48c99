#pragma once

#include "database/Connection.h"

#include <QString>
#include <functional>
#include <memory>

namespace mirvo::integration {

// Databases reached by name: the settings each name stands for, registered by whoever knows them (the
// host, a test). Every use opens its own connection, so a caller's transaction is never joined.
class BancosNomeados
{
public:
    static void registra(const QString& name, const db::ConnectionSettings& settings);
    static void remove(const QString& name);
    // An open connection to the named database; fails with "Banco de dados %1 não cadastrado" when the
    // name is unknown, or with the engine's error.
    static std::unique_ptr<db::Connection> abre(const QString& name);
};

// How the integration objects reach the suite's database: a connection the caller owns (the station's),
// or a database name resolved at each use.
class BancoIntegracao
{
public:
    BancoIntegracao() = default;
    explicit BancoIntegracao(db::Connection& connection) : connection_(&connection) {}
    explicit BancoIntegracao(QString dbName) : dbName_(std::move(dbName)) {}

    bool isDBX() const { return connection_ != nullptr; }
    db::Connection* connection() const { return connection_; }
    const QString& dbName() const { return dbName_; }
    bool defined() const { return connection_ || !dbName_.isEmpty(); }

    // Runs the work on the caller's connection, or on a connection to the named database opened for it.
    void use(const std::function<void(db::Connection&)>& work) const;

private:
    db::Connection* connection_ = nullptr;
    QString dbName_;
};

} // namespace mirvo::integration
