#pragma once

#include "database/SqlStatement.h"
#include "labels/LabelProgress.h"

#include <QString>
#include <vector>

namespace mirvo::labels {

class ExportLayoutWriter;

// The SELECT that formats an export layout's fields over the rows of a source SELECT: one column per field,
// padded and formatted by the database, aliased X<record order>. Each column keeps the layout record it
// belongs to, so the rows can be written back as one line per record.
class LayoutSelect
{
public:
    // Appends the field of the current row of the fields statement (ORDEM_REGISTRO, TIPO, FORMATO, TAMANHO,
    // CONTEUDO, NOME) over the source SELECT's columns. A field whose column has a type labels cannot show
    // is left out. Raises for a column the source lacks and for a width or record order that is not a
    // whole number.
    void MontaCampoSQL(const db::SqlStatement& campos, const std::vector<db::Column>& fonte);

    // The SELECT built so far (FTempSQL); empty before the first field.
    const QString& sql() const { return FTempSQL; }
    bool isEmpty() const { return FTempSQL.isEmpty(); }
    void clear();

    // The printing SELECT over a source SELECT; a layout without fields prints one empty line per row.
    QString selectImpressao(const QString& selectFonte) const;
    // The record of each column of the printing SELECT, in column order.
    std::vector<QString> gruposImpressao() const;

private:
    QString FTempSQL;
    std::vector<QString> grupos_;
};

// The text of every row of an executed printing SELECT.
std::vector<std::vector<QString>> leLinhasImpressao(db::SqlStatement& select);

// Writes one copy of the label lines: for each row, one line per layout record, trimmed, each followed by
// CR LF; between rows of a layout with several records an empty line. The gauge advances once per row.
void EscreveCopiaEtiquetas(const std::vector<std::vector<QString>>& linhas,
                           const std::vector<QString>& grupos, ExportLayoutWriter& writer,
                           ProgressGauge* gauge);

} // namespace mirvo::labels
