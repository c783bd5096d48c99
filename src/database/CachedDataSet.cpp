/*
 * Keeps a data set's rows in memory, either read once from a statement on open or declared for an
 * in-memory set, and moves a cursor over the visible ones. rows_ owns every row in storage order,
 * view_ points at the rows that are not deleted and pass the filter, and cursor_ indexes view_.
 * rebuildView recomputes view_ and clamps the cursor after rows or the filter change. Navigation
 * calls checkBrowseMode first, so a pending edit is posted or cancelled before the cursor moves,
 * and then observers are notified and afterScroll fires.
 */
#include "database/CachedDataSet.h"

#include "database/Connection.h"
#include "database/Errors.h"

#include <algorithm>

namespace mirvo::db {

namespace {

// String and Unknown fields are compared as text by locate. Every other type is first converted to
// the field's type.
bool isText(FieldType type)
{
    return type == FieldType::String || type == FieldType::Unknown;
}

} // namespace

// The name is resolved against the data set's fields without case. The value comes from the values
// this view was built on, not from the data set's current row.
QVariant RecordView::value(const QString& fieldName) const
{
    const int index = dataSet_.fieldIndex(fieldName);
    if (index < 0)
        throw DatabaseError(QStringLiteral("Campo %1 não encontrado").arg(fieldName));
    return value(index);
}

CachedDataSet::CachedDataSet(Connection& connection, const QString& sql)
    : statement_(std::make_unique<SqlStatement>(connection, sql))
{
}

// close clears fields_ only when there is a statement, so an in-memory set keeps these fields
// across close and open.
CachedDataSet::CachedDataSet(std::vector<FieldDef> fields) : declaredFields_(std::move(fields))
{
    fields_ = declaredFields_;
}

CachedDataSet::~CachedDataSet()
{
    // Observers are notified from a copy, because a callback that calls removeObserver would
    // otherwise invalidate this loop. The same holds for every notify method below.
    const std::vector<DataSetObserver*> observers = observers_;
    for (DataSetObserver* observer : observers)
        observer->dataSetDestroyed();
}

// Closing first keeps rows read with the old text from surviving under the new text.
void CachedDataSet::setSql(const QString& sql)
{
    if (!statement_)
        throw DatabaseError(QStringLiteral("Conjunto de dados em memória não tem comando SQL"));
    close();
    statement_->setSql(sql);
}

QString CachedDataSet::sql() const
{
    return statement_ ? statement_->sql() : QString();
}

void CachedDataSet::setParameter(const QString& name, const QVariant& value)
{
    if (!statement_)
        throw DatabaseError(QStringLiteral("Parâmetro %1 não encontrado").arg(name));
    statement_->setParameter(name, value);
}

void CachedDataSet::setParameterType(const QString& name, FieldType type)
{
    if (!statement_)
        throw DatabaseError(QStringLiteral("Parâmetro %1 não encontrado").arg(name));
    statement_->setParameterType(name, type);
}

QVariant CachedDataSet::parameter(const QString& name) const
{
    return statement_ ? statement_->parameter(name) : QVariant();
}

// An active set returns without firing any event. Fields come from the statement's columns, marked
// for update and WHERE and not required. Each value passes through normalized, and original starts
// equal to values so the row is unmodified. If reading fails, the statement is closed and partial
// rows and fields are dropped before rethrowing. state_ is still Inactive at that point, so the
// set stays closed.
void CachedDataSet::open()
{
    if (isActive())
        return;
    fire(beforeOpen);
    if (statement_) {
        statement_->execute();
        try {
            fields_.clear();
            for (const Column& column : statement_->columns())
                fields_.push_back(FieldDef{column.name, column.type, 0, false,
                                           ProviderFlags(pfInUpdate | pfInWhere), false, column.engineName});
            while (statement_->next()) {
                auto row = newRow();
                row->values.resize(fields_.size());
                for (size_t i = 0; i < fields_.size(); ++i)
                    row->values[i] = normalized(static_cast<int>(i), statement_->value(static_cast<int>(i)));
                // original keeps the values as read; writeRow uses it to find the row for an
                // update or a delete.
                row->original = row->values;
                rows_.push_back(std::move(row));
            }
        } catch (...) {
            statement_->close();
            rows_.clear();
            fields_.clear();
            throw;
        }
        statement_->close();
    }
    // Only an empty view leaves eof set. afterScroll fires only when there is a row to scroll to.
    state_ = State::Browse;
    rebuildView(nullptr, 0);
    bof_ = true;
    eof_ = view_.empty();
    notifyChanged();
    fire(afterOpen);
    if (!isEmpty())
        fire(afterScroll);
}

// Pending changes are lost with rows_. fields_ is rebuilt on the next open only for a
// statement-backed set.
void CachedDataSet::close()
{
    if (!isActive())
        return;
    state_ = State::Inactive;
    rows_.clear();
    view_.clear();
    buffer_.clear();
    modified_ = false;
    cursor_ = 0;
    bof_ = eof_ = true;
    if (statement_)
        fields_.clear();
    notifyChanged();
}

// Unlike close, the set stays active. Deleted rows still waiting in rows_ are dropped as well, so
// applyUpdates finds nothing to write. Any edit buffer is discarded without being posted.
void CachedDataSet::emptyDataSet()
{
    checkActive();
    state_ = State::Browse;
    buffer_.clear();
    modified_ = false;
    rows_.clear();
    rebuildView(nullptr, 0);
    bof_ = eof_ = true;
    notifyChanged();
}

QStringList CachedDataSet::fieldNames() const
{
    QStringList names;
    for (const FieldDef& f : fields_)
        names << f.name;
    return names;
}

// The search is linear. When two names differ only in case, the first one wins.
int CachedDataSet::fieldIndex(const QString& name) const
{
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

Field CachedDataSet::fieldByName(const QString& name)
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw DatabaseError(QStringLiteral("Campo %1 não encontrado").arg(name));
    return Field(*this, index);
}

std::optional<Field> CachedDataSet::findField(const QString& name)
{
    const int index = fieldIndex(name);
    if (index < 0)
        return std::nullopt;
    return Field(*this, index);
}

// Without a current row (an empty view), the result is a null of the field's type. During edit or
// insert the value comes from the edit buffer.
QVariant CachedDataSet::value(const QString& fieldName) const
{
    const int index = fieldIndex(fieldName);
    if (index < 0)
        throw DatabaseError(QStringLiteral("Campo %1 não encontrado").arg(fieldName));
    const std::vector<QVariant>* values = currentValues();
    return values ? values->at(static_cast<size_t>(index))
                  : typedNull(fields_[static_cast<size_t>(index)].type);
}

void CachedDataSet::setProviderFlags(int fieldIndex, ProviderFlags flags)
{
    fields_.at(static_cast<size_t>(fieldIndex)).providerFlags = flags;
}

void CachedDataSet::setRequired(int fieldIndex, bool required)
{
    fields_.at(static_cast<size_t>(fieldIndex)).required = required;
}

void CachedDataSet::first()
{
    checkActive();
    checkBrowseMode();
    cursor_ = 0;
    bof_ = true;
    eof_ = view_.empty();
    notifyCurrent();
    fire(afterScroll);
}

// eof is set even when rows exist, so a following next returns at once. Example: with 3 visible
// rows, cursor_ becomes 2, eof is true and bof is false.
void CachedDataSet::last()
{
    checkActive();
    checkBrowseMode();
    cursor_ = view_.empty() ? 0 : recordCount() - 1;
    eof_ = true;
    bof_ = view_.empty();
    notifyCurrent();
    fire(afterScroll);
}

// On the last row, next does not move and fires no scroll event; it only sets eof. Example: with 3
// rows at cursor 2, 2 + 1 < 3 fails, so eof becomes true.
void CachedDataSet::next()
{
    checkActive();
    checkBrowseMode();
    if (eof_)
        return;
    bof_ = false;
    if (cursor_ + 1 < recordCount())
        setCursor(cursor_ + 1, true);
    else
        eof_ = true;
}

void CachedDataSet::prior()
{
    checkActive();
    checkBrowseMode();
    if (bof_)
        return;
    eof_ = false;
    if (cursor_ > 0 && !view_.empty())
        setCursor(cursor_ - 1, true);
    else
        bof_ = true;
}

// An out-of-range row, or the current one, is ignored without settling the edit. checkBrowseMode
// can rebuild view_ and shrink it, so the range is tested again afterwards.
void CachedDataSet::moveTo(int row)
{
    checkActive();
    if (row < 0 || row >= recordCount() || row == cursor_)
        return;
    checkBrowseMode();
    if (row >= recordCount()) // the posted edit left the filter
        return;
    bof_ = eof_ = false;
    setCursor(row, true);
}

// bof_ and eof_ are left to the callers.
void CachedDataSet::setCursor(int row, bool scrollEvent)
{
    cursor_ = row;
    notifyCurrent();
    if (scrollEvent)
        fire(afterScroll);
}

bool CachedDataSet::matches(const Row& row, const std::vector<int>& fields, const QVariantList& values,
                            LocateOptions options) const
{
    for (size_t k = 0; k < fields.size(); ++k) {
        const int index = fields[k];
        const FieldType type = fields_[static_cast<size_t>(index)].type;
        const QVariant& have = row.values[static_cast<size_t>(index)];
        const QVariant wanted = values[static_cast<qsizetype>(k)];
        if (!wanted.isValid() || wanted.isNull()) {
            if (!have.isNull())
                return false;
            continue;
        }
        if (have.isNull())
            return false;
        if (isText(type)) {
            const Qt::CaseSensitivity cs =
                options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            const QString text = have.toString();
            const QString key = wanted.toString();
            if (options.testFlag(loPartialKey) ? !text.startsWith(key, cs) : text.compare(key, cs) != 0)
                return false;
            continue;
        }
        const QVariant key = convertTo(wanted, type);
        if (key.isNull())
            return false;
        if (type == FieldType::Integer || type == FieldType::Float) {
            if (have.toDouble() != key.toDouble())
                return false;
        } else if (have != key) {
            return false;
        }
    }
    return true;
}

// Field names are split on ';', empty pieces are skipped and names are trimmed. Example: "CODIGO;
// NOME" needs a list of two values; a single non-list value counts as one and throws. The search
// starts at the first visible row, not at the cursor. Even when nothing matches, checkBrowseMode
// may already have posted the edit.
bool CachedDataSet::locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options)
{
    checkActive();
    checkBrowseMode();
    std::vector<int> fields;
    for (const QString& name : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int index = fieldIndex(name.trimmed());
        if (index < 0)
            throw DatabaseError(QStringLiteral("Campo %1 não encontrado").arg(name.trimmed()));
        fields.push_back(index);
    }
    QVariantList values;
    if (keyValues.typeId() == QMetaType::QVariantList)
        values = keyValues.toList();
    else
        values << keyValues;
    if (fields.empty() || static_cast<size_t>(values.size()) != fields.size())
        throw DatabaseError(
            QStringLiteral("Número de valores diferente do número de campos em %1").arg(keyFields));
    for (size_t i = 0; i < view_.size(); ++i) {
        if (matches(*view_[i], fields, values, options)) {
            bof_ = eof_ = false;
            setCursor(static_cast<int>(i), true);
            return true;
        }
    }
    return false;
}

