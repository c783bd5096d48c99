#pragma once

#include "database/DataSetField.h"
#include "database/SqlStatement.h"

#include <QFlags>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mirvo::db {

class CachedDataSet;
class Connection;

// Something that shows a data set (a grid model) and follows its changes.
class DataSetObserver
{
public:
    virtual ~DataSetObserver() = default;
    // Rows, fields, filter or activity changed: everything shown may be different.
    virtual void dataSetChanged() = 0;
    // The values of one visible row changed (an edit in progress included).
    virtual void rowChanged(int row) = 0;
    virtual void currentRowChanged(int row) = 0;
    // The data set is being destroyed; the observer must forget it.
    virtual void dataSetDestroyed() = 0;
};

// Read access to one row, for filters.
class RecordView
{
public:
    RecordView(const CachedDataSet& dataSet, const std::vector<QVariant>& values)
        : dataSet_(dataSet), values_(values)
    {
    }
    // Raises "Campo NOME não encontrado" for an unknown field.
    QVariant value(const QString& fieldName) const;
    QVariant value(int fieldIndex) const { return values_.at(static_cast<size_t>(fieldIndex)); }

private:
    const CachedDataSet& dataSet_;
    const std::vector<QVariant>& values_;
};

enum class UpdateKind
{
    Modify,
    Insert,
    Delete,
};

// What happens to a refused row once its reconcile handler has seen it.
enum class ReconcileAction
{
    Skip,   // the change stays pending
    Cancel, // the change is undone in memory
    Abort,  // the change stays pending and no further refused row is reported
};

// A row the database refused while changes were applied.
struct ReconcileError
{
    QString message;
    UpdateKind kind = UpdateKind::Modify;
    QHash<QString, QVariant> values;    // upper-case field name -> value sent
    QHash<QString, QVariant> oldValues; // upper-case field name -> value as read
    QVariant value(const QString& fieldName) const { return values.value(fieldName.toUpper()); }
    QVariant oldValue(const QString& fieldName) const { return oldValues.value(fieldName.toUpper()); }
};

// One field of a data set's current row.
class Field
{
public:
    Field(CachedDataSet& dataSet, int index) : dataSet_(&dataSet), index_(index) {}

    int index() const { return index_; }
    const FieldDef& def() const;
    const QString& name() const { return def().name; }
    FieldType type() const { return def().type; }
    ProviderFlags providerFlags() const { return def().providerFlags; }
    void setProviderFlags(ProviderFlags flags);
    bool required() const { return def().required; }
    void setRequired(bool required);

    QVariant value() const;
    // Only in edit or insert state; the value is converted to the field's type.
    void setValue(const QVariant& value);
    void clear() { setValue(QVariant()); }
    // The value as read from the database (or as last applied); null for an inserted row.
    QVariant oldValue() const;
    bool isNull() const { return value().isNull(); }
    QString asString() const;
    double asFloat() const { return value().toDouble(); }
    qlonglong asInteger() const { return value().toLongLong(); }
    QDateTime asDateTime() const { return value().toDateTime(); }

private:
    CachedDataSet* dataSet_;
    int index_;
};

// Rows of a statement (or rows kept only in memory) with a current row, navigation, locate, filter and
// editing, and the statements that write the pending changes back to one table, identified by key or
// by every WHERE field with its old value.
class CachedDataSet
{
public:
    enum class State
    {
        Inactive,
        Browse,
        Edit,
        Insert,
    };
    using UpdateMode = db::UpdateMode;
    enum class UpdateStatus
    {
        Unmodified,
        Modified,
        Inserted,
        Deleted,
    };
    enum LocateOption : unsigned
    {
        loCaseInsensitive = 0x1,
        loPartialKey = 0x2, // a text field matches when it begins with the value
    };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    using Event = std::function<void(CachedDataSet&)>;
    using Filter = std::function<bool(const RecordView&)>;
    using ReconcileHandler = std::function<ReconcileAction(CachedDataSet&, const ReconcileError&)>;

    // Rows of a statement on the connection.
    explicit CachedDataSet(Connection& connection, const QString& sql = QString());
    // Rows kept only in memory, with fields declared here.
    explicit CachedDataSet(std::vector<FieldDef> fields);
    ~CachedDataSet();
    CachedDataSet(const CachedDataSet&) = delete;
    CachedDataSet& operator=(const CachedDataSet&) = delete;

    // Events. A before-event may throw (mirvo::SilentAbort or an Error) to refuse the operation.
    Event beforeOpen;
    Event afterOpen;
    Event afterScroll;
    Event beforePost;
    Event afterPost;
    Event beforeDelete;
    Event afterDelete;
    Event afterApply;
    ReconcileHandler onReconcileError;

    // The statement (null for a data set kept in memory).
    SqlStatement* statement() { return statement_.get(); }
    bool inMemory() const { return !statement_; }
    // A new text closes the data set and clears the parameters.
    void setSql(const QString& sql);
    QString sql() const;
    void setParameter(const QString& name, const QVariant& value);
    void setParameterType(const QString& name, FieldType type);
    QVariant parameter(const QString& name) const;

    // Where changes go.
    void setTableName(const QString& tableName) { tableName_ = tableName; }
    const QString& tableName() const { return tableName_; }
    void setUpdateMode(UpdateMode mode) { updateMode_ = mode; }
    UpdateMode updateMode() const { return updateMode_; }

