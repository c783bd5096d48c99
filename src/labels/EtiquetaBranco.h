#pragma once

#include "labels/LabelProgress.h"
#include "labels/PrinterPortMap.h"

#include <QString>
#include <chrono>
#include <functional>

namespace mirvo::db {
class Connection;
}

namespace mirvo::labels {

// Blank labels: an export layout's lines printed on one port with its three parameters (CRACHA, DATA_ABATE,
// EMPRESA) left null, so every field of the carcass comes out empty. No pieces, no destinations, no
// registry marks; the layout's date of use is stamped. Template layouts are printed as export layouts too.
class EtiquetaBranco
{
public:
    using Pause = std::function<void(std::chrono::milliseconds)>;

    // `sqlCampos` reads the layout's fields (ORDEM_REGISTRO, TIPO, FORMATO, TAMANHO, CONTEUDO, NOME) for
    // :ID_LAYOUT_EXP. The pause before the first copy lets the printer wake up; tests record it.
    EtiquetaBranco(db::Connection& connection, const PrinterPortMap& ports, QString sqlCampos,
                   Pause pause = {});

    // Copies of 0 print one. Raises the port's, the database's or the missing parameter's error ("Atenção!
    // Parametro cracha, não localizado no Layoult 7"); the port is closed on every path.
    void imprime(double layout, int copias, const QString& porta, ProgressGauge* gauge,
                 ProgressCaption* caption);

    // The SELECT being built; empty between prints.
    const QString& TempSQL() const { return FTempSQL; }

private:
    db::Connection& connection_;
    const PrinterPortMap& ports_;
    QString sqlCampos_;
    Pause pause_;
    QString FTempSQL;
};

} // namespace mirvo::labels
