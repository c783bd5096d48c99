#pragma once

#include "database/SqlStatement.h"
#include "labels/LabelProgress.h"
#include "labels/PrinterPortMap.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

namespace mirvo::db {
class Connection;
}

namespace mirvo::labels {

// One parameter of a template layout's data query.
struct TParametrosEtiqueta
{
    QString nome;
    QVariant valor;
    db::FieldType tipoDados = db::FieldType::Unknown;
};
using PParametrosEtiqueta = TParametrosEtiqueta*;

// The parameters handed to a template layout, in the caller's order. The list owns its records.
class TParametrosEtiquetaList
{
public:
    TParametrosEtiquetaList() = default;
    TParametrosEtiquetaList(const TParametrosEtiquetaList&) = delete;
    TParametrosEtiquetaList& operator=(const TParametrosEtiquetaList&) = delete;

    int Add(std::unique_ptr<TParametrosEtiqueta> parametro);
    PParametrosEtiqueta Get(int posicao) const;
    // The first record whose name matches without letter case; null when none does.
    PParametrosEtiqueta GetParam(const QString& nome) const;
    int Count() const { return static_cast<int>(itens_.size()); }

    PParametrosEtiqueta Items(int posicao) const { return Get(posicao); }
    PParametrosEtiqueta Params(const QString& nome) const { return GetParam(nome); }

private:
    friend bool ImprimirLayoutZPL(db::Connection& connection, const PrinterPortMap& ports,
                                  ProgressGauge* gauge, const db::SqlStatement& consulta,
                                  const QString& porta, const QString& sqlAlternativo, double layout);

    bool ImprimirLayout(db::Connection& connection, const PrinterPortMap& ports, const QString& porta,
                        const QString& sqlAlternativo, ProgressGauge* gauge, double layout) const;

    std::vector<std::unique_ptr<TParametrosEtiqueta>> itens_;
};

// Prints a template layout (NOVO_LAYOUT = 1): the template of this workstation's printer resolution, filled
// with each row of the layout's data SQL (or sqlAlternativo when given), one label per row on the port. The
// values bound are those of the caller's query parameters; the query itself is not run. True when every
// row was sent. The layout's date of use is stamped once the data SQL was prepared, also after an error.
bool ImprimirLayoutZPL(db::Connection& connection, const PrinterPortMap& ports, ProgressGauge* gauge,
                       const db::SqlStatement& consulta, const QString& porta, const QString& sqlAlternativo,
                       double layout);

// Stamps the layout's date of last use (MIRVO_VEN.pkg_layout_exp.setar_data_utilizacao). No commit.
void RegistraUtilizacaoLayout(db::Connection& connection, double layout);

// Fills a template with one row: for each column in order, "<<NAME>>" (found with exact case, replaced in
// any case) by the value's text and "<<UNICODE NAME>>" by the value decoded from UTF-16LE hexadecimal.
// Each entry is a column name and the text of its value.
QString PreencheModeloZPL(const QString& modelo, const std::vector<std::pair<QString, QString>>& colunas);

// The workstation name the printer-resolution row is keyed by: the rule of NomeEstacao, but the terminal
// client's name is read through a 16-character buffer and "?" or "ÿ" in it are accepted.
QString NomeEstacaoResolucao();

} // namespace mirvo::labels
