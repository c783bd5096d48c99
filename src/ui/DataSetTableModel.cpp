/*
 * Presents a cached data set as a Qt table model. Columns are resolved to field indexes at each
 * reset, and cells are read straight from the data set. An inner observer turns the data set's
 * notifications into resets, row repaints and current-row moves. A view attached with
 * followSelection and the data set move each other's current row, and syncing_ stops each move
 * from echoing back.
 */
#include "ui/DataSetTableModel.h"

#include "database/Errors.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLocale>

namespace mirvo::ui {

DataSetTableModel::DataSetTableModel(db::CachedDataSet& dataSet, std::vector<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), dataSet_(&dataSet), link_(*this), requested_(std::move(columns))
{
    resolveColumns();
    dataSet_->addObserver(&link_);
}

DataSetTableModel::~DataSetTableModel()
{
    if (dataSet_)
        dataSet_->removeObserver(&link_);
}

void DataSetTableModel::resolveColumns()
{
    // The columns are rebuilt from the requested list each time, so a reopened data set gets fresh
    // indexes. A name the data set lacks maps to -1 and shows empty cells.
    columns_ = requested_;
    if (columns_.empty() && dataSet_)
        for (const db::FieldDef& f : dataSet_->fieldDefs())
            columns_.push_back({f.name, f.name});
    fields_.clear();
    for (const Column& c : columns_)
        fields_.push_back(dataSet_ ? dataSet_->fieldIndex(c.fieldName) : -1);
}

QString DataSetTableModel::fieldName(int column) const
{
    return column >= 0 && static_cast<size_t>(column) < columns_.size()
               ? columns_[static_cast<size_t>(column)].fieldName
               : QString();
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !dataSet_ || !dataSet_->isActive())
        return 0;
    return dataSet_->recordCount();
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !dataSet_ || index.column() >= columnCount())
        return QVariant();
    const int field = fields_[static_cast<size_t>(index.column())];
    if (field < 0)
        return QVariant();
    const db::FieldType type = dataSet_->fieldDef(field).type;
    switch (role) {
    case Qt::DisplayRole:
        // Display gives the formatted text and Edit gives the raw value.
        return displayText(dataSet_->valueAt(index.row(), field), type);
    case Qt::EditRole:
        return dataSet_->valueAt(index.row(), field);
    case Qt::TextAlignmentRole:
        return type == db::FieldType::Integer || type == db::FieldType::Float
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return columns_[static_cast<size_t>(section)].title;
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString DataSetTableModel::displayText(const QVariant& value, db::FieldType type)
{
    if (value.isNull())
        return QString();
    switch (type) {
    case db::FieldType::Integer:
        return QString::number(value.toLongLong());
    case db::FieldType::Float: {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        // Up to 15 significant digits are shown, with no grouping and the locale's decimal mark,
        // so 1234.5 shows as 1234.5 or 1234,5.
        return locale.toString(value.toDouble(), 'g', 15);
    }
    case db::FieldType::DateTime: {
        const QDateTime d = value.toDateTime();
        // A value at exactly midnight shows only the date, so a real event at 00:00:00 also loses
        // its time.
        return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd/MM/yyyy"))
                                       : d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    default:
        return value.toString();
    }
}

void DataSetTableModel::followSelection(QAbstractItemView* view)
{
    view_ = view;
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Only a valid current index moves the data set, so clearing the selection leaves
                // it on its row.
                if (current.isValid())
                    setCurrentRow(current.row());
            });
    selectInView();
}

void DataSetTableModel::setCurrentRow(int row)
{
    if (!dataSet_ || syncing_ || !dataSet_->isActive())
        return;
    // During the move, the data set's own current-row notification reaches selectInView, and the
    // flag makes it skip moving the view again.
    syncing_ = true;
    try {
        dataSet_->moveTo(row);
    } catch (const Error& e) {
        // The flag is cleared first so that selectInView can put the view back on the row the data
        // set kept.
        syncing_ = false;
        selectInView();
        Q_EMIT moveRefused(e.message());
        return;
    }
    syncing_ = false;
}

void DataSetTableModel::selectInView()
{
    if (!view_ || syncing_ || !dataSet_ || dataSet_->currentRow() < 0 || columns_.empty())
        return;
    const QModelIndex current = view_->currentIndex();
    // The view's column is kept, so a row move does not jump the cursor to the first column.
    const int column = current.isValid() ? current.column() : 0;
    // The flag stops the view's currentRowChanged from calling setCurrentRow back.
    syncing_ = true;
    view_->setCurrentIndex(index(dataSet_->currentRow(), column));
    syncing_ = false;
}

void DataSetTableModel::reload()
{
    beginResetModel();
    resolveColumns();
    endResetModel();
    // A reset clears the view's current index, so the view is put back on the data set's row.
    selectInView();
}

void DataSetTableModel::refreshRow(int row)
{
    // Rows out of range, or a model with no columns, would give invalid indexes, so nothing is
    // emitted.
    if (row < 0 || row >= rowCount() || columns_.empty())
        return;
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DataSetTableModel::followDataSet(int row)
{
    selectInView();
    Q_EMIT currentRowChanged(row);
}

void DataSetTableModel::forgetDataSet()
{
    beginResetModel();
    // The pointer is cleared inside the reset, so views see zero rows and the destructor has no
    // observer to remove.
    dataSet_ = nullptr;
    resolveColumns();
    endResetModel();
}

} // namespace mirvo::ui
