/*
 * Declares the DialogosEtiquetas implementation that opens the real label windows over a given
 * parent widget. It keeps the connection and the printer port map by reference, so both must
 * outlive it.
 */
#pragma once

#include "labels/PrinterPortMap.h"
#include "station/core/DialogosEtiquetas.h"

class QWidget;

namespace mirvo::db {
class Connection;
}

namespace mirvo::station {

// The label dialogs as real windows over the station window.
class QtDialogosEtiquetas final : public DialogosEtiquetas
{
public:
    QtDialogosEtiquetas(db::Connection& conexao, const labels::PrinterPortMap& portas, QWidget* janela);

    std::optional<QString> escolhePortaUltimaEtiqueta(const QStringList& portas) override;
    EscolhaEtiquetaBranco escolheEtiquetaBranco(const PedidoEtiquetaBranco& pedido) override;
    void segundaVia(const PedidoSegundaVia& pedido, const ImprimeSegundaVia& imprime) override;
    void carregaGrf() override;

private:
    db::Connection& conexao_;
    const labels::PrinterPortMap& portas_;
    // Parent of every dialog this class opens.
    QWidget* janela_;
};

} // namespace mirvo::station
