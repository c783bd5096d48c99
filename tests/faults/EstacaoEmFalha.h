#pragma once

#include "FluxoGravacaoPlanta.h"

#include "labels/ImprimeEtqClass.h"
#include "labels/PrinterPortMap.h"
#include "station/core/DialogosEtiquetas.h"
#include "station/core/EtiquetasEstacao.h"
#include "support/QtPrinters.h"

#include <QTemporaryDir>
#include <memory>

namespace mirvo::test::falhas {

// The label dialogs when nothing should ask: a question fails the test.
class SemDialogos final : public station::DialogosEtiquetas
{
public:
    std::optional<QString> escolhePortaUltimaEtiqueta(const QStringList& portas) override;
    station::EscolhaEtiquetaBranco
    escolheEtiquetaBranco(const station::PedidoEtiquetaBranco& pedido) override;
    void segundaVia(const station::PedidoSegundaVia& pedido,
                    const station::ImprimeSegundaVia& imprime) override;
    void carregaGrf() override;
};

// The save flow of the core with the real label engine after the commit, printing on port LPT1 of a port
// map the test points where it wants (a file of its own at first). Copies are written without pauses.
class EstacaoEmFalha : public gravacao::GravacaoTeste
{
protected:
    void SetUp() override;
    void TearDown() override;

    labels::PrinterPortMap& portas() { return portas_; }
    station::EtiquetasEstacao& etiquetas() { return *etiquetas_; }
    // LPT1 leads to the target; the engine is configured again with QUANTIDADE_ETIQUETAS copies.
    void apontaLpt1(const QString& alvo, int copias = 1);
    QString arquivo(const QString& nome) const { return pasta_.filePath(nome); }
    // The print columns of a record of today's sequence: "IMPRIMIU=…;SEGUNDA_VIA=…".
    QString impressao(int sequencia);
    // The texts the operator was shown, in order.
    QStringList textos() { return operador().texts(); }

private:
    QTemporaryDir pasta_;
    labels::PrinterPortMap portas_;
    SemDialogos dialogos_;
    std::unique_ptr<labels::TImprimeEtqClass> engine_;
    std::unique_ptr<station::EtiquetasEstacao> etiquetas_;
};

} // namespace mirvo::test::falhas
