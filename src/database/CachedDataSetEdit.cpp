/*
 * Runs the editing cycle of a cached data set. Each `Field` accessor reaches its data set by field
 * index, and the data set keeps one edit buffer. `edit` copies the current row's values into
 * `buffer_`, while `insert` and `append` fill it with typed nulls and remember where the new row
 * goes. `storeValue` normalizes each value into the buffer and sets `modified_`. `post` writes the
 * buffer back into `rows_`, with an update status and a `changeOrder` taken from
 * `changeSequence_`, and `cancel` discards it. Deletes and undos work through the same status and
 * sequence.
 */
#include "database/CachedDataSet.h"

#include "database/Errors.h"

#include <algorithm>

namespace mirvo::db {

namespace {

// Two nulls are equal whatever their types, and a null never equals a non-null value, even an
// empty or zero one.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

bool sameValues(const std::vector<QVariant>& a, const std::vector<QVariant>& b)
{
    // The four-iterator form of `std::equal` treats vectors of different lengths as unequal
    // instead of reading past the shorter one.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameValue);
}

} // namespace

const FieldDef& Field::def() const
{
    return dataSet_->fieldDef(index_);
}

void Field::setProviderFlags(ProviderFlags flags)
{
    dataSet_->setProviderFlags(index_, flags);
}

void Field::setRequired(bool required)
{
    dataSet_->setRequired(index_, required);
}

QVariant Field::value() const
{
    const std::vector<QVariant>* values = dataSet_->currentValues();
    // When the data set has no current values, this returns a null of the field's own type rather
    // than an invalid variant.
    return values ? values->at(static_cast<size_t>(index_)) : typedNull(type());
}

void Field::setValue(const QVariant& value)
{
    dataSet_->storeValue(index_, value);
}

QVariant Field::oldValue() const
{
    // A row being inserted has no stored original, so its old value is a typed null.
    if (dataSet_->state() == CachedDataSet::State::Insert)
        return typedNull(type());
    const CachedDataSet::Row* row = dataSet_->currentRowData();
    return row ? row->original.at(static_cast<size_t>(index_)) : typedNull(type());
}

QString Field::asString() const
{
    const QVariant v = value();
    return v.isNull() ? QString() : convertTo(v, FieldType::String).toString();
}

// Only String and Unknown fields are trimmed, cut and emptied; other types return the converted
// value. For example, with `fixedChar` set and size 3, "abcd " loses its space and becomes "abc",
// and "   " becomes a null.
QVariant CachedDataSet::normalized(int fieldIndex, const QVariant& value) const
{
    const FieldDef& f = fields_.at(static_cast<size_t>(fieldIndex));
    const QVariant converted = convertTo(value, f.type);
    if (f.type != FieldType::String && f.type != FieldType::Unknown)
        return converted;
    if (converted.isNull())
        return typedNull(FieldType::String);
    QString text = converted.toString();
    if (f.fixedChar) {
        qsizetype end = text.size();
        while (end > 0 && text[end - 1] == QLatin1Char(' '))
            --end;
        text.truncate(end);
    }
    if (f.size > 0 && text.size() > f.size)
        text.truncate(f.size);
    // Like the suite's database, an empty text is no value.
    return text.isEmpty() ? typedNull(FieldType::String) : QVariant(text);
}

void CachedDataSet::checkEditing() const
{
    if (state_ != State::Edit && state_ != State::Insert)
        throw DatabaseError(QStringLiteral("Conjunto de dados não está em modo de edição ou inserção"));
}

void CachedDataSet::storeValue(int fieldIndex, const QVariant& value)
{
    checkEditing();
    // `at()` throws for a bad index; `edit` and `insert` size the buffer to one slot per field.
    buffer_.at(static_cast<size_t>(fieldIndex)) = normalized(fieldIndex, value);
    modified_ = true;
    // Only an edited row is announced here; while inserting, no row notification is sent.
    if (state_ == State::Edit)
        notifyRow(cursor_);
}

void CachedDataSet::edit()
{
    checkActive();
    if (state_ == State::Edit || state_ == State::Insert)
        return;
    // Editing an empty view becomes an insert.
    if (view_.empty()) {
        insert();
        return;
    }
    buffer_ = currentRowData()->values;
    // Clearing `modified_` lets `checkBrowseMode` cancel rather than post an edit in which nothing
    // was stored.
    modified_ = false;
    state_ = State::Edit;
    notifyRow(cursor_);
}

void CachedDataSet::insert()
{
    checkActive();
    // A pending edit is posted or cancelled first, so the current row read next is a stored one.
    checkBrowseMode();
    const Row* current = currentRowData();
    // The new row goes at the end by default, or at the position of the current row in `rows_`,
    // ahead of it.
    insertAt_ = rows_.size();
    if (current) {
        const auto it = std::find_if(rows_.begin(), rows_.end(),
                                     [current](const std::unique_ptr<Row>& r) { return r.get() == current; });
        insertAt_ = static_cast<size_t>(it - rows_.begin());
    }
    buffer_.clear();
    for (const FieldDef& f : fields_)
        buffer_.push_back(typedNull(f.type));
    modified_ = false;
    state_ = State::Insert;
    notifyCurrent();
    fire(afterScroll);
}

void CachedDataSet::append()
{
    checkActive();
    checkBrowseMode();
    insert();
    // `insert` picked the current row's position; `append` moves it to the end.
    insertAt_ = rows_.size();
}

// The first required field that is null throws. Because `normalized` turns empty text into null,
// an empty string fails too.
void CachedDataSet::checkRequiredFields() const
{
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].required && buffer_[i].isNull())
            throw DatabaseError(QStringLiteral("Campo '%1' deve ter um valor").arg(fields_[i].name));
}

