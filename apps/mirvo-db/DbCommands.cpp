/*
 * Command-line side of the database tool. run parses the arguments, picks one of five commands by
 * the first positional argument and maps the outcome to an exit status. Each command opens its
 * database through connect, which rejects Oracle, then calls into the database library and prints
 * what it did. Failures raised as Error give status 1 with their message, and a wrong argument
 * count gives status 2 with the usage text.
 */
#include "DbCommands.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "database/Migrations.h"
#include "database/OnlineBackup.h"
#include "database/SchemaCheck.h"
#include "database/SchemaUpgrade.h"
#include "database/StationGrants.h"

#include <QCommandLineParser>
#include <memory>

namespace mirvo::dbtool {

namespace {

const char* const kPasswordVariable = "MIRVO_DB_SENHA";
const char* const kStationPasswordVariable = "MIRVO_DB_SENHA_ESTACAO";

QString usage()
{
    return QStringLiteral(
        "Uso:\n"
        "  mirvo-db init ENDERECO                  cria o esquema da Classificação Final num banco vazio\n"
        "  mirvo-db upgrade ENDERECO               aplica as migrações pendentes, uma transação cada\n"
        "  mirvo-db check ENDERECO [--papel NOME]  diz se o banco está apto para as estações (não altera "
        "nada)\n"
        "  mirvo-db backup sqlite:CAMINHO DESTINO  cópia consistente de um banco SQLite em uso\n"
        "  mirvo-db grant-station ENDERECO PAPEL   cria ou ajusta o papel de login das estações "
        "(PostgreSQL)\n"
        "ENDERECO: sqlite:CAMINHO ou postgresql://USUARIO@SERVIDOR:PORTA/BANCO.\n"
        "Senhas só por variáveis de ambiente: MIRVO_DB_SENHA (login do ENDERECO) e MIRVO_DB_SENHA_ESTACAO "
        "(senha do papel das estações).\n");
}

// An unset MIRVO_DB_SENHA gives an empty password, and engines other than SQLite get an empty user
// name here. The Oracle check comes after construction but before open, so no Oracle session is
// opened.
std::unique_ptr<db::Connection> connect(const QString& serverName, db::OpenMode mode)
{
    // The embedded engine has no login: the tool's work is stamped with its own name.
    const bool embedded = db::parseServerName(serverName).engine == db::Engine::SQLite;
    auto connection = std::make_unique<db::Connection>(
        db::ConnectionSettings{serverName, embedded ? QStringLiteral("MIRVO-DB") : QString(),
                               qEnvironmentVariable(kPasswordVariable)});
    if (connection->engine() == db::Engine::Oracle)
        throw Error(QStringLiteral(
            "O banco Oracle é o da própria suíte: o mirvo-db trabalha com SQLite e PostgreSQL."));
    connection->open(mode);
    return connection;
}

int init(const QString& serverName, QTextStream& out)
{
    // CreateIfMissing is used only here; every other command needs an existing database.
    const auto c = connect(serverName, db::OpenMode::CreateIfMissing);
    db::schema::initialize(*c);
    out << QStringLiteral("Esquema da Classificação Final criado na versão %1 em %2.\n")
               .arg(db::schema::latestVersion())
               .arg(serverName);
    return 0;
}

int upgrade(const QString& serverName, QTextStream& out)
{
    const auto c = connect(serverName, db::OpenMode::ExistingDatabase);
    const int before = db::schema::installedVersion(*c);
    out << QStringLiteral("Banco na versão %1 do esquema; esta versão do mirvo-db: %2.\n")
               .arg(before)
               .arg(db::schema::latestVersion());
    // Flushed so the starting version shows before possibly long migrations; each migration's line
    // is flushed as it completes.
    out.flush();
    const QList<int> applied = db::schema::upgrade(*c, [&out](int version) {
        // Called once per applied migration with its new version: 7 prints "versão 6 -> 7".
        out << QStringLiteral("Migração %1 aplicada (versão %2 -> %1).\n").arg(version).arg(version - 1);
        out.flush();
    });
    // applied lists the versions in the order applied, so its last entry is the version the
    // database ends at.
    if (applied.isEmpty())
        out << QStringLiteral("Nada a fazer: o banco já está na versão %1.\n").arg(before);
    else
        out << QStringLiteral("Banco atualizado da versão %1 para a versão %2.\n")
                   .arg(before)
                   .arg(applied.last());
    return 0;
}

int check(const QString& serverName, const QString& role, QTextStream& out)
{
    const auto c = connect(serverName, db::OpenMode::ExistingDatabase);
    const db::schema::CheckReport report = db::schema::checkDatabase(*c, role);
    out << QStringLiteral("Banco de dados: %1 (%2)\n").arg(serverName, db::engineName(c->engine()));
    out << report.text();
    // Exit 1 when the report says the database isn't fit, so scripts can test the result without
    // reading the text.
    return report.fit() ? 0 : 1;
}

int backup(const QString& serverName, const QString& destination, QTextStream& out)
{
    const auto c = connect(serverName, db::OpenMode::ExistingDatabase);
    // Only SQLite is copied; other engines print a note and exit 1, after the connection has been
    // opened.
    if (c->engine() != db::Engine::SQLite) {
        out << db::postgresBackupNote(serverName) << '\n';
        return 1;
    }
    db::backupSqlite(*c, destination);
    out << QStringLiteral("Cópia de segurança gravada em %1 (integridade verificada).\n").arg(destination);
    return 0;
}

int grantStation(const QString& serverName, const QString& role, QTextStream& out)
{
    // Refused before anything reaches the server.
    if (!db::grants::isPlainRoleName(role))
        throw Error(
            QStringLiteral("Nome de papel inválido: use letras minúsculas, dígitos e \"_\", começando por "
                           "letra (até 63), sem o prefixo \"pg_\"."));
    // An empty password counts as missing, so the role is never set up without one.
    if (!qEnvironmentVariableIsSet(kStationPasswordVariable) ||
        qEnvironmentVariable(kStationPasswordVariable).isEmpty())
        throw Error(QStringLiteral("Informe a senha do papel na variável de ambiente %1.")
                        .arg(QString::fromLatin1(kStationPasswordVariable)));
    const auto c = connect(serverName, db::OpenMode::ExistingDatabase);
    db::grants::grantStation(*c, role, qEnvironmentVariable(kStationPasswordVariable));
    out << QStringLiteral("Papel %1 pronto, com exatamente os direitos da estação:\n").arg(role);
    // The rights are listed by describeGrants through the same connection, after the grant.
    for (const QString& line : db::grants::describeGrants(*c, role))
        out << QStringLiteral("  %1\n").arg(line);
    return 0;
}

} // namespace

int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(usage());
    const QCommandLineOption role(QStringLiteral("papel"), QStringLiteral("papel das estações a verificar"),
                                  QStringLiteral("NOME"), db::grants::defaultStationRole());
    parser.addOption(role);
    parser.addHelpOption();
    // parse, unlike process, leaves help and errors to this function, so the tool returns a status
    // instead of exiting inside the parser.
    if (!parser.parse(arguments)) {
        err << parser.errorText() << '\n' << usage();
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << usage();
        return 0;
    }
    const QStringList args = parser.positionalArguments();
    // positionalArguments leaves out the program name, so index 0 is the command; with no
    // arguments value(0) is empty, which falls through to the usage text and status 2.
    const QString command = args.value(0);
    // Counts include the command itself: "init ADDRESS" is 2, "backup sqlite:PATH DEST" is 3.
    const auto expect = [&](int count) {
        if (args.size() != count)
            throw std::invalid_argument("usage");
    };
    try {
        if (command == QLatin1String("init")) {
            expect(2);
            return init(args.at(1), out);
        }
        if (command == QLatin1String("upgrade")) {
            expect(2);
            return upgrade(args.at(1), out);
        }
        if (command == QLatin1String("check")) {
            expect(2);
            // --papel falls back to the default station role; the option is accepted with every
            // command but read only here.
            return check(args.at(1), parser.value(role), out);
        }
        if (command == QLatin1String("backup")) {
            expect(3);
            return backup(args.at(1), args.at(2), out);
        }
        if (command == QLatin1String("grant-station")) {
            expect(3);
            return grantStation(args.at(1), args.at(2), out);
        }
        err << usage();
        return 2;
    } catch (const std::invalid_argument&) {
        err << usage();
        return 2;
    } catch (const Error& e) {
        err << e.message() << '\n';
        return 1;
    }
}

} // namespace mirvo::dbtool