    // Runs the statement and keeps its rows (a data set in memory opens empty). Nothing when active.
    void open();
    // Drops the rows and every pending change.
    void close();
    bool isActive() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    // Removes every row and every pending change.
    void emptyDataSet();

    int fieldCount() const { return static_cast<int>(fields_.size()); }
    const FieldDef& fieldDef(int index) const { return fields_.at(static_cast<size_t>(index)); }
    const std::vector<FieldDef>& fieldDefs() const { return fields_; }
    QStringList fieldNames() const;
    // -1 for an unknown field; names compared without case.
    int fieldIndex(const QString& name) const;
    // Raises "Campo NOME não encontrado" for an unknown field.
    Field fieldByName(const QString& name);
    std::optional<Field> findField(const QString& name);
    Field field(int index) { return Field(*this, index); }
    QVariant value(const QString& fieldName) const;
    void setValue(const QString& fieldName, const QVariant& value) { fieldByName(fieldName).setValue(value); }
    void setProviderFlags(int fieldIndex, ProviderFlags flags);
    void setRequired(int fieldIndex, bool required);

    // Navigation over the visible (filtered) rows. Leaving a row posts a modified edit, or cancels it.
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    int recordCount() const { return static_cast<int>(view_.size()); }
    bool isEmpty() const { return view_.empty(); }
    // 0-based position among the visible rows; -1 without rows.
    int currentRow() const { return view_.empty() ? -1 : cursor_; }
    void moveTo(int row);

    // Moves to the first visible row whose fields (names separated by ";") equal the values (one value,
    // or a list with one value per field). Returns false and stays put when there is none.
    bool locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options = {});

    // Only rows the predicate accepts are visible; an empty predicate shows every row. Goes to the first.
    void setFilter(Filter filter);
    bool filtered() const { return static_cast<bool>(filter_); }

    void edit();
    void insert();
    void append();
    // Runs before-post (which may refuse), checks required fields, keeps the row and runs after-post.
    void post();
    void cancel();
    void deleteRecord();
    // Posts a modified edit, cancels an unmodified one.
    void checkBrowseMode();
    bool modified() const { return modified_; }

    // Values of visible rows, for grids (the row being edited shows its edit).
    QVariant valueAt(int row, int fieldIndex) const;
    UpdateStatus updateStatus() const;

    // Pending changes.
    int changeCount() const;
    void cancelUpdates();
    // Writes the pending changes to the table in one transaction (or inside the caller's). A row that
    // matches nothing or that the engine refuses is reported to onReconcileError and stays pending.
    // maxErrors -1: no limit; otherwise more refused rows than maxErrors undo every write of this call.
    // Returns the number of refused rows. after-apply runs at the end of every call.
    int applyUpdates(int maxErrors);

    void addObserver(DataSetObserver* observer);
    void removeObserver(DataSetObserver* observer);

private:
    friend class Field;
    friend class RecordView;

    struct Row
    {
        std::vector<QVariant> values;
        std::vector<QVariant> original;
        UpdateStatus status = UpdateStatus::Unmodified;
        quint64 changeOrder = 0;
        quint64 id = 0;
    };
    struct RowError
    {
        quint64 rowId;
        ReconcileError error;
    };

    void checkActive() const;
    void checkEditing() const;
    Row* currentRowData() const;
    const std::vector<QVariant>* currentValues() const;
    QVariant normalized(int fieldIndex, const QVariant& value) const;
    void storeValue(int fieldIndex, const QVariant& value);
    bool rowVisible(const Row& row) const;
    void rebuildView(const Row* keep, int fallbackIndex);
    void setCursor(int row, bool scrollEvent);
    void checkRequiredFields() const;
    void fire(const Event& event);
    void notifyChanged();
    void notifyRow(int row);
    void notifyCurrent();
    bool matches(const Row& row, const std::vector<int>& fields, const QVariantList& values,
                 LocateOptions options) const;
    std::unique_ptr<Row> newRow();
    Row* rowById(quint64 id) const;
    void eraseRow(const Row* row);
    void acceptApplied(Row& row);
    void undoChange(Row& row);
    void writeRow(Row& row);

    std::unique_ptr<SqlStatement> statement_;
    std::vector<FieldDef> declaredFields_;
    std::vector<FieldDef> fields_;
    std::vector<std::unique_ptr<Row>> rows_; // storage order; deleted rows stay until applied
    std::vector<Row*> view_;                 // visible rows
    int cursor_ = 0;
    bool bof_ = true;
    bool eof_ = true;
    State state_ = State::Inactive;
    std::vector<QVariant> buffer_; // edit or insert buffer
    size_t insertAt_ = 0;          // storage position of the row being inserted
    bool modified_ = false;
    Filter filter_;
    QString tableName_;
    UpdateMode updateMode_ = UpdateMode::WhereKeyOnly;
    quint64 changeSequence_ = 0;
    quint64 nextRowId_ = 0;
    std::vector<DataSetObserver*> observers_;
};

// The update flags helpers of the base windows: every listed field gets exactly `flags` and stops being
// required (an unknown name raises "Campo NOME não encontrado").
void SetFlagField(CachedDataSet& dataSet, const QStringList& fields, ProviderFlags flags);
// Fields named like a key (exact letter case) become updated, compared and key; every other field
// leaves the WHERE clause and keeps its other flags.
void SetFlagKey(CachedDataSet& dataSet, const QStringList& keys);

} // namespace mirvo::db

Q_DECLARE_OPERATORS_FOR_FLAGS(mirvo::db::CachedDataSet::LocateOptions)
