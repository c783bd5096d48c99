/*
 * Builds the F1 key help dialog. It shows one read-only table row per entry of the station's
 * command table: the key name, the scanner code the operator types, and what the command does,
 * with a Close button below. The dialog's font is enlarged to 22 pixels so the whole dialog reads
 * from a distance.
 */
#include "station/AjudaTeclas.h"

#include "station/core/ComandosEstacao.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mirvo::station {

AjudaTeclas::AjudaTeclas(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AjudaTeclas"));
    setWindowTitle(QStringLiteral("Teclas e códigos da Classificação Final"));
    QFont grande = font();
    grande.setPixelSize(22);
    // Children inherit the dialog's font, so the table, its headers and the Close button all use
    // this size.
    setFont(grande);

    const std::vector<DefinicaoComando>& comandos = comandosEstacao();
    auto* tabela = new QTableWidget(static_cast<int>(comandos.size()), 3, this);
    tabela->setObjectName(QStringLiteral("tabelaTeclas"));
    tabela->setHorizontalHeaderLabels(
        {QStringLiteral("Tecla"), QStringLiteral("Código (X… Enter)"), QStringLiteral("O que faz")});
    tabela->verticalHeader()->hide();
    tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabela->setSelectionMode(QAbstractItemView::NoSelection);
    // With no editing, no selection and no focus, the table is display only and leaves the
    // keyboard to the Close button.
    tabela->setFocusPolicy(Qt::NoFocus);
    for (int linha = 0; linha < static_cast<int>(comandos.size()); ++linha) {
        const DefinicaoComando& c = comandos[static_cast<size_t>(linha)];
        tabela->setItem(linha, 0, new QTableWidgetItem(c.nomeTecla));
        tabela->setItem(
            linha, 1, new QTableWidgetItem(c.codigo.isEmpty() ? QString() : QStringLiteral("X") + c.codigo));
        tabela->setItem(linha, 2, new QTableWidgetItem(c.descricao));
    }
    tabela->resizeColumnsToContents();
    tabela->resizeRowsToContents();
    // The columns first size to their contents, then the description column takes the remaining
    // width.
    tabela->horizontalHeader()->setStretchLastSection(true);

    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabela);
    layout->addWidget(botoes);
    resize(900, 720);
}

} // namespace mirvo::station
