/*
 * Provides the shared helpers for writing demo plant rows: a generic parameterised INSERT, check
 * digits and masks for Brazilian tax documents, the per-company ranges of storage addresses, and
 * the emptying of every suite table. The table list is read from the suite's own CREATE TABLE
 * statements. The deletes that empty the tables therefore follow the schema's creation order in
 * reverse.
 */
#include "database/Connection.h"
#include "database/DemoPlantParts.h"
#include "database/SqlStatement.h"
#include "database/SuiteSchema.h"

#include <QRegularExpression>
#include <algorithm>

namespace mirvo::db::demo::detail {

AddressRange dailyAddresses(qint64 company)
{
    // Company 1: rails 1 to 10 of chamber 01 and 11 to 18 of chamber 02; company 2: rails 101 to 112.
    return company == kBandWiseCompany ? AddressRange{1, 18, 1} : AddressRange{101, 12, 2};
}

bool isBandWise(qint64 company)
{
    return company == kBandWiseCompany;
}

// Builds one statement with a named parameter per column. For example, columns A and B in table T
// give INSERT INTO T (A, B) VALUES (:A, :B). Each value is then bound under its column name. Table
// and column names are pasted into the SQL text, and only the values are bound.
void insert(Connection& connection, const char* table, std::initializer_list<Value> values)
{
    QStringList columns;
    QStringList parameters;
    for (const Value& v : values) {
        columns << QLatin1String(v.column);
        parameters << QLatin1Char(':') + QLatin1String(v.column);
    }
    SqlStatement q(connection, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(QLatin1String(table), columns.join(QLatin1String(", ")),
                                        parameters.join(QLatin1String(", "))));
    for (const Value& v : values)
        q.setParameter(QLatin1String(v.column), v.value);
    q.execute();
}

QString withCheckDigits(const QString& digits)
{
    // CNPJ: weights 5..2, 9..2 (then 6..2, 9..2); CPF: weights 10..2 (then 11..2).
    const bool cnpj = digits.size() == 12;
    QString out = digits;
    for (int round = 0; round < 2; ++round) {
        int sum = 0;
        const qsizetype n = out.size();
        for (qsizetype i = 0; i < n; ++i) {
            const int weight = cnpj ? static_cast<int>((n - 1 - i) % 8) + 2 : static_cast<int>(n + 1 - i);
            sum += out[i].digitValue() * weight;
        }
        const int rest = sum % 11;
        out += QString::number(rest < 2 ? 0 : 11 - rest);
    }
    return out;
}

QString formatCnpj(const QString& d)
{
    return QStringLiteral("%1.%2.%3/%4-%5")
        .arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
}

QString formatCpf(const QString& d)
{
    return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
}

QStringList suiteTables()
{
    static const QRegularExpression name(
        QStringLiteral(R"(^\s*CREATE\s+TABLE\s+([A-Za-z_0-9]+\.[A-Za-z_0-9]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (const QString& statement : schema::suiteTableStatements()) {
        const auto m = name.match(statement);
        if (m.hasMatch())
            tables << m.captured(1).toUpper();
    }
    return tables;
}

void emptySuiteTables(Connection& connection)
{
    QStringList tables = suiteTables();
    // PostgreSQL empties all the tables in one statement. Other engines delete table by table.
    if (connection.engine() == Engine::PostgreSQL) {
        connection.execute(QStringLiteral("TRUNCATE TABLE ") + tables.join(QLatin1String(", ")));
        return;
    }
    // Children were created after their parents: delete them first.
    std::reverse(tables.begin(), tables.end());
    for (const QString& table : tables)
        connection.execute(QStringLiteral("DELETE FROM ") + table);
}

} // namespace mirvo::db::demo::detail
