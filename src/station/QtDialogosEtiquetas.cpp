/*
 * Implements the station's label dialogs as modal windows over the station window. Each call
 * builds the matching label window on the stack, runs it with exec() and returns the operator's
 * answer, so each call blocks until that window closes. The connection and the port map are held
 * by reference and must outlive this object.
 */
#include "station/QtDialogosEtiquetas.h"

#include "labels/PortaImpressaoArquivo.h"
#include "labels/janelas/TF_ClassificacaoFinalLayout.h"
#include "labels/janelas/TF_ClassificacaoFinalPortasImpressoras.h"
#include "labels/janelas/TF_ClassificacaoFinalSegundaVia.h"
#include "labels/janelas/TF_ImpressaoGRF7.h"

namespace mirvo::station {

QtDialogosEtiquetas::QtDialogosEtiquetas(db::Connection& conexao, const labels::PrinterPortMap& portas,
                                         QWidget* janela)
    : conexao_(conexao), portas_(portas), janela_(janela)
{
}

std::optional<QString> QtDialogosEtiquetas::escolhePortaUltimaEtiqueta(const QStringList& portas)
{
    labels::TF_ClassificacaoFinalPortasImpressoras dialogo(portas, janela_);
    // Cancelling or closing the dialog yields no port; only acceptance returns the chosen one.
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialogo.portaEscolhida();
}

EscolhaEtiquetaBranco QtDialogosEtiquetas::escolheEtiquetaBranco(const PedidoEtiquetaBranco& pedido)
{
    labels::TF_ClassificacaoFinalLayout dialogo(conexao_, janela_);
    dialogo.setLayout(pedido.layout, pedido.descricao);
    for (const QString& porta : pedido.portas)
        dialogo.adicionaPorta(porta);
    const bool confirmado = dialogo.exec() == QDialog::Accepted;
    // The dialog's values are returned even after a cancel; `confirmado` tells the caller whether
    // to use them.
    return EscolhaEtiquetaBranco{confirmado, dialogo.layout(), dialogo.copias(), dialogo.porta()};
}

void QtDialogosEtiquetas::segundaVia(const PedidoSegundaVia& pedido, const ImprimeSegundaVia& imprime)
{
    labels::TF_ClassificacaoFinalSegundaVia dialogo(conexao_, pedido.dataAbate, imprime, janela_);
    dialogo.Form = QStringLiteral("F_ClassificacaoFinal");
    // The port list is shown only when the request names at least one port.
    if (!pedido.portas.isEmpty())
        dialogo.mostraPortas(pedido.portas);
    dialogo.exec();
}

void QtDialogosEtiquetas::carregaGrf()
{
    labels::TF_ImpressaoGRF7 janela(conexao_, portas_, labels::caminhoArquivoPortaImpressao(), janela_);
    janela.exec();
}

} // namespace mirvo::station
