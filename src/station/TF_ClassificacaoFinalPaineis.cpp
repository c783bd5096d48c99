// The panels around the classification: lots summary, last sequence, classified carcasses, quality
// occurrences, and the label engine's configuration from the parameters and the printer ports.
#include "station/TF_ClassificacaoFinal.h"

#include "host/SharedRoutines.h"
#include "labels/ImprimeEtqClass.h"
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
    const bool lotes =
        host::LeConfiguracao(DBXConnection, QStringLiteral("codigo_pais_empresa")).toString() ==
        QStringLiteral("5860");
    pnlClassificados->setVisible(lotes);
    cds_Classificados.close();
    cds_AClassificar.close();
    if (lotes) {
        cds_AClassificar.open();
        cds_Classificados.open();
    }
    Q_UltimaClassificacao.close();
    Q_UltimaClassificacao.open();
    CDS_CarcacasClassificadas.close();
    CDS_CarcacasClassificadas.open();
}

void TF_ClassificacaoFinal::ConfiguraPaineisLaterais()
{
    const bool lista = ParametroInteiro(QStringLiteral("MODO_CLASSIFICACAO_FINAL")) == 0;
    const bool ocorrencias = ParametroInteiro(QStringLiteral("UTILIZA_APONTAMENTO_OCORRENCIA")) == 1;
    pnlUltimosRegistrosClassificados->setVisible(lista);
    pnlOcorrenciasQualidades->setVisible(ocorrencias);
    pnlDireito->setVisible(lista || ocorrencias);
    setToolButtonVisible(ToolBar1, bEstorno, lista);
    if (!ocorrencias)
        return;
    ativaDesativaModoExclusaoOcorrencia(false);
    banda = cmbBanda->currentText();
    cds_Ocorrencia.close();
    cds_Ocorrencia.open();
    if (cds_Registro.isActive() && !cds_Registro.isEmpty()) {
        cds_OcorrenciaQualidade.close();
        cds_OcorrenciaQualidade.open();
    }
}

void TF_ClassificacaoFinal::ativaDesativaModoExclusaoOcorrencia(bool ativa)
{
    const QColor face = QApplication::palette().color(QPalette::Button);
    for (QWidget* panel :
         {pnlOcorrenciasQualidades, pnlOcorrenciasQualidadesTopo, pnlOcorrenciasQualidadesLateral})
        setBackground(panel, ativa ? QColor(Qt::red) : face);
    setTextColor(btnAdicionarOcorrencia, ativa ? QColor(Qt::white) : QColor(0, 0, 128));
    setTextColor(btnExcluirOcorrencia, ativa ? QColor(Qt::white) : QColor(Qt::red));
    for (QLabel* label : pnlOcorrenciasQualidadesTopo->findChildren<QLabel*>())
        setTextColor(label, ativa ? QColor(Qt::white) : QColor(Qt::black));
    QPalette grid = gridOcorrenciaQualidade->palette();
    grid.setColor(QPalette::Base,
                  ativa ? QColor(255, 128, 128) : QApplication::palette().color(QPalette::Base));
    gridOcorrenciaQualidade->setPalette(grid);
    btnAdicionarOcorrencia->setEnabled(!ativa);
    ModoExclusaoOcorrenciaAtivo = ativa;
}

void TF_ClassificacaoFinal::ConfiguraImpressaoEtiquetas()
{
    if (!vImpressaoEtq)
        return;
    labels::TImprimeEtqClass& engine = *vImpressaoEtq;
    engine.setExecLayoutImpressaoDataUtilizacao(true);
    engine.setExecRegistraImpressao(true);
    engine.setIDLayout(ParametroInteiro(QStringLiteral("LAYOUT_ETIQUETA_CLASSIFICACAO")));
    engine.setDataAbate(DataAbateSelecionada());
    engine.setQtdeEtiqueta(ParametroInteiro(QStringLiteral("QUANTIDADE_ETIQUETAS")));
    engine.Config()[0] = {cmbPorta1->currentText(), QString()};
    engine.Config()[1] = {cmbPorta2->currentText(), QString()};
    const bool simultanea = ParametroInteiro(QStringLiteral("UTILIZA_ETIQUETAS_SIMULTANEAS")) == 1 &&
                            !cmbPorta2->currentText().isEmpty();
    engine.setImpressaoSimultanea(simultanea);
    const auto pecas = [this](const QString& traseiro, const QString& pontaAgulha, const QString& dianteiro) {
        QString lista;
        if (ParametroInteiro(traseiro) > 0)
            lista += QStringLiteral("1,");
        if (ParametroInteiro(pontaAgulha) > 0)
            lista += QStringLiteral("2,");
        if (ParametroInteiro(dianteiro) > 0)
            lista += QStringLiteral("3,");
        lista.chop(1);
        return lista;
    };
    if (simultanea) {
        engine.Config()[0].Pecas =
            pecas(QStringLiteral("IMPRIMIR_P1_TRASEIRO"), QStringLiteral("IMPRIMIR_P1_PONTA_AGULHA"),
                  QStringLiteral("IMPRIMIR_P1_DIANTEIRO"));
        engine.Config()[1].Pecas =
            pecas(QStringLiteral("IMPRIMIR_P2_TRASEIRO"), QStringLiteral("IMPRIMIR_P2_PONTA_AGULHA"),
                  QStringLiteral("IMPRIMIR_P2_DIANTEIRO"));
    } else {
        engine.Config()[0].Pecas = QStringLiteral("1,2,3");
    }
}

void TF_ClassificacaoFinal::TimerClassificadosTimer()
{
    const auto sequencia = [this]() -> QVariant {
        if (!CDS_CarcacasClassificadas.isActive() || CDS_CarcacasClassificadas.isEmpty())
            return 0;
        return CDS_CarcacasClassificadas.value(QStringLiteral("SEQUENCIA_ABATE"));
    };
    try {
        const QVariant lembrada = sequencia();
        CDS_CarcacasClassificadas.close();
        CDS_CarcacasClassificadas.open();
        if (sequencia() != lembrada)
            CDS_CarcacasClassificadas.locate(QStringLiteral("SEQUENCIA_ABATE"), lembrada);
    } catch (const Error& e) {
        // A tick must not pile message windows up every five seconds: the list stays closed until the next.
        TimerClassificados->stop();
        ExibeMensagem(e.message(), 12);
        TimerClassificados->start();
    }
}

void TF_ClassificacaoFinal::TimerFocoAutomaticoTimer()
{
    // A modal window of the station (messages, login, label dialogs) keeps the foreground.
    const QWidget* modal = QApplication::activeModalWidget();
    if (!isVisible() || (modal && modal != this))
        return;
    ui::ForcaPrimeiroPlano(this);
}

} // namespace mirvo::station
