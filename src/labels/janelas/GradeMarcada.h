#pragma once

#include <QStringList>

class QTableWidget;
class QToolButton;
class QWidget;

namespace mirvo::labels {

// A flat tool bar button with its object name, caption and hint.
QToolButton* criaBotaoBarra(QWidget* parent, const char* objectName, const QString& texto,
                            const QString& dica = QString());

// A grid whose first column is a tick box (1 ticked, 0 not) and whose other columns are read-only.
QTableWidget* criaGradeMarcada(QWidget* parent, const char* objectName, const QStringList& titulos);
// Fills one row: the mark, then the texts.
void preencheLinhaMarcada(QTableWidget& grade, int linha, int marca, const QStringList& textos);

} // namespace mirvo::labels
