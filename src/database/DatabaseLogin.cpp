/*
 * Stores and checks salted password hashes of database users in MIRVO.USUARIO_BANCO with
 * libsodium, and opens connections as a given user. setDatabaseUser and verifyDatabaseUser work
 * through the caller's connection. loginAs opens its own connection and, for SQLite only, adds the
 * table check that server engines make at open.
 */
#include "database/DatabaseLogin.h"

#include "database/Errors.h"
#include "database/SqlStatement.h"

#include <sodium.h>

namespace mirvo::db {

namespace {

void requireSodium()
{
    // sodium_init returns 1 when the library is already initialised, so calling it before each
    // hash or check does no harm; only a negative result raises.
    if (sodium_init() < 0)
        throw DatabaseError(QStringLiteral("Não foi possível iniciar a biblioteca de criptografia."));
}

} // namespace

void setDatabaseUser(Connection& connection, const QString& user, const QString& password, bool active)
{
    requireSodium();
    const QByteArray secret = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // Interactive limits keep a check well under a second at the station.
    if (crypto_pwhash_str(hash, secret.constData(), static_cast<unsigned long long>(secret.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw DatabaseError(QStringLiteral("Memória insuficiente para gravar a senha do usuário."));
    // Deleting first lets the call replace the row of an existing user.
    SqlStatement remove(connection,
                        QStringLiteral("DELETE FROM MIRVO.USUARIO_BANCO WHERE USUARIO = :USUARIO"));
    remove.setParameter(QStringLiteral("USUARIO"), user);
    remove.execute();
    SqlStatement insert(connection,
                        QStringLiteral("INSERT INTO MIRVO.USUARIO_BANCO (USUARIO, SENHA_HASH, ATIVO) "
                                       "VALUES (:USUARIO, :SENHA_HASH, :ATIVO)"));
    insert.setParameter(QStringLiteral("USUARIO"), user);
    // The hash string also carries the salt and the limits, so verification needs nothing else;
    // the string is ASCII, so Latin-1 keeps it byte for byte.
    insert.setParameter(QStringLiteral("SENHA_HASH"), QString::fromLatin1(hash));
    insert.setParameter(QStringLiteral("ATIVO"), active ? 1 : 0);
    insert.execute();
}

bool verifyDatabaseUser(Connection& connection, const QString& user, const QString& password)
{
    requireSodium();
    SqlStatement q(connection, QStringLiteral("SELECT SENHA_HASH FROM MIRVO.USUARIO_BANCO "
                                              "WHERE USUARIO = :USUARIO AND ATIVO = 1"));
    q.setParameter(QStringLiteral("USUARIO"), user);
    q.execute();
    // An unknown or inactive user gives no row and fails the same way as a wrong password.
    if (!q.next())
        return false;
    const QByteArray hash = q.value(0).toString().toLatin1();
    const QByteArray secret = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), secret.constData(),
                                    static_cast<unsigned long long>(secret.size())) == 0;
}

std::unique_ptr<Connection> loginAs(const ConnectionSettings& base, const QString& user,
                                    const QString& password)
{
    if (user.trimmed().isEmpty())
        return nullptr;
    ConnectionSettings settings = base;
    settings.userName = user;
    settings.password = password;
    try {
        auto connection = std::make_unique<Connection>(settings);
        connection->open();
        // SQLite opens for any user name, so the table decides the login here.
        if (connection->engine() == Engine::SQLite && !verifyDatabaseUser(*connection, user, password))
            return nullptr;
        return connection;
    } catch (const Error&) {
        return nullptr;
    }
}

} // namespace mirvo::db