// An inactive set only stores the predicate. An active one settles its edit, rebuilds the view and
// goes to the first row.
void CachedDataSet::setFilter(Filter filter)
{
    if (isActive())
        checkBrowseMode();
    filter_ = std::move(filter);
    if (!isActive())
        return;
    rebuildView(nullptr, 0);
    notifyChanged();
    first();
}

// Deleted rows are hidden whatever the filter says. The filter sees stored values, never the edit
// buffer.
bool CachedDataSet::rowVisible(const Row& row) const
{
    if (row.status == UpdateStatus::Deleted)
        return false;
    return !filter_ || filter_(RecordView(*this, row.values));
}

// The row keep stays current at its new position when it is still visible. Otherwise fallbackIndex
// is clamped to the view. Example: fallback 5 with 3 visible rows gives 2; an empty view gives 0.
void CachedDataSet::rebuildView(const Row* keep, int fallbackIndex)
{
    view_.clear();
    for (const auto& row : rows_)
        if (rowVisible(*row))
            view_.push_back(row.get());
    int index = -1;
    if (keep) {
        const auto it = std::find(view_.begin(), view_.end(), keep);
        if (it != view_.end())
            index = static_cast<int>(it - view_.begin());
    }
    if (index < 0)
        index = std::clamp(fallbackIndex, 0, std::max(0, recordCount() - 1));
    cursor_ = view_.empty() ? 0 : index;
}

