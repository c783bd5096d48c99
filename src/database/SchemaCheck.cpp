/*
 * Judges whether a connected database is fit for the station and returns the answer as a report of
 * titled sections, each with an ok flag, a summary and detail lines. checkDatabase reads the
 * installed schema version first and stops after that section when the database has no schema.
 * Otherwise it runs four checks in turn: objects against this build's catalogue, fixed
 * compatibility-function probes, a trigger test on a throw-away record, and the station role's
 * grants. Each check goes through guarded, so an Error becomes a failed section instead of ending
 * the report. fit and text then read the finished sections.
 */
#include "database/SchemaCheck.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "database/Migrations.h"
#include "database/SchemaCatalogue.h"
#include "database/SchemaUpgrade.h"
#include "database/SqlStatement.h"
#include "database/StationGrants.h"
#include "database/TransactionGuard.h"

#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <map>

namespace mirvo::db::schema {

namespace {

// An SQL expression, evaluated as "SELECT <expression> FROM DUAL", and the exact text its result
// must convert to.
struct Probe
{
    const char* expression;
    const char* expected;
};

// A few of the compatibility functions, with Oracle's answers.
const Probe kProbes[] = {
    {"NVL(NULL, 'x')", "x"},
    {"DECODE(2, 1, 'um', 2, 'dois', 'outro')", "dois"},
    {"TO_CHAR(1234.5, '9G990D00')", " 1.234,50"},
    {"TO_CHAR(1234.5, '9G990D00', 'NLS_NUMERIC_CHARACTERS=''.,''')", " 1,234.50"},
    {"TO_CHAR(TRUNC(TO_DATE('05/12/2025 07:08:09', 'DD/MM/YYYY HH24:MI:SS')), 'DD/MM/YYYY HH24:MI:SS')",
     "05/12/2025 00:00:00"},
    {"LPAD(42, 6, 0)", "000042"},
    {"RPAD('abc', 5) || '|'", "abc  |"},
    {"SUBSTR('abcdef', -3, 2)", "de"},
    {"MONTHS_BETWEEN(TO_DATE('31/03/2024', 'DD/MM/YYYY'), TO_DATE('29/02/2024', 'DD/MM/YYYY'))", "1"},
    {"MIRVO.PKG_MIRVO.Get_Empresa", "0"},
};

CheckSection versionSection(int installed)
{
    // The section is ok only at exactly this build's version. For example, installed 3 with a
    // latest of 5 reads "3 (a desta versão: 5) — atualize o banco com o upgrade".
    CheckSection s{QStringLiteral("Versão do esquema"), installed == latestVersion(), {}, {}};
    s.summary = QStringLiteral("%1 (a desta versão: %2)").arg(installed).arg(latestVersion());
    if (installed == 0)
        s.summary += QStringLiteral(" — o banco não tem o esquema da Classificação Final");
    else if (installed < latestVersion())
        s.summary += QStringLiteral(" — atualize o banco com o upgrade");
    else if (installed > latestVersion())
        s.summary += QStringLiteral(" — banco mais novo que esta versão");
    return s;
}

// Counts keys by their first word, the kind; "coluna mirvo_pec.registro_abate.classificado" counts
// as a column. Kinds that are absent read 0 through map::operator[]. Kinds not named in the text
// are counted but not printed.
QString countOf(const Catalogue& catalogue)
{
    std::map<QString, int> counts;
    for (const auto& [key, detail] : catalogue.objects)
        ++counts[key.section(QLatin1Char(' '), 0, 0)];
    return QStringLiteral("tabelas %1, colunas %2, índices %3, visões %4, gatilhos %5, sequências %6")
        .arg(counts[QStringLiteral("tabela")])
        .arg(counts[QStringLiteral("coluna")])
        .arg(counts[QStringLiteral("índice")])
        .arg(counts[QStringLiteral("visão")])
        .arg(counts[QStringLiteral("gatilho")])
        .arg(counts[QStringLiteral("sequência")]);
}

CheckSection objectsSection(Connection& c)
{
    CheckSection s{QStringLiteral("Objetos do esquema"), false, {}, {}};
    Catalogue actual = readCatalogue(c);
    // Function keys are dropped on every engine, because the expected catalogue leaves SQL
    // functions out. They are checked by name in pg_proc below instead.
    std::erase_if(actual.objects,
                  [](const auto& entry) { return entry.first.startsWith(QStringLiteral("função ")); });
    const Catalogue expected = expectedCatalogue(c.engine());
    // Details are compared only on SQLite. On PostgreSQL the expected model is an SQLite database,
    // so only the keys are comparable.
    const CatalogueDifference difference = compareCatalogues(expected, actual, c.engine() == Engine::SQLite);
    for (const QString& key : difference.missing)
        s.details << QStringLiteral("falta: ") + key;
    for (const QString& key : difference.extra)
        s.details << QStringLiteral("sobra: ") + key;
    for (const QString& key : difference.changed)
        s.details << QStringLiteral("difere: ") + key;
    QStringList functionsMissing;
    // Each name is matched against "schema.function" built from pg_namespace and pg_proc. A query
    // that fails is reported as a missing function rather than thrown.
    for (const QString& name : expectedFunctionNames(c.engine())) {
        QSqlQuery q(c.database());
        q.prepare(QStringLiteral("SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                 "WHERE n.nspname || '.' || p.proname = ?"));
        q.addBindValue(name);
        if (!q.exec() || !q.next())
            s.details << QStringLiteral("falta: função ") + name;
    }
    // The section is ok only when no missing, extra, changed or function line was added. The
    // failure summary counts those lines together.
    s.ok = s.details.isEmpty();
    s.summary = s.ok ? countOf(expected) + QStringLiteral(", como no esquema desta versão")
                     : QStringLiteral("%1 diferença(s) do esquema desta versão").arg(s.details.size());
    return s;
}

CheckSection probesSection(Connection& c)
{
    CheckSection s{QStringLiteral("Funções de compatibilidade"), false, {}, {}};
    int right = 0;
    // Each probe catches its own DatabaseError, so one broken function does not hide the answers
    // of the rest. A NULL result converts to an empty string and so shows as a wrong answer.
    for (const Probe& probe : kProbes) {
        const QString expression = QString::fromUtf8(probe.expression);
        const QString expected = QString::fromUtf8(probe.expected);
        try {
            SqlStatement q(c, QStringLiteral("SELECT %1 FROM DUAL").arg(expression));
            const QString got = q.scalar().value_or(QVariant()).toString();
            if (got == expected)
                ++right;
            else
                s.details << QStringLiteral("%1 deu \"%2\" em vez de \"%3\"").arg(expression, got, expected);
        } catch (const DatabaseError& e) {
            s.details << QStringLiteral("%1 falhou: %2").arg(expression, e.message());
        }
    }
    s.ok = s.details.isEmpty();
    // Counts only exact matches against all kProbes entries, e.g. "9 de 10 respostas certas" when
    // one probe fails.
    s.summary = QStringLiteral("%1 de %2 respostas certas").arg(right).arg(std::size(kProbes));
    return s;
}

// First column of the first row, or an invalid QVariant when there is none.
QVariant value(Connection& c, const QString& sql)
{
    SqlStatement q(c, sql);
    return q.scalar().value_or(QVariant());
}

void run(Connection& c, const QString& sql)
{
    SqlStatement q(c, sql);
    q.execute();
}

// Classifies a throw-away record in a transaction that is rolled back.
QStringList triggerFaults(Connection& c)
{
    // One fixed negative id is the key of every row. Each insert names the ids of the rows
    // inserted before it: company, then purchase order, then lot, then slaughter record. That is
    // why this order is kept.
    const QString id = QStringLiteral("-990001");
    run(c, QStringLiteral(
               "INSERT INTO MIRVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (%1, 'VERIFICACAO')")
               .arg(id));
    run(c, QStringLiteral("INSERT INTO MIRVO_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA) "
                          "VALUES (%1, %1)")
               .arg(id));
    run(c, QStringLiteral(
               "INSERT INTO MIRVO_PEC.LOTE_ABATE (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA) "
               "VALUES (%1, %1, %1)")
               .arg(id));
    run(c, QStringLiteral(
               "INSERT INTO MIRVO_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, ID_LOTE_ABATE, "
               "DATA_ABATE, SEQUENCIA_ABATE, CLASSIFICADO, CLASSIFICADO_BANDA_B) "
               "VALUES (%1, %1, %1, TRUNC(SYSDATE), 1, 0, 0)")
               .arg(id));
    // Bands A and B are set to 1 in separate updates, so each band's change fires on its own
    // before the results are read.
    run(c, QStringLiteral("UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1 WHERE ID_REGISTRO_ABATE = %1")
               .arg(id));
    run(c, QStringLiteral(
               "UPDATE MIRVO_PEC.REGISTRO_ABATE SET CLASSIFICADO_BANDA_B = 1 WHERE ID_REGISTRO_ABATE = %1")
               .arg(id));
    QStringList faults;
    if (value(c, QStringLiteral(
                     "SELECT DATA_CLASSIFICACAO FROM MIRVO_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = %1")
                     .arg(id))
            .isNull())
        faults << QStringLiteral("classificar a banda A não preencheu DATA_CLASSIFICACAO");
    // USER is read through a query on the test company row only to get the session user from the
    // same engine. An empty stamp fails even if the user were also empty.
    const QString user =
        value(c, QStringLiteral("SELECT USER FROM MIRVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = %1").arg(id))
            .toString();
    const QString stamped =
        value(c,
              QStringLiteral(
                  "SELECT USUARIO_CLASSIFICACAO FROM MIRVO_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = %1")
                  .arg(id))
            .toString();
    if (stamped.isEmpty() || stamped != user)
        faults << QStringLiteral(
            "classificar a banda A não preencheu USUARIO_CLASSIFICACAO com o usuário da sessão");
    // Exactly one previous-state row per band is required; none and two are both faults.
    for (const QString& banda : {QStringLiteral("A"), QStringLiteral("B")}) {
        if (value(c, QStringLiteral("SELECT COUNT(*) FROM MIRVO_PEC.REGISTRO_ABATE_ESTADO_ANTERIOR WHERE "
                                    "ID_REGISTRO_ABATE = %1 AND BANDA = '%2'")
                         .arg(id, banda))
                .toInt() != 1)
            faults << QStringLiteral("classificar a banda %1 não guardou o estado anterior").arg(banda);
    }
    return faults;
}

// The guard opens a transaction and rollback runs after the try on both paths, so the test rows
// are never kept. A DatabaseError inside becomes a single detail line. Any other Error leaves this
// function and is caught by guarded.
CheckSection triggersSection(Connection& c)
{
    CheckSection s{QStringLiteral("Gatilhos"), false, {}, {}};
    {
        // The test classification is never kept.
        TransactionGuard probe(c);
        try {
            s.details = triggerFaults(c);
        } catch (const DatabaseError& e) {
            s.details << QStringLiteral("a classificação de teste falhou: %1").arg(e.message());
        }
        probe.rollback();
    }
    s.ok = s.details.isEmpty();
    s.summary =
        s.ok ? QStringLiteral("classificar um registro preenche DATA_CLASSIFICACAO e USUARIO_CLASSIFICACAO e "
                              "guarda o estado anterior de cada banda")
             : QStringLiteral("não disparam como a estação espera");
    return s;
}

// The section starts ok, so on engines other than PostgreSQL it passes with only an explanatory
// summary.
CheckSection roleSection(Connection& c, const QString& role)
{
    CheckSection s{QStringLiteral("Papel da estação"), true, {}, {}};
    if (c.engine() != Engine::PostgreSQL) {
        s.summary = QStringLiteral("não se aplica ao %1 (a estação usa o arquivo do banco)")
                        .arg(engineName(c.engine()));
        return s;
    }
    // When there are no problems, the details list the role's grants. Otherwise they list the
    // problems, and the summary names the grant-station command with the role and server name.
    const QStringList problems = grants::grantProblems(c, role);
    s.ok = problems.isEmpty();
    if (s.ok) {
        s.summary = QStringLiteral("%1 tem exatamente os direitos da estação:").arg(role);
        s.details = grants::describeGrants(c, role);
    } else {
        s.summary =
            QStringLiteral("%1 não tem os direitos da estação; ajuste com \"mirvo-db grant-station %2 %1\"")
                .arg(role, c.settings().serverName);
        s.details = problems;
    }
    return s;
}

// The title is passed separately because a section that threw never built its own. The Error's
// message becomes the only detail line.
CheckSection guarded(const QString& title, const std::function<CheckSection()>& section)
{
    try {
        return section();
    } catch (const Error& e) {
        return {title, false, QStringLiteral("não foi possível verificar"), {e.message()}};
    }
}

} // namespace

// True when every section is ok; an empty list would also count as fit.
bool CheckReport::fit() const
{
    return std::all_of(sections.begin(), sections.end(), [](const CheckSection& s) { return s.ok; });
}

// One status line per section, with its details indented below, then the overall verdict.
QString CheckReport::text() const
{
    QString out;
    for (const CheckSection& s : sections) {
        out += QStringLiteral("%1 %2: %3\n")
                   .arg(s.ok ? QStringLiteral("[ok]   ") : QStringLiteral("[FALHA]"), s.title, s.summary);
        for (const QString& line : s.details)
            out += QStringLiteral("          %1\n").arg(line);
    }
    out += fit() ? QStringLiteral("Banco apto para a Classificação Final.\n")
                 : QStringLiteral("Banco NÃO apto para a Classificação Final.\n");
    return out;
}

// An installed version of 0 returns only the version section. The remaining four checks run in
// this fixed order, and the trigger check writes and rolls back rows.
CheckReport checkDatabase(Connection& connection, const QString& stationRole)
{
    CheckReport report;
    const int installed = installedVersion(connection);
    report.sections << versionSection(installed);
    if (installed == 0)
        return report;
    report.sections << guarded(QStringLiteral("Objetos do esquema"),
                               [&] { return objectsSection(connection); });
    report.sections << guarded(QStringLiteral("Funções de compatibilidade"),
                               [&] { return probesSection(connection); });
    report.sections << guarded(QStringLiteral("Gatilhos"), [&] { return triggersSection(connection); });
    report.sections << guarded(QStringLiteral("Papel da estação"),
                               [&] { return roleSection(connection, stationRole); });
    return report;
}

} // namespace mirvo::db::schema
