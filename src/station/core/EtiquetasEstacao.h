#pragma once

#include "labels/EtiquetaBranco.h"
#include "labels/LabelProgress.h"
#include "labels/PrinterPortMap.h"
#include "station/core/ColaboradoresGravacao.h"
#include "station/core/DialogosEtiquetas.h"

#include <QDate>
#include <QString>
#include <utility>
#include <vector>

namespace mirvo::labels {
class TImprimeEtqClass;
}

namespace mirvo::station {

class NucleoEstacao;

// The station's two printer-port lists as the window holds them.
struct PortasEstacao
{
    QString porta1;
    QString porta2;
    bool porta1Selecionada = false;
    bool porta2Selecionada = false;
};

// The label side of the station: keeps the label engine configured from the parameters and the port
// lists, checks the configured layout before every print, and runs the label commands and the print after
// a save. Messages go through the station's message window; the dialogs through `DialogosEtiquetas`.
class EtiquetasEstacao final : public ImpressaoGravacao
{
public:
    EtiquetasEstacao(NucleoEstacao& nucleo, labels::TImprimeEtqClass& engine,
                     const labels::PrinterPortMap& portas, DialogosEtiquetas& dialogos,
                     labels::EtiquetaBranco::Pause pausaBranco = {});
    EtiquetasEstacao(const EtiquetasEstacao&) = delete;
    EtiquetasEstacao& operator=(const EtiquetasEstacao&) = delete;

    // The window's gauge and its caption, shown while copies are written.
    void setProgresso(labels::ProgressGauge* gauge, labels::ProgressCaption* caption);

    // Parameters, slaughter date and ports into the engine (start-up, a port list changed, a second copy).
    void ConfiguraImpressaoEtiquetas(const PortasEstacao& portas, const QDate& dataAbate);
    // False, after its message, when no layout is configured or the layout is inactive.
    bool ValidaLayoutEtiqueta();

    // Whether a save prints its labels: no error flagged during the save, and the station is not a
    // traceability-point printer for a classification-first plant.
    bool ImprimeAposGravacaoPrevisto() const;
    // Where a save prints (above): the labels of the half just saved, on every destination,
    // QUANTIDADE_ETIQUETAS copies, read for its own slaughter day; the record is marked printed. An engine
    // error is shown and the save stays saved. False when the layout check stopped it.
    bool ImprimeGravacao(const EtiquetaGravada& etiqueta) override;

    // "&Última Etiqueta": one copy of the last half on a port the operator picks (with simultaneous printing)
    // or all, marked as a second copy.
    void UltimaEtiqueta();
    // "Segunda &Via": configures, then the second-copy dialog prints through SegundaVia.
    void SegundaViaClick(const PortasEstacao& portas, const QDate& dataAbate);
    // A second copy of a badge as stored: all copies, marked as a second copy. False when the layout check
    // stopped it.
    bool SegundaVia(const QString& pCodigo_Barra, const QString& pPorta, const QString& pBanda);
    // "Etiqueta em &Branco": the layout dialog, then ImprimeEtiquetaBranco.
    void EtiquetaBrancoClick(const PortasEstacao& portas);
    // Blank labels of `layout_impressao` on `porta`; errors reach the operator as an error box.
    void ImprimeEtiquetaBranco(int copiasDialogo);
    // "Carregar GRF": the classification layout under IN-list key 99, then the GRF window.
    void CarregarGRF();
    // The labels of the last half (vCracha, vBanda) as each configured port would receive them, one copy,
    // written to scratch files instead of the printers and with nothing of it kept in the database. Empty
    // when no half was identified yet; the engine's errors as it raises them.
    std::vector<std::pair<QString, QByteArray>> BytesUltimaEtiqueta();

    // The port and layout of the last blank-label dialog.
    const QString& porta() const { return porta_; }
    double layoutImpressao() const { return layout_impressao_; }

private:
    void imprime(const QString& cracha, bool ultima, int segundaVia, const QString& porta,
                 const QString& banda);

    NucleoEstacao& nucleo_;
    labels::TImprimeEtqClass& engine_;
    const labels::PrinterPortMap& portas_;
    DialogosEtiquetas& dialogos_;
    labels::EtiquetaBranco branco_;
    labels::ProgressGauge* gauge_ = nullptr;
    labels::ProgressCaption* caption_ = nullptr;
    QString porta_;
    double layout_impressao_ = 0;
};

} // namespace mirvo::station