void CachedDataSet::post()
{
    checkActive();
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    fire(beforePost);
    // A `beforePost` handler may have called `cancel`, so the state is checked again.
    if (state_ != State::Edit && state_ != State::Insert)
        return; // the handler cancelled the edit
    checkRequiredFields();
    Row* posted = nullptr;
    if (state_ == State::Edit) {
        posted = currentRowData();
        // Only a real change is written. The first change marks the row Modified and gives it a
        // change order; later changes keep that order, and an Inserted row stays Inserted.
        if (!sameValues(buffer_, posted->values)) {
            if (posted->status == UpdateStatus::Unmodified) {
                posted->status = UpdateStatus::Modified;
                posted->changeOrder = ++changeSequence_;
            }
            posted->values = buffer_;
        }
    } else {
        auto row = newRow();
        row->values = buffer_;
        for (const FieldDef& f : fields_)
            row->original.push_back(typedNull(f.type));
        row->status = UpdateStatus::Inserted;
        row->changeOrder = ++changeSequence_;
        posted = row.get();
        // `std::min` keeps the position within `rows_` if rows were removed after `insert`.
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(std::min(insertAt_, rows_.size())),
                     std::move(row));
    }
    state_ = State::Browse;
    buffer_.clear();
    modified_ = false;
    rebuildView(posted, cursor_);
    bof_ = eof_ = view_.empty();
    notifyChanged();
    fire(afterPost);
}

// Cancelling while browsing does nothing.
void CachedDataSet::cancel()
{
    if (state_ == State::Edit) {
        state_ = State::Browse;
        buffer_.clear();
        modified_ = false;
        notifyRow(cursor_);
    } else if (state_ == State::Insert) {
        state_ = State::Browse;
        buffer_.clear();
        modified_ = false;
        notifyChanged();
        fire(afterScroll);
    }
}

void CachedDataSet::checkBrowseMode()
{
    if (state_ != State::Edit && state_ != State::Insert)
        return;
    // Posting here can still throw for a missing required field.
    if (modified_)
        post();
    else
        cancel();
}

void CachedDataSet::deleteRecord()
{
    checkActive();
    // Deleting during an insert only drops the unsaved row.
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (view_.empty())
        throw DatabaseError(
            QStringLiteral("Não é possível executar esta operação em um conjunto de dados vazio"));
    fire(beforeDelete);
    Row* row = currentRowData();
    const int index = cursor_;
    // Whether the cursor was on the last row is taken before the row goes, and it sets `eof_`
    // afterwards.
    const bool wasLast = cursor_ == recordCount() - 1;
    state_ = State::Browse;
    buffer_.clear();
    modified_ = false;
    // A row inserted but never applied is erased outright; any other row is kept, marked Deleted
    // with a new change order.
    if (row->status == UpdateStatus::Inserted) {
        eraseRow(row);
    } else {
        row->status = UpdateStatus::Deleted;
        row->changeOrder = ++changeSequence_;
        rebuildView(nullptr, index);
    }
    bof_ = view_.empty();
    eof_ = view_.empty() || wasLast;
    notifyChanged();
    fire(afterDelete);
    fire(afterScroll);
}

int CachedDataSet::changeCount() const
{
    // Deleted rows count as changes too.
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const std::unique_ptr<Row>& r) {
        return r->status != UpdateStatus::Unmodified;
    }));
}

// Undoing an insert erases the row and returns before the rebuild below. A Modified or Deleted row
// gets its originals back, but its `changeOrder` is left unchanged.
void CachedDataSet::undoChange(Row& row)
{
    switch (row.status) {
    case UpdateStatus::Inserted:
        eraseRow(&row);
        return;
    case UpdateStatus::Modified:
    case UpdateStatus::Deleted:
        row.values = row.original;
        row.status = UpdateStatus::Unmodified;
        break;
    case UpdateStatus::Unmodified:
        break;
    }
    rebuildView(currentRowData(), cursor_);
}

// Once applied, a Deleted row is erased, and any other row's current values become its originals.
void CachedDataSet::acceptApplied(Row& row)
{
    if (row.status == UpdateStatus::Deleted) {
        eraseRow(&row);
        return;
    }
    row.original = row.values;
    row.status = UpdateStatus::Unmodified;
}

void CachedDataSet::cancelUpdates()
{
    checkActive();
    // Dropping any pending edit first means the buffer cannot carry values into restored rows.
    cancel();
    std::vector<Row*> changed;
    // Changed rows are collected first, because `undoChange` may erase rows from `rows_` while it
    // runs.
    for (const auto& row : rows_)
        if (row->status != UpdateStatus::Unmodified)
            changed.push_back(row.get());
    for (Row* row : changed)
        undoChange(*row);
    bof_ = eof_ = view_.empty();
    notifyChanged();
}

} // namespace mirvo::db
