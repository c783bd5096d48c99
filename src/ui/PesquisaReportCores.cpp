/*
 * Passes every role of the source model through unchanged except the text colour, which it works
 * out for each row from the value shown in the active column. Changing that column resets the
 * whole model, so the views repaint every row.
 */
#include "ui/PesquisaReportCores.h"

#include <QBrush>

namespace mirvo::ui {

void PesquisaReportCores::setColunaAtivo(int column)
{
    beginResetModel();
    colunaAtivo_ = column;
    endResetModel();
}

QVariant PesquisaReportCores::data(const QModelIndex& index, int role) const
{
    if (role == Qt::ForegroundRole && index.isValid()) {
        if (colunaAtivo_ < 0)
            return QBrush(Qt::black);
        // The active value is read from the same row in the active column. Only the exact text "1"
        // counts as active; any other text, including an empty one, paints the row red.
        const QString ativo =
            QIdentityProxyModel::data(this->index(index.row(), colunaAtivo_), Qt::DisplayRole).toString();
        return QBrush(ativo == QStringLiteral("1") ? Qt::black : Qt::red);
    }
    return QIdentityProxyModel::data(index, role);
}

} // namespace mirvo::ui
