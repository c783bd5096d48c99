/*
 * Builds the tool bar buttons and tick-box grids of the label windows. criaGradeMarcada makes an
 * empty grid with one column per title. preencheLinhaMarcada fills a row the caller has already
 * added, with the mark in column 0 and the texts from column 1 on.
 */
#include "labels/janelas/GradeMarcada.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QToolButton>

namespace mirvo::labels {

QToolButton* criaBotaoBarra(QWidget* parent, const char* objectName, const QString& texto,
                            const QString& dica)
{
    auto* botao = new QToolButton(parent);
    botao->setObjectName(QString::fromLatin1(objectName));
    botao->setText(texto);
    botao->setToolTip(dica);
    botao->setAutoRaise(true);
    return botao;
}

QTableWidget* criaGradeMarcada(QWidget* parent, const char* objectName, const QStringList& titulos)
{
    // Starts with no rows; callers set the row count before filling rows.
    auto* grade = new QTableWidget(0, static_cast<int>(titulos.size()), parent);
    grade->setObjectName(QString::fromLatin1(objectName));
    grade->setHorizontalHeaderLabels(titulos);
    grade->verticalHeader()->hide();
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->horizontalHeader()->setStretchLastSection(true);
    return grade;
}

void preencheLinhaMarcada(QTableWidget& grade, int linha, int marca, const QStringList& textos)
{
    auto* marcaItem = new QTableWidgetItem;
    marcaItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // Only 1 ticks the box; any other value leaves it unticked.
    marcaItem->setCheckState(marca == 1 ? Qt::Checked : Qt::Unchecked);
    grade.setItem(linha, 0, marcaItem);
    for (int c = 0; c < textos.size(); ++c) {
        auto* item = new QTableWidgetItem(textos.at(c));
        // Without Qt::ItemIsEditable, the text cells cannot be edited.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grade.setItem(linha, c + 1, item);
    }
}

} // namespace mirvo::labels