// Ids start at 1 and only grow within a data set, so a stale id makes rowById return null rather
// than another row.
std::unique_ptr<CachedDataSet::Row> CachedDataSet::newRow()
{
    auto row = std::make_unique<Row>();
    row->id = ++nextRowId_;
    return row;
}

CachedDataSet::Row* CachedDataSet::rowById(quint64 id) const
{
    for (const auto& row : rows_)
        if (row->id == id)
            return row.get();
    return nullptr;
}

// The current row is captured before the erase; during an insert there is none. Example: erasing
// the current row at index 2 of 3 leaves 2 rows, and the fallback 2 clamps to 1.
void CachedDataSet::eraseRow(const Row* row)
{
    Row* current = state_ == State::Insert ? nullptr : currentRowData();
    const int index = cursor_;
    const auto it = std::find_if(rows_.begin(), rows_.end(),
                                 [row](const std::unique_ptr<Row>& r) { return r.get() == row; });
    if (it != rows_.end())
        rows_.erase(it);
    rebuildView(current == row ? nullptr : current, index);
}

// Relies on rebuildView keeping cursor_ inside view_ whenever the view is not empty.
CachedDataSet::Row* CachedDataSet::currentRowData() const
{
    if (!isActive() || view_.empty())
        return nullptr;
    return view_[static_cast<size_t>(cursor_)];
}

