/*
 * Writes the pending changes of a CachedDataSet to its table. applyUpdates collects every changed
 * row in change order and writes each one inside its own savepoint through writeRow. writeRow
 * builds the statement with updateSql, insertSql or deleteSql and checks how many rows it touched.
 * Rows are accepted in memory and refused rows reported to onReconcileError only after the
 * transaction or savepoint has ended. The view is then rebuilt and afterApply fires.
 */
#include "database/CachedDataSet.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "database/TransactionGuard.h"
#include "database/UpdateSql.h"

#include <algorithm>
#include <optional>

namespace mirvo::db {

namespace {

// Any status that is neither Inserted nor Deleted is reported as Modify.
UpdateKind kindOf(CachedDataSet::UpdateStatus status)
{
    switch (status) {
    case CachedDataSet::UpdateStatus::Inserted:
        return UpdateKind::Insert;
    case CachedDataSet::UpdateStatus::Deleted:
        return UpdateKind::Delete;
    default:
        return UpdateKind::Modify;
    }
}

} // namespace

// An empty generated text returns as if written. An update or delete that touched zero rows, or
// more than one, is thrown rather than accepted. The count is not checked for an insert.
void CachedDataSet::writeRow(Row& row)
{
    UpdateSql generated;
    switch (row.status) {
    case UpdateStatus::Modified:
        generated = updateSql(tableName_, fields_, row.original, row.values, updateMode_);
        break;
    case UpdateStatus::Inserted:
        generated = insertSql(tableName_, fields_, row.values);
        break;
    case UpdateStatus::Deleted:
        generated = deleteSql(tableName_, fields_, row.original, updateMode_);
        break;
    case UpdateStatus::Unmodified:
        return;
    }
    if (generated.sql.isEmpty())
        return;
    SqlStatement statement(statement_->connection(), generated.sql);
    for (const UpdateSql::Binding& b : generated.bindings) {
        statement.setParameterType(b.name, b.type);
        statement.setParameter(b.name, b.value);
    }
    statement.execute();
    if (row.status == UpdateStatus::Inserted)
        return;
    const int affected = statement.rowsAffected();
    if (affected == 0)
        throw DatabaseError(QStringLiteral("Registro não encontrado ou alterado por outro usuário"));
    if (affected > 1)
        throw DatabaseError(QStringLiteral("A atualização afetou mais de um registro"));
}

int CachedDataSet::applyUpdates(int maxErrors)
{
    checkActive();
    if (!statement_)
        throw DatabaseError(QStringLiteral("Conjunto de dados sem comando para aplicar as alterações"));
    // Settling the edit first makes a posted edit part of this call's pending rows.
    checkBrowseMode();

    std::vector<Row*> pending;
    for (const auto& row : rows_)
        if (row->status != UpdateStatus::Unmodified)
            pending.push_back(row.get());
    // Sorting by changeOrder writes rows in the order they were changed. Example: a row deleted
    // before another was inserted with the same key is written in that order.
    std::sort(pending.begin(), pending.end(),
              [](const Row* a, const Row* b) { return a->changeOrder < b->changeOrder; });

    std::vector<Row*> applied;
    std::vector<RowError> refused;
    // With nothing pending, neither a table nor a transaction is needed, and afterApply still
    // fires.
    if (!pending.empty()) {
        if (tableName_.isEmpty())
            throw DatabaseError(QStringLiteral("Tabela para atualização não definida"));
        Connection& connection = statement_->connection();
        // Inside the caller's transaction the call is one savepoint; alone it is its own transaction.
        std::optional<TransactionGuard> own;
        std::optional<SavepointGuard> whole;
        if (connection.inTransaction())
            whole.emplace(connection);
        else
            own.emplace(connection);
        bool overLimit = false;
        for (Row* row : pending) {
            // Each row gets its own savepoint, so a refused row's statement is undone without
            // losing the rows written before it.
            SavepointGuard rowSavepoint(connection);
            try {
                writeRow(*row);
                rowSavepoint.release();
                applied.push_back(row);
            } catch (const LockTimeout&) {
                // Not a refusal of the row: another session held it too long, and the whole call is undone.
                throw;
            } catch (const Error& e) {
                // Sent and old values are captured here under upper-case names, before any handler
                // can change the row.
                rowSavepoint.rollback();
                ReconcileError error;
                error.message = e.message();
                error.kind = kindOf(row->status);
                for (size_t i = 0; i < fields_.size(); ++i) {
                    error.values.insert(fields_[i].name.toUpper(), row->values[i]);
                    error.oldValues.insert(fields_[i].name.toUpper(), row->original[i]);
                }
                refused.push_back({row->id, std::move(error)});
                // Example: maxErrors 0 stops at the first refusal, and maxErrors 2 stops at the
                // third. Rows after the break are not tried.
                if (maxErrors >= 0 && static_cast<int>(refused.size()) > maxErrors) {
                    overLimit = true;
                    break;
                }
            }
        }
        if (overLimit) {
            // Nothing of this call is kept; every change stays pending.
            applied.clear();
            if (own)
                own->rollback();
            else
                whole->rollback();
        } else if (own) {
            own->commit();
        } else {
            whole->release();
        }
    }

    // Rows are accepted in memory only after the database kept them.
    for (Row* row : applied)
        acceptApplied(*row);
    bool aborted = false;
    // Without a handler, refused rows stay pending and nothing is reported. After Abort, the
    // remaining refusals are not reported and stay pending.
    for (RowError& refusal : refused) {
        if (aborted || !onReconcileError)
            continue;
        const ReconcileAction action = onReconcileError(*this, refusal.error);
        // The handler may have dropped the row (or every row).
        Row* row = rowById(refusal.rowId);
        if (action == ReconcileAction::Cancel && row)
            undoChange(*row);
        else if (action == ReconcileAction::Abort)
            aborted = true;
    }
    // A handler may have closed the data set, so the view is rebuilt only while it is active,
    // keeping the current row.
    if (isActive()) {
        rebuildView(currentRowData(), cursor_);
        notifyChanged();
    }
    fire(afterApply);
    return static_cast<int>(refused.size());
}

} // namespace mirvo::db
