// The panels around the classification: lots summary, last sequence, classified carcasses, quality
// occurrences.
#include "station/TF_ClassificacaoFinal.h"

#include "host/SharedRoutines.h"
#include "labels/ImprimeEtqClass.h"
#include "station/core/GravacaoClassificacao.h"
#include "ui/ForcaPrimeiroPlano.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace mirvo::station {

namespace {

void setTextColor(QWidget* widget, const QColor& color)
{
    // Both roles are set so that labels (WindowText) and buttons (ButtonText) follow the same
    // colour.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

void setBackground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // Without auto-fill, the Window colour of the palette is not painted behind the widget.
    widget->setAutoFillBackground(true);
}

// A button on a tool bar shows or hides through its action (the tool bar overrides the button's own).
void setToolButtonVisible(QToolBar* bar, QToolButton* button, bool visible)
{
    for (QAction* action : bar->actions())
        if (bar->widgetForAction(action) == button)
            action->setVisible(visible);
}

} // namespace

void TF_ClassificacaoFinal::AtualizaPaineisClassificados()
{
    // The refresh lives in the save's post-save step, so the panels show what the save left.
    gravacao_->posGravacao().AtualizaPaineisClassificados();
}

void TF_ClassificacaoFinal::ConfiguraPaineisLaterais()
{
    const bool lista = nucleo_->parametros.listaClassificados();
    const bool ocorrencias = nucleo_->parametros.apontaOcorrencias();
    ui_.pnlUltimosRegistrosClassificados->setVisible(lista);
    ui_.pnlOcorrenciasQualidades->setVisible(ocorrencias);
    // The right-hand column is hidden only when both the list and the occurrence panel are off.
    ui_.pnlDireito->setVisible(lista || ocorrencias);
    // The reversal button is shown only together with the list of classified carcasses.
    setToolButtonVisible(ToolBar1, ui_.bEstorno, lista);
    if (!ocorrencias)
        return;
    // Reconfiguring always leaves deletion mode. The core's band is then seeded from the combo's
    // current text.
    ativaDesativaModoExclusaoOcorrencia(false);
    nucleo_->estado.banda = ui_.cmbBanda->currentText();
    // Close then open reloads the occurrence choices.
    dados_.cds_Ocorrencia.close();
    dados_.cds_Ocorrencia.open();
    // The occurrence grid is reopened only while a record is loaded.
    if (dados_.cds_Registro.isActive() && !dados_.cds_Registro.isEmpty()) {
        dados_.cds_OcorrenciaQualidade.close();
        dados_.cds_OcorrenciaQualidade.open();
    }
}

void TF_ClassificacaoFinal::ativaDesativaModoExclusaoOcorrencia(bool ativa)
{
    // The application's button colour is the normal look that deletion mode replaces with red.
    const QColor face = QApplication::palette().color(QPalette::Button);
    for (QWidget* panel : {ui_.pnlOcorrenciasQualidades, ui_.pnlOcorrenciasQualidadesTopo,
                           ui_.pnlOcorrenciasQualidadesLateral})
        setBackground(panel, ativa ? QColor(Qt::red) : face);
    setTextColor(ui_.btnAdicionarOcorrencia, ativa ? QColor(Qt::white) : QColor(0, 0, 128));
    setTextColor(ui_.btnExcluirOcorrencia, ativa ? QColor(Qt::white) : QColor(Qt::red));
    for (QLabel* label : ui_.pnlOcorrenciasQualidadesTopo->findChildren<QLabel*>())
        setTextColor(label, ativa ? QColor(Qt::white) : QColor(Qt::black));
    QPalette grid = ui_.gridOcorrenciaQualidade->palette();
    grid.setColor(QPalette::Base,
                  ativa ? QColor(255, 128, 128) : QApplication::palette().color(QPalette::Base));
    ui_.gridOcorrenciaQualidade->setPalette(grid);
    // Adding stays disabled while deletion mode is on, and the core's flag records the mode for
    // the rest of the station.
    ui_.btnAdicionarOcorrencia->setEnabled(!ativa);
    nucleo_->estado.ModoExclusaoOcorrenciaAtivo = ativa;
}

void TF_ClassificacaoFinal::TimerClassificadosTimer()
{
    try {
        nucleo_->AtualizaCarcacasClassificadas();
    } catch (const Error& e) {
        // A tick must not pile message windows up every five seconds: the list stays closed until the next.
        ui_.TimerClassificados->stop();
        ExibeMensagem(e.message(), 12);
        ui_.TimerClassificados->start();
    }
}

void TF_ClassificacaoFinal::TimerFocoAutomaticoTimer()
{
    // A modal window of the station (messages, login, label dialogs) keeps the foreground.
    const QWidget* modal = QApplication::activeModalWidget();
    // Nothing happens while the window is hidden.
    if (!isVisible() || (modal && modal != this))
        return;
    ui::ForcaPrimeiroPlano(this);
}

} // namespace mirvo::station
