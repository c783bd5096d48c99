/*
 * Creates or resets a PostgreSQL login role for the workstation, and checks a role against the
 * exact set of rights the station needs. expectedPrivileges builds that set as (kind, object,
 * privilege, column) tuples: CONNECT on the current database, USAGE on the suite schemas that
 * exist, SELECT on their tables and views, USAGE on their sequences, and the fixed INSERT, DELETE
 * and column UPDATE lists. grantStation strips the role's memberships and its rights in the
 * current database's schemas, then grants exactly that set inside one transaction.
 * actualPrivileges reads the role's own ACL entries in the same tuple form. grantProblems compares
 * the two sets both ways, and describe turns either one into readable lines.
 */
#include "database/StationGrants.h"

#include "database/CatalogueQuery.h"
#include "database/Connection.h"
#include "database/Errors.h"
#include "database/TransactionGuard.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <iterator>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace mirvo::db::grants {

namespace {

// What the station writes. Columns are those its statements and the stand-in routines on its connection
// change; the triggers' own writes (classification stamp, destinations) need no right of the caller.
const std::map<QString, QStringList>& updatableColumns()
{
    // Keys are schema-qualified and lower-case, so they match the nspname || '.' || relname names
    // read from the catalog. Each column becomes one UPDATE tuple, and grantStation regroups them
    // into one column GRANT per table.
    static const std::map<QString, QStringList> columns{
        {QStringLiteral("mirvo_pec.registro_abate"),
         {// classification of the sides and of the carcass, and its reversal
          QStringLiteral("id_especie"), QStringLiteral("id_tipificacao"), QStringLiteral("id_qualidade"),
          QStringLiteral("classificado"), QStringLiteral("id_tipificacao_carcaca"),
          QStringLiteral("sequencia_classificacao"), QStringLiteral("id_endereco_almoxarifado"),
          QStringLiteral("id_carcaca_pesagem"), QStringLiteral("id_idade"),
          QStringLiteral("id_nomenclatura_abate"), QStringLiteral("usuario_classificacao"),
          QStringLiteral("data_classificacao"), QStringLiteral("motivo_desclassificacao"),
          QStringLiteral("classificado_dif"), QStringLiteral("classificado_dif_banda_b"),
          QStringLiteral("ultimo_ponto_atualizado"), QStringLiteral("usuario_class_banda_b"),
          QStringLiteral("data_class_banda_b"), QStringLiteral("classificado_banda_b"),
          QStringLiteral("ultima_banda_classificada"), QStringLiteral("id_tipificacao_b"),
          QStringLiteral("id_qualidade_b"), QStringLiteral("id_classificacao_auto"),
          QStringLiteral("id_classificacao_auto_b"), QStringLiteral("procedencia_classfinal"),
          QStringLiteral("procedencia_classfinal_b"), QStringLiteral("id_endereco_almoxarifado_b"),
          QStringLiteral("sexo"),
          // what the reversal puts back
          QStringLiteral("procedencia_final"), QStringLiteral("procedencia_final_b"),
          // label printing and second copies
          QStringLiteral("imprimiu"), QStringLiteral("procedencia_impressao"),
          QStringLiteral("procedencia_impressao_b"), QStringLiteral("segunda_via"),
          QStringLiteral("usuario_segunda_via"), QStringLiteral("data_imp_segunda_via"),
          QStringLiteral("procedencia_imp_segunda_via"), QStringLiteral("procedencia_imp_segunda_via_b")}},
        {QStringLiteral("mirvo_pec.carcaca_pesagem"),
         {QStringLiteral("id_especie_gado"), QStringLiteral("id_tipificacao_gado"),
          QStringLiteral("id_tipificacao_carcaca"), QStringLiteral("id_qualidade_carcaca"),
          QStringLiteral("id_endereco_almoxarifado"), QStringLiteral("id_classificacao_pesagem"),
          QStringLiteral("codigo_almoxarifado"), QStringLiteral("id_idade"),
          QStringLiteral("id_endereco_almoxarifado_b"), QStringLiteral("id_tipificacao_gado_b")}},
        // the workstation's printer ports, asked at start-up
        {QStringLiteral("mirvo_pcp.parametro_balanca"),
         {QStringLiteral("porta_impressora_1"), QStringLiteral("porta_impressora_2"),
          QStringLiteral("qtde_impressoras_estacao")}},
        {QStringLiteral("mirvo_ven.layout_exp"), {QStringLiteral("data_utilizacao")}},
        // reports waiting for the traceability service
        {QStringLiteral("mirvo_mat.integracao_pendente"),
         {QStringLiteral("tentativas"), QStringLiteral("ultima_falha"), QStringLiteral("em_envio"),
          QStringLiteral("em_envio_ate")}},
    };
    return columns;
}

const QStringList& insertTables()
{
    // These tables get INSERT on the whole table. The same table may also appear in the delete and
    // update lists.
    static const QStringList tables{
        QStringLiteral("mirvo.log_mirvo"),                          // audit
        QStringLiteral("mirvo_pec.historico_anomalia"),             // anomalies
        QStringLiteral("mirvo_pec.registro_abate_ocorrencia"),      // quality occurrences
        QStringLiteral("mirvo_mat.integracao_log"),                 // integration log
        QStringLiteral("mirvo_pcp.arquivos_grf_impressao"),         // GRF uploads
        QStringLiteral("mirvo_pec.carcaca_pesagem_vandorix"),       // barcodes issued by the service
        QStringLiteral("mirvo_pec.registro_abate_estado_anterior"), // what a reversal restores
        QStringLiteral("mirvo.clausula_in"),                        // scratch lists
        QStringLiteral("mirvo_mat.integracao_pendente"),            // reports waiting for the service
    };
    return tables;
}

// Rows the station's rules and its reversal remove again.
const QStringList& deleteTables()
{
    static const QStringList tables{
        QStringLiteral("mirvo_pec.historico_anomalia"), QStringLiteral("mirvo_pec.registro_abate_ocorrencia"),
        QStringLiteral("mirvo_pec.registro_abate_estado_anterior"), QStringLiteral("mirvo.clausula_in"),
        QStringLiteral("mirvo_mat.integracao_pendente")};
    return tables;
}

// Logins of engines without their own (SQLite); on PostgreSQL nobody but the owner reads the hashes.
const QStringList& unreadableTables()
{
    // Excluded from the SELECT grants. If such a right were held, grantProblems would list it as
    // extra.
    static const QStringList tables{QStringLiteral("mirvo.usuario_banco")};
    return tables;
}

QStringList stationSchemas()
{
    // Lower-cased because unquoted PostgreSQL names are stored folded to lower case. Only the
    // schemas that actually exist receive USAGE.
    QStringList schemas;
    for (const QString& s : Dialect::suiteSchemas())
        schemas << s.toLower();
    schemas << QStringLiteral("mirvo_compat");
    return schemas;
}

// (kind, object, privilege, column)
using Privilege = std::tuple<QString, QString, QString, QString>;
using Privileges = std::set<Privilege>;

// These labels must equal the literals that actualPrivileges' SQL emits ('tabela', 'sequência',
// 'esquema', 'banco'). If they differed, every right would show up as both missing and extra.
// Sorted as strings, banco < esquema < sequência < tabela, so grantStation grants the database and
// schemas before the objects inside them.
const QString kTable = QStringLiteral("tabela");
const QString kSequence = QStringLiteral("sequência");
const QString kSchema = QStringLiteral("esquema");
const QString kDatabase = QStringLiteral("banco");

QList<QStringList> rows(Connection& c, const QString& sql, const QVariantList& values = {})
{
    return engineRows(c, QStringLiteral("Leitura dos privilégios"), sql, values);
}

QString quoted(const QString& name)
{
    return quotedIdentifier(name);
}

QString quotedObject(const QString& schemaAndName)
{
    // Splits at the first dot and quotes each side. For example, mirvo_pec.registro_abate becomes
    // quoted mirvo_pec, a dot, and quoted registro_abate.
    return quoted(schemaAndName.section(QLatin1Char('.'), 0, 0)) + QLatin1Char('.') +
           quoted(schemaAndName.section(QLatin1Char('.'), 1));
}

void requirePostgres(Connection& c)
{
    if (c.engine() != Engine::PostgreSQL)
        throw DatabaseError(
            QStringLiteral("Papéis de login só existem no PostgreSQL; no SQLite a estação usa o "
                           "arquivo do banco."));
}

QString schemaList()
{
    // Produces text such as 'a', 'b', 'mirvo_compat' for an IN list. The names come from the
    // code's own schema list, not from input.
    QStringList names;
    for (const QString& s : stationSchemas())
        names << QLatin1Char('\'') + s + QLatin1Char('\'');
    return names.join(QStringLiteral(", "));
}

Privileges expectedPrivileges(Connection& c)
{
    Privileges expected;
    // Reads the catalog, so the SELECT and USAGE rights follow whatever objects the schemas hold
    // when this runs.
    for (const QStringList& r :
         rows(c, QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspname IN (%1)").arg(schemaList())))
        expected.insert({kSchema, r.at(0), QStringLiteral("USAGE"), {}});
    expected.insert({kDatabase,
                     rows(c, QStringLiteral("SELECT current_database()")).at(0).at(0),
                     QStringLiteral("CONNECT"),
                     {}});
    // relkind r, p, v and m are ordinary tables, partitioned tables, views and materialized views;
    // S is a sequence.
    for (const QStringList& r :
         rows(c, QStringLiteral(
                     "SELECT n.nspname || '.' || c.relname, c.relkind FROM pg_class c JOIN pg_namespace n "
                     "ON n.oid = c.relnamespace WHERE n.nspname IN (%1) AND c.relkind IN ('r', 'p', 'v', "
                     "'m', 'S')")
                     .arg(schemaList()))) {
        if (r.at(1) == QLatin1String("S"))
            expected.insert({kSequence, r.at(0), QStringLiteral("USAGE"), {}});
        else if (!unreadableTables().contains(r.at(0)))
            expected.insert({kTable, r.at(0), QStringLiteral("SELECT"), {}});
    }
    // The fixed lists are added without checking them against the catalog rows read above.
    for (const QString& t : insertTables())
        expected.insert({kTable, t, QStringLiteral("INSERT"), {}});
    for (const QString& t : deleteTables())
        expected.insert({kTable, t, QStringLiteral("DELETE"), {}});
    for (const auto& [table, columns] : updatableColumns()) {
        for (const QString& column : columns)
            expected.insert({kTable, table, QStringLiteral("UPDATE"), column});
    }
    return expected;
}

Privileges actualPrivileges(Connection& c, const QString& role)
{
    Privileges actual;
    // Reads the ACLs of relations, columns, schemas and the current database. Only entries whose
    // grantee is the role itself count, so rights reached through PUBLIC are not seen. Rights in
    // any schema count, so rights outside the suite's schemas come out as extra. A column right
    // reads, for example, as (tabela, mirvo_mat.integracao_pendente, UPDATE, tentativas).
    // Whole-object rows carry '' as the column, which compares equal to the empty column in the
    // expected tuples.
    const QString sql = QStringLiteral(
        "WITH r AS (SELECT oid FROM pg_roles WHERE rolname = ?) "
        "SELECT CASE c.relkind WHEN 'S' THEN 'sequência' ELSE 'tabela' END, n.nspname || '.' || c.relname, "
        "a.privilege_type, '' FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace, "
        "LATERAL aclexplode(c.relacl) a, r WHERE a.grantee = r.oid "
        "UNION ALL SELECT 'tabela', n.nspname || '.' || c.relname, a.privilege_type, t.attname "
        "FROM pg_attribute t JOIN pg_class c ON c.oid = t.attrelid JOIN pg_namespace n ON n.oid = "
        "c.relnamespace, "
        "LATERAL aclexplode(t.attacl) a, r WHERE a.grantee = r.oid "
        "UNION ALL SELECT 'esquema', n.nspname, a.privilege_type, '' FROM pg_namespace n, "
        "LATERAL aclexplode(n.nspacl) a, r WHERE a.grantee = r.oid "
        "UNION ALL SELECT 'banco', d.datname, a.privilege_type, '' FROM pg_database d, "
        "LATERAL aclexplode(d.datacl) a, r WHERE d.datname = current_database() AND a.grantee = r.oid");
    for (const QStringList& r : rows(c, sql, {role}))
        actual.insert({r.at(0), r.at(1), r.at(2), r.at(3)});
    return actual;
}

// One line per object and privilege; column privileges grouped.
QStringList describe(const Privileges& privileges)
{
    // Sorting the tuples keeps the columns of one (kind, object, privilege) in alphabetical order.
    // UPDATE on tentativas and em_envio therefore becomes a single line, "UPDATE (em_envio,
    // tentativas) em mirvo_mat.integracao_pendente".
    std::map<std::tuple<QString, QString, QString>, QStringList> grouped;
    for (const auto& [kind, object, privilege, column] : privileges) {
        QStringList& columns = grouped[{kind, object, privilege}];
        if (!column.isEmpty())
            columns << column;
    }
    QStringList lines;
    for (const auto& [key, columns] : grouped) {
        const auto& [kind, object, privilege] = key;
        const QString what =
            columns.isEmpty() ? privilege
                              : QStringLiteral("%1 (%2)").arg(privilege, columns.join(QStringLiteral(", ")));
        if (kind == kTable)
            lines << QStringLiteral("%1 em %2").arg(what, object);
        else if (kind == kSequence)
            lines << QStringLiteral("%1 na sequência %2").arg(what, object);
        else if (kind == kSchema)
            lines << QStringLiteral("%1 no esquema %2").arg(what, object);
        else
            lines << QStringLiteral("%1 no banco %2").arg(what, object);
    }
    return lines;
}

bool roleExists(Connection& c, const QString& role)
{
    return !rows(c, QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = ?"), {role}).isEmpty();
}

// The SCRAM-SHA-256 verifier of the password, computed by libpq on this side.
QString scramVerifier(Connection& c, const QString& role, const QString& password)
{
    // libpq computes the verifier locally, so the CREATE or ALTER statement carries the hash and
    // never the plain password.
    const QVariant handle = c.database().driver()->handle();
    // Qt registers the type under libpq's struct name.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        throw DatabaseError(QStringLiteral("Driver PostgreSQL sem acesso à conexão nativa."));
    // Holds only after the type-name check above, which guarantees the variant wraps a PGconn
    // pointer.
    PGconn* native = *static_cast<PGconn* const*>(handle.constData());
    const QByteArray secret = password.toUtf8();
    const QByteArray user = role.toUtf8();
    // The string that libpq allocates is released with PQfreemem when this scope ends, whether it
    // returns or throws.
    const std::unique_ptr<char, decltype(&PQfreemem)> verifier(
        PQencryptPasswordConn(native, secret.constData(), user.constData(), "scram-sha-256"), &PQfreemem);
    if (!verifier)
        throw DatabaseError(QStringLiteral("Não foi possível cifrar a senha do papel: %1")
                                .arg(QString::fromUtf8(PQerrorMessage(native)).trimmed()));
    const QString text = QString::fromLatin1(verifier.get());
    // Only base64, '$' and ':' go into the statement.
    static const QRegularExpression safe(QStringLiteral("^SCRAM-SHA-256\\$[A-Za-z0-9+/=:$]+$"));
    if (!safe.match(text).hasMatch())
        throw DatabaseError(QStringLiteral("Senha do papel cifrada em formato inesperado."));
    return text;
}

} // namespace

QString defaultStationRole()
{
    return QStringLiteral("mirvo_estacao");
}

bool isPlainRoleName(const QString& role)
{
    // Allows 1 to 63 characters: a lower-case letter or '_', then lower-case letters, digits or
    // '_'. The pg_ prefix is refused. So mirvo_estacao passes, while Estacao, 9a and pg_x fail. A
    // name that passes needs no quoting to keep its case.
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return plain.match(role).hasMatch() && !role.startsWith(QLatin1String("pg_"));
}

void grantStation(Connection& admin, const QString& role, const QString& password)
{
    if (!isPlainRoleName(role))
        throw DatabaseError(
            QStringLiteral("Nome de papel inválido: use letras minúsculas, dígitos e \"_\", começando "
                           "por letra (até 63), sem o prefixo \"pg_\"."));
    if (password.isEmpty())
        throw DatabaseError(QStringLiteral("A senha do papel não pode ser vazia."));
    requirePostgres(admin);
    // The revokes below would strip the administering login of its own rights.
    if (rows(admin, QStringLiteral("SELECT current_user")).at(0).at(0) == role)
        throw DatabaseError(
            QStringLiteral("O papel da estação não pode ser o usuário que administra o banco."));
    // Computed before the transaction opens, so an encoding failure changes nothing.
    const QString verifier = scramVerifier(admin, role, password);
    const QString r = quoted(role);
    const QString attributes =
        QStringLiteral(
            "LOGIN INHERIT NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS PASSWORD '%1'")
            .arg(verifier);
    // Every statement up to commit runs in this transaction, and any failing run throws before
    // commit is reached.
    TransactionGuard transaction(admin);
    auto run = [&admin](const QString& sql) {
        QSqlQuery q(admin.database());
        if (!q.exec(sql))
            throw DatabaseError(
                QStringLiteral("Concessão ao papel da estação: %1").arg(q.lastError().databaseText()));
    };
    // ALTER on an existing role means running this again resets the password and attributes
    // instead of failing.
    run(roleExists(admin, role) ? QStringLiteral("ALTER ROLE %1 WITH %2").arg(r, attributes)
                                : QStringLiteral("CREATE ROLE %1 WITH %2").arg(r, attributes));
    // Every role the station role belongs to is revoked, so INHERIT gives it nothing beyond the
    // grants below.
    for (const QStringList& m :
         rows(admin,
              QStringLiteral("SELECT g.rolname FROM pg_auth_members m JOIN pg_roles g ON "
                             "g.oid = m.roleid JOIN pg_roles u ON u.oid = m.member "
                             "WHERE u.rolname = ?"),
              {role}))
        run(QStringLiteral("REVOKE %1 FROM %2").arg(quoted(m.at(0)), r));
    // Whatever the role held in this database goes; then exactly the station's rights.
    for (const QStringList& s :
         rows(admin, QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspname NOT IN ('pg_catalog', "
                                    "'information_schema') AND nspname NOT LIKE 'pg\\_%'"))) {
        // This covers every non-system schema of the current database, not only the suite's, so
        // rights granted elsewhere are cleared too.
        const QString schema = quoted(s.at(0));
        run(QStringLiteral("REVOKE ALL ON ALL TABLES IN SCHEMA %1 FROM %2").arg(schema, r));
        run(QStringLiteral("REVOKE ALL ON ALL SEQUENCES IN SCHEMA %1 FROM %2").arg(schema, r));
        run(QStringLiteral("REVOKE ALL ON SCHEMA %1 FROM %2").arg(schema, r));
    }
    const QString database = quoted(rows(admin, QStringLiteral("SELECT current_database()")).at(0).at(0));
    run(QStringLiteral("REVOKE ALL ON DATABASE %1 FROM %2").arg(database, r));

    // Column rights are collected by (table, privilege) and granted after the whole-object ones,
    // one statement per table. For example, GRANT UPDATE (data_utilizacao) ON TABLE
    // mirvo_ven.layout_exp, with every name quoted.
    std::map<std::pair<QString, QString>, QStringList> columns;
    // expectedPrivileges runs inside the transaction after the revokes. They remove rights, not
    // catalog objects, so the set matches what grantProblems later recomputes.
    for (const auto& [kind, object, privilege, column] : expectedPrivileges(admin)) {
        if (!column.isEmpty()) {
            columns[{object, privilege}] << quoted(column);
            continue;
        }
        if (kind == kSchema)
            run(QStringLiteral("GRANT %1 ON SCHEMA %2 TO %3").arg(privilege, quoted(object), r));
        else if (kind == kDatabase)
            run(QStringLiteral("GRANT %1 ON DATABASE %2 TO %3").arg(privilege, quoted(object), r));
        else if (kind == kSequence)
            run(QStringLiteral("GRANT %1 ON SEQUENCE %2 TO %3").arg(privilege, quotedObject(object), r));
        else
            run(QStringLiteral("GRANT %1 ON TABLE %2 TO %3").arg(privilege, quotedObject(object), r));
    }
    for (const auto& [target, list] : columns)
        run(QStringLiteral("GRANT %1 (%2) ON TABLE %3 TO %4")
                .arg(target.second, list.join(QStringLiteral(", ")), quotedObject(target.first), r));
    // Role creation, revokes and grants become visible together, or not at all if anything threw
    // first.
    transaction.commit();
}

QStringList describeGrants(Connection& admin, const QString& role)
{
    requirePostgres(admin);
    // Lists the role's rights as actualPrivileges reads them, with no comparison to the expected
    // set.
    return describe(actualPrivileges(admin, role));
}

// An empty result means the role can log in, has none of the elevated attributes, belongs to no
// role, and holds exactly the expected rights.
QStringList grantProblems(Connection& admin, const QString& role)
{
    requirePostgres(admin);
    if (!roleExists(admin, role))
        return {QStringLiteral("o papel %1 não existe").arg(role)};
    QStringList problems;
    // roleExists has just passed, so at(0) has a row to read.
    const QStringList attributes =
        rows(admin,
             QStringLiteral("SELECT rolcanlogin, rolsuper, rolcreatedb, rolcreaterole, rolreplication, "
                            "rolbypassrls FROM pg_roles WHERE rolname = ?"),
             {role})
            .at(0);
    if (attributes.at(0) != QLatin1String("true"))
        problems << QStringLiteral("o papel %1 não pode entrar (sem LOGIN)").arg(role);
    const QStringList names{QStringLiteral("SUPERUSER"), QStringLiteral("CREATEDB"),
                            QStringLiteral("CREATEROLE"), QStringLiteral("REPLICATION"),
                            QStringLiteral("BYPASSRLS")};
    for (int i = 0; i < names.size(); ++i) {
        // Offset by one because the first column, rolcanlogin, is checked separately. Its problem
        // is its absence rather than its presence.
        if (attributes.at(i + 1) == QLatin1String("true"))
            problems << QStringLiteral("o papel %1 tem o atributo %2").arg(role, names.at(i));
    }
    for (const QStringList& m :
         rows(admin,
              QStringLiteral("SELECT g.rolname FROM pg_auth_members m JOIN pg_roles g ON "
                             "g.oid = m.roleid JOIN pg_roles u ON u.oid = m.member "
                             "WHERE u.rolname = ?"),
              {role}))
        problems << QStringLiteral("o papel %1 é membro de %2").arg(role, m.at(0));
    // missing holds rights expected but not held; extra holds rights held but not expected. A
    // TEMPORARY right on the database, for instance, is reported as "sobra TEMPORARY no banco …".
    const Privileges expected = expectedPrivileges(admin);
    const Privileges actual = actualPrivileges(admin, role);
    Privileges missing;
    Privileges extra;
    // std::set_difference needs both inputs sorted, which std::set over the tuple provides.
    std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(),
                        std::inserter(missing, missing.end()));
    std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(),
                        std::inserter(extra, extra.end()));
    for (const QString& line : describe(missing))
        problems << QStringLiteral("falta %1").arg(line);
    for (const QString& line : describe(extra))
        problems << QStringLiteral("sobra %1").arg(line);
    return problems;
}

} // namespace mirvo::db::grants
