#pragma once

#include "database/CachedDataSet.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>
#include <vector>

class QAbstractItemView;

namespace mirvo::ui {

// A cached data set shown in a grid: chosen fields as columns with their titles, and the grid's current
// row and the data set's current row kept together.
class DataSetTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString fieldName;
        QString title;
    };

    // No columns: every field, titled by its name.
    explicit DataSetTableModel(db::CachedDataSet& dataSet, std::vector<Column> columns = {},
                               QObject* parent = nullptr);
    ~DataSetTableModel() override;

    db::CachedDataSet* dataSet() const { return dataSet_; }
    QString fieldName(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Keeps the view's current row and the data set's current row together (call after setModel).
    void followSelection(QAbstractItemView* view);

    // The text a field's value is shown with.
    static QString displayText(const QVariant& value, db::FieldType type);

public Q_SLOTS:
    // Moves the data set (a grid's selection moved).
    void setCurrentRow(int row);

Q_SIGNALS:
    // The data set's current row moved.
    void currentRowChanged(int row);
    // The data set refused to leave its row (an edit it could not post); it stays where it was.
    void moveRefused(const QString& message);

private:
    // Receives the data set's notifications.
    class Link : public db::DataSetObserver
    {
    public:
        explicit Link(DataSetTableModel& model) : model_(model) {}
        void dataSetChanged() override { model_.reload(); }
        void rowChanged(int row) override { model_.refreshRow(row); }
        void currentRowChanged(int row) override { model_.followDataSet(row); }
        void dataSetDestroyed() override { model_.forgetDataSet(); }

    private:
        DataSetTableModel& model_;
    };

    void reload();
    void refreshRow(int row);
    void followDataSet(int row);
    void forgetDataSet();
    void resolveColumns();
    void selectInView();

    db::CachedDataSet* dataSet_;
    Link link_;
    std::vector<Column> requested_;
    std::vector<Column> columns_;
    std::vector<int> fields_; // field index per column (-1 while the data set has no such field)
    QPointer<QAbstractItemView> view_;
    bool syncing_ = false;
};

} // namespace mirvo::ui
