/*
 * Pools prepared queries and cached result types per connection name in process-wide maps behind
 * one mutex. A caller takes a query out with take, which removes it so no other caller can run it
 * at once, executes it and hands it back with give. The multimap lets several copies of one SQL
 * wait when callers prepared it in parallel. drop clears both maps for a connection and destroys
 * its queries after the lock is released but before the caller closes the connection.
 */
#include "database/PreparedQueries.h"

#include "database/SqlStatement.h"

#include <QSqlQuery>
#include <map>
#include <mutex>
#include <utility>

namespace mirvo::db::prepared {

namespace {

// A station runs a few dozen distinct statements; a program that makes up statements on the fly stops
// being cached past this many instead of growing without end.
constexpr size_t kPorConexao = 256;

using Consultas = std::multimap<QString, std::unique_ptr<QSqlQuery>>;
using Tipos = std::map<std::pair<QString, std::vector<FieldType>>, std::vector<FieldType>>;

// Function-local statics are built on first use, and the language makes that initialisation
// thread-safe. This one mutex guards both maps.
std::mutex& guarda()
{
    static std::mutex m;
    return m;
}

std::map<QString, Consultas>& conexoes()
{
    static std::map<QString, Consultas> c;
    return c;
}

std::map<QString, Tipos>& tiposPorConexao()
{
    static std::map<QString, Tipos> t;
    return t;
}

} // namespace

std::unique_ptr<QSqlQuery> take(const QString& connectionName, const QString& sql)
{
    const std::lock_guard<std::mutex> lock(guarda());
    const auto conexao = conexoes().find(connectionName);
    if (conexao == conexoes().end())
        return nullptr;
    const auto consulta = conexao->second.find(sql);
    if (consulta == conexao->second.end())
        return nullptr;
    std::unique_ptr<QSqlQuery> q = std::move(consulta->second);
    conexao->second.erase(consulta);
    return q;
}

void give(const QString& connectionName, const QString& sql, std::unique_ptr<QSqlQuery> query)
{
    std::unique_ptr<QSqlQuery> sobra;
    {
        const std::lock_guard<std::mutex> lock(guarda());
        Consultas& consultas = conexoes()[connectionName];
        // The limit counts queries, not distinct SQL, so many copies of one statement fill it as
        // well.
        if (consultas.size() < kPorConexao)
            consultas.emplace(sql, std::move(query));
        else
            sobra = std::move(query);
    }
    // A query that is not kept deallocates its statement outside the lock.
}

void drop(const QString& connectionName)
{
    Consultas consultas;
    {
        const std::lock_guard<std::mutex> lock(guarda());
        const auto conexao = conexoes().find(connectionName);
        // Result types go even when no query was kept, before the early return.
        tiposPorConexao().erase(connectionName);
        if (conexao == conexoes().end())
            return;
        consultas = std::move(conexao->second);
        conexoes().erase(conexao);
    }
    // Destroyed here, while the connection is still open: each deallocates its statement.
}

std::optional<std::vector<FieldType>> resultTypes(const QString& connectionName, const QString& sql,
                                                  const std::vector<FieldType>& parameterTypes)
{
    const std::lock_guard<std::mutex> lock(guarda());
    const auto conexao = tiposPorConexao().find(connectionName);
    if (conexao == tiposPorConexao().end())
        return std::nullopt;
    const auto tipos = conexao->second.find({sql, parameterTypes});
    if (tipos == conexao->second.end())
        return std::nullopt;
    // Returned by value, so the caller holds nothing inside the map once the lock is released.
    return tipos->second;
}

void keepResultTypes(const QString& connectionName, const QString& sql,
                     const std::vector<FieldType>& parameterTypes, const std::vector<FieldType>& types)
{
    const std::lock_guard<std::mutex> lock(guarda());
    Tipos& tipos = tiposPorConexao()[connectionName];
    // Once full, new types are not kept and resultTypes keeps returning nullopt, so the caller
    // reads them again each time.
    if (tipos.size() < kPorConexao)
        tipos.emplace(std::make_pair(sql, parameterTypes), types);
}

} // namespace mirvo::db::prepared
