#pragma once

#include "database/Engine.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace mirvo::db {

// A statement ready for one engine: placeholders are positional ("?") and each occurrence of a
// named parameter is listed in order, so a name used twice is bound twice.
struct PreparedText
{
    QString sql;
    QStringList occurrences; // upper-case parameter names, one per placeholder
    QStringList names;       // distinct upper-case names in order of first use
};

// The few tokens that have no common form: the database clock, the session user, a sequence's next
// value, the session company and the suite's schema-qualified names. Statements are written once in the
// suite's form; this class turns them into what each engine accepts.
class Dialect
{
public:
    explicit Dialect(Engine engine) : engine_(engine) {}

    Engine engine() const { return engine_; }

    // Translates a statement and extracts its named parameters (":NAME"). Results are cached.
    PreparedText prepare(const QString& suiteSql) const;

    // Name of a schema-qualified table, view or sequence as this engine knows it.
    QString objectName(const QString& schema, const QString& name) const;

    // True for the suite's schema names (MIRVO, MIRVO_PEC, ...), compared without case.
    static bool isSuiteSchema(const QString& name);
    static const QStringList& suiteSchemas();

    // Ends a query so that the rows it reads of `alias` stay locked until the transaction ends. With
    // firstOnly it reads at most one row (Oracle takes no row limit beside FOR UPDATE: the caller reads
    // one). A row another transaction holds is waited for, at most the connection's lock wait, never
    // passed over: the oldest row is the one the caller must get. The embedded engine needs no clause: its
    // write transaction keeps every other writer out from its first statement.
    QString lockRows(const QString& alias, const QString& keyColumn, bool firstOnly) const;
    // A statement that holds a named lock (:CLASSE, :CHAVE, two integers) until the transaction ends, for
    // rows the station may read but not change; empty where there is none (the caller locks the rows).
    QString transactionLock() const;

private:
    PreparedText translate(const QString& suiteSql) const;

    Engine engine_;
    mutable QHash<QString, PreparedText> cache_;
};

} // namespace mirvo::db
