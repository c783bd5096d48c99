#include "database/PreparedQueries.h"

#include <QSqlQuery>
#include <map>
#include <mutex>

namespace mirvo::db::prepared {

namespace {

// A station runs a few dozen distinct statements; a program that makes up statements on the fly stops
// being cached past this many instead of growing without end.
constexpr size_t kPorConexao = 256;

using Consultas = std::multimap<QString, std::unique_ptr<QSqlQuery>>;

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
        if (conexao == conexoes().end())
            return;
        consultas = std::move(conexao->second);
        conexoes().erase(conexao);
    }
    // Destroyed here, while the connection is still open: each deallocates its statement.
}

} // namespace mirvo::db::prepared
