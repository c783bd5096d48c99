// The label side of the station window: the engine and its commands, the gauge that shows their progress,
// the toolbar buttons and the port lists handed to the core, and the print the save flow asks for.
#include "station/TF_ClassificacaoFinal.h"

#include "station/PreviaEtiquetasDialog.h"

#include "labels/ImprimeEtqClass.h"
#include "station/QtDialogosEtiquetas.h"
#include "station/core/EtiquetasEstacao.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

namespace mirvo::station {

namespace {

// The window's gauge; repainted at once, since printing holds the event loop.
class GaugeJanela final : public labels::ProgressGauge
{
public:
    explicit GaugeJanela(QProgressBar& barra) : barra_(barra) {}
    void setVisible(bool visible) override
    {
        barra_.setVisible(visible);
        barra_.repaint();
    }
    void setMaximum(int maximum) override { barra_.setMaximum(maximum); }
    void setPosition(int position) override
    {
        // The bar is clamped to its maximum, but position_ keeps the value as given, so position()
        // can be ahead of the bar: with maximum 10, setPosition(12) shows 10 and position()
        // returns 12.
        barra_.setValue(qMin(position, barra_.maximum()));
        position_ = position;
        barra_.repaint();
    }
    // Reports the stored position_, not barra_.value(), so callers read back exactly what they
    // last set.
    int position() const override { return position_; }

private:
    QProgressBar& barra_;
    int position_ = 0;
};

// Only the caption's visibility is driven; its text is left to the form.
class LegendaJanela final : public labels::ProgressCaption
{
public:
    explicit LegendaJanela(QLabel& legenda) : legenda_(legenda) {}
    void setVisible(bool visible) override
    {
        legenda_.setVisible(visible);
        legenda_.repaint();
    }

private:
    QLabel& legenda_;
};

} // namespace

void TF_ClassificacaoFinal::CriaImpressaoEtiquetas()
{
    // The old commands were built on the engine, gauge and caption that the next lines replace, so
    // they are dropped first rather than left pointing at freed objects.
    etiquetas_.reset();
    vImpressaoEtq = std::make_unique<labels::TImprimeEtqClass>(dados_.DBXConnection, portasImpressora_);
    gaugeEtiquetas_ = std::make_unique<GaugeJanela>(*ui_.Gauge1);
    legendaEtiquetas_ = std::make_unique<LegendaJanela>(*ui_.lblEtiquetas);
    criaComandosEtiquetas();
}

void TF_ClassificacaoFinal::criaComandosEtiquetas()
{
    // Own dialogs are made only when none were handed in through usaDialogosEtiquetas; a set
    // handed in keeps precedence on every later rebuild.
    if (!dialogosEtiquetas_) {
        dialogosProprios_ =
            std::make_unique<QtDialogosEtiquetas>(dados_.DBXConnection, portasImpressora_, this);
        dialogosEtiquetas_ = dialogosProprios_.get();
    }
    etiquetas_ =
        std::make_unique<EtiquetasEstacao>(*nucleo_, *vImpressaoEtq, portasImpressora_, *dialogosEtiquetas_);
    // The commands get raw pointers to the gauge and caption the window owns; both are replaced
    // only in CriaImpressaoEtiquetas, after etiquetas_ has been reset.
    etiquetas_->setProgresso(gaugeEtiquetas_.get(), legendaEtiquetas_.get());
    ligaEtiquetas();
}

void TF_ClassificacaoFinal::usaDialogosEtiquetas(DialogosEtiquetas& dialogos)
{
    // Stored even when no engine exists yet; the next CriaImpressaoEtiquetas then builds the
    // commands on these dialogs instead of creating its own.
    dialogosEtiquetas_ = &dialogos;
    // The engine keeps its configuration; only the commands take the new dialogs.
    if (vImpressaoEtq)
        criaComandosEtiquetas();
}

void TF_ClassificacaoFinal::ligaEtiquetas()
{
    // Each action checks etiquetas_ when it runs, because FormClose resets it while the window
    // object lives on.
    UltimaEtiqueta = [this] {
        if (etiquetas_)
            etiquetas_->UltimaEtiqueta();
    };
    EtiquetaEmBranco = [this] {
        if (etiquetas_)
            etiquetas_->EtiquetaBrancoClick(portasEstacao());
    };
    SegundaVia = [this] {
        if (etiquetas_)
            etiquetas_->SegundaViaClick(portasEstacao(), DataAbateSelecionada());
    };
    // This runs on every rebuild of the commands; the "ligado" property lets each button be
    // connected once, so one click never opens two previews or loads twice.
    if (!ui_.b_PreviaEtiquetas->property("ligado").toBool()) {
        ui_.b_PreviaEtiquetas->setProperty("ligado", true);
        connect(ui_.b_PreviaEtiquetas, &QToolButton::clicked, this, [this] { MostraPreviaEtiquetas(); });
    }
    if (!ui_.B_CarregarGRF->property("ligado").toBool()) {
        ui_.B_CarregarGRF->setProperty("ligado", true);
        connect(ui_.B_CarregarGRF, &QToolButton::clicked, this, [this] {
            if (!etiquetas_)
                return;
            try {
                etiquetas_->CarregarGRF();
            } catch (const Error& e) {
                ExibeMensagem(e.message(), 12);
            }
        });
    }
}

PortasEstacao TF_ClassificacaoFinal::portasEstacao() const
{
    // A port counts as chosen only when its combo has a current entry; an index of -1 means none,
    // whatever text is shown.
    return PortasEstacao{ui_.cmbPorta1->currentText(), ui_.cmbPorta2->currentText(),
                         ui_.cmbPorta1->currentIndex() >= 0, ui_.cmbPorta2->currentIndex() >= 0};
}

void TF_ClassificacaoFinal::ConfiguraImpressaoEtiquetas()
{
    if (etiquetas_)
        etiquetas_->ConfiguraImpressaoEtiquetas(portasEstacao(), DataAbateSelecionada());
}

bool TF_ClassificacaoFinal::ImprimeEtiquetasGravacao(const EtiquetaGravada& etiqueta)
{
    // Unlike the toolbar actions, which skip silently, a save without an engine throws, so the
    // save flow sees the failure.
    if (!etiquetas_)
        throw Error(QStringLiteral("Impressão de etiquetas não iniciada."));
    return etiquetas_->ImprimeGravacao(etiqueta);
}

void TF_ClassificacaoFinal::MostraPreviaEtiquetas()
{
    if (!etiquetas_)
        return;
    std::vector<std::pair<QString, QByteArray>> portas;
    try {
        portas = etiquetas_->BytesUltimaEtiqueta();
    } catch (const Error& e) {
        ExibeMensagem(e.message(), 12);
        return;
    }
    // An empty result means nothing was read at this station yet, told apart from a read error
    // caught above.
    if (portas.empty()) {
        ExibeMensagem(QStringLiteral("Nenhuma carcaça lida nesta estação para mostrar as etiquetas."), 12);
        return;
    }
    // Owned by the window; closing deletes it.
    auto* previa = new PreviaEtiquetasDialog(portas, this);
    previa->setAttribute(Qt::WA_DeleteOnClose);
    // show() is non-modal, so the station keeps taking badges while the preview stays open.
    previa->show();
}

} // namespace mirvo::station
