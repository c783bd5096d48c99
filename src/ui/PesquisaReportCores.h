#pragma once

#include <QIdentityProxyModel>
#include <QString>

namespace mirvo::ui {

// Rows of the multi-selection search in red when their active field is not "1" (while the active
// panel is in use).
class PesquisaReportCores : public QIdentityProxyModel
{
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // -1: no active column, every row black.
    void setColunaAtivo(int column);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    int colunaAtivo_ = -1;
};

} // namespace mirvo::ui
