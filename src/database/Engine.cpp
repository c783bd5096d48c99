/*
 * Names the engines and decides from the "SERVER NAME" text which engine a connection uses and
 * where it points. The prefix tests use the trimmed text: "sqlite:" and PostgreSQL URLs are
 * checked and split, and any other non-empty text is taken as an Oracle descriptor.
 */
#include "database/Engine.h"

#include "database/Errors.h"

#include <QRegularExpression>
#include <QUrl>

namespace mirvo::db {

QString engineName(Engine engine)
{
    switch (engine) {
    case Engine::SQLite:
        return QStringLiteral("SQLite");
    case Engine::PostgreSQL:
        return QStringLiteral("PostgreSQL");
    case Engine::Oracle:
        return QStringLiteral("Oracle");
    }
    return {};
}

ServerAddress parseServerName(const QString& serverName)
{
    ServerAddress address;
    const QString text = serverName.trimmed();
    if (text.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        address.engine = Engine::SQLite;
        // Seven characters skip "sqlite:"; "sqlite:" alone has no path and is refused.
        address.path = text.mid(7);
        if (address.path.isEmpty())
            throw DatabaseError(
                QStringLiteral("Banco de dados SQLite sem caminho de arquivo: \"%1\"").arg(serverName));
        return address;
    }
    if (text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        // A password written in the address would travel in error texts and logs: it goes in "PASSWORD".
        static const QRegularExpression withPassword(QStringLiteral("^(postgres(?:ql)?://[^/@:]*):[^@/]*@"),
                                                     QRegularExpression::CaseInsensitiveOption);
        const QString masked = QString(text).replace(withPassword, QStringLiteral("\\1:***@"));
        if (masked != text)
            throw DatabaseError(QStringLiteral("Endereço PostgreSQL com senha: \"%1\". Informe a senha em "
                                               "\"PASSWORD\", nunca no endereço.")
                                    .arg(masked));
        const QUrl url(text, QUrl::StrictMode);
        // A path of "/" or none carries no database name and is refused.
        if (!url.isValid() || url.host().isEmpty() || url.path().size() < 2)
            throw DatabaseError(QStringLiteral("Endereço PostgreSQL inválido: \"%1\" (esperado "
                                               "postgresql://USUARIO@SERVIDOR:PORTA/BANCO)")
                                    .arg(serverName));
        address.engine = Engine::PostgreSQL;
        address.user = url.userName();
        address.host = url.host();
        // Without a port in the URL, 5432 is used; the database is the path without its leading
        // slash, so ".../prod" gives "prod".
        address.port = url.port(5432);
        address.database = url.path().mid(1);
        return address;
    }
    if (text.isEmpty())
        throw DatabaseError(QStringLiteral("Nenhum banco de dados informado em \"SERVER NAME\"."));
    address.engine = Engine::Oracle;
    // Stored as given, not trimmed, while the prefix tests above used the trimmed text.
    address.database = serverName;
    return address;
}

} // namespace mirvo::db