const std::vector<QVariant>* CachedDataSet::currentValues() const
{
    if (state_ == State::Edit || state_ == State::Insert)
        return &buffer_;
    const Row* row = currentRowData();
    return row ? &row->values : nullptr;
}

// An invalid position gives an invalid QVariant. Only in Edit does the cursor row show the buffer;
// an insert buffer is not in view_, so its values never appear here.
QVariant CachedDataSet::valueAt(int row, int fieldIndex) const
{
    if (row < 0 || row >= recordCount() || fieldIndex < 0 || fieldIndex >= this->fieldCount())
        return QVariant();
    if (state_ == State::Edit && row == cursor_)
        return buffer_[static_cast<size_t>(fieldIndex)];
    return view_[static_cast<size_t>(row)]->values[static_cast<size_t>(fieldIndex)];
}

// During an insert the row is not yet in rows_, so its status comes from the state.
CachedDataSet::UpdateStatus CachedDataSet::updateStatus() const
{
    if (state_ == State::Insert)
        return UpdateStatus::Inserted;
    const Row* row = currentRowData();
    return row ? row->status : UpdateStatus::Unmodified;
}

void CachedDataSet::checkActive() const
{
    if (!isActive())
        throw DatabaseError(
            QStringLiteral("Não é possível executar esta operação em um conjunto de dados fechado"));
}

void CachedDataSet::fire(const Event& event)
{
    if (event)
        event(*this);
}

// Duplicates are ignored, so each observer is notified once per event.
void CachedDataSet::addObserver(DataSetObserver* observer)
{
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void CachedDataSet::removeObserver(DataSetObserver* observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void CachedDataSet::notifyChanged()
{
    const std::vector<DataSetObserver*> observers = observers_;
    for (DataSetObserver* observer : observers)
        observer->dataSetChanged();
}

void CachedDataSet::notifyRow(int row)
{
    const std::vector<DataSetObserver*> observers = observers_;
    for (DataSetObserver* observer : observers)
        observer->rowChanged(row);
}

// Observers receive -1 when the view is empty.
void CachedDataSet::notifyCurrent()
{
    const std::vector<DataSetObserver*> observers = observers_;
    for (DataSetObserver* observer : observers)
        observer->currentRowChanged(currentRow());
}

} // namespace mirvo::db
