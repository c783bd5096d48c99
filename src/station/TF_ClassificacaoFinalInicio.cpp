// Creation, show and close of the station window: what runs between Ex_F_ClassificacaoFinal and the first
// badge, and what a close keeps for the next start.
#include "station/TF_ClassificacaoFinal.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "database/SqlStatement.h"
#include "host/OperatorInteraction.h"
#include "host/PortaLeitor.h"
#include "host/SharedRoutines.h"
#include "labels/ImprimeEtqClass.h"
#include "station/QtInteracaoEstacao.h"
#include "station/SomPlayer.h"
#include "station/core/ClassificacaoFinalSql.h"
#include "station/core/EtiquetasEstacao.h"
#include "station/core/GravacaoClassificacao.h"
#include "station/core/RegrasGravacao.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace mirvo::station {

namespace {

} // namespace

// interacaoPropria_ is made only when no interaction is passed in, and nucleo_'s initializer
// dereferences it in that case, so it must be initialized before nucleo_.
TF_ClassificacaoFinal::TF_ClassificacaoFinal(db::Connection& connection, QWidget* parent,
                                             InteracaoEstacao* interacao)
    : ui::TCF_Single_Form7(parent),
      interacaoPropria_(interacao ? nullptr : std::make_unique<QtInteracaoEstacao>(connection, this)),
      nucleo_(std::make_unique<NucleoEstacao>(connection, host::operatorInteraction(),
                                              interacao ? *interacao : *interacaoPropria_)),
      dados_(nucleo_->dados), identificacao_(*nucleo_)
{
    // A mistyped entry must not close the station: its port keeps the default and the start says why.
    const QString mapa = labels::PrinterPortMap::defaultSettingsPath();
    QStringList problemas;
    // Refused entries are collected, not thrown; the message built here is shown on every show,
    // after the start-up work.
    portasImpressora_ = labels::PrinterPortMap::fromSettingsFile(mapa, problemas);
    if (!problemas.isEmpty())
        problemasPortasImpressora_ = labels::PrinterPortMap::refusalMessage(mapa, problemas);
    // Queries that need the date read the date edit at call time, so they follow what the operator
    // has selected.
    dados_.DataAbate = [this] { return DataAbateSelecionada(); };
    dados_.aoAbrirLista = [this](db::CachedDataSet& lista) { ApontaEscolha(lista); };
    // The widgets must exist before the lig* calls connect to them; FormCreate comes last and
    // needs the core already wired.
    criaElementos();
    ligaGravacao();
    ligaEnderecamento();
    ligaOcorrencias();
    FormCreate();
}

TF_ClassificacaoFinal::~TF_ClassificacaoFinal()
{
    // A window destroyed without being closed (the module unloading) still leaves its port and settings
    // as a close would.
    if (!fechada_)
        FormClose();
}

void TF_ClassificacaoFinal::ExibeMensagem(const QString& texto, int tamanhoFonte)
{
    nucleo_->ExibeMensagem(texto, tamanhoFonte);
}

QDate TF_ClassificacaoFinal::DataAbateSelecionada() const
{
    // Only the date part is kept; the time shown in the edit plays no part.
    return ui_.cxDateEditDataAbate->dateTime().date();
}

void TF_ClassificacaoFinal::FormCreate()
{
    TCF_Single_Form7::FormCreate();
    // The station must be loaded before RetornaEstacao gives the name used in the labels below.
    nucleo_->CarregaEstacao();
    const QString estacao = nucleo_->RetornaEstacao();

    ui_.lblEmpresa->setText(QStringLiteral("Empresa: ") + dados_.v_DEFAULT_COMPANY.toString());
    ui_.lblEstacao->setText(QStringLiteral("Estação: ") + estacao);
    ui_.lblEstacaoTrabalhoDIF->setToolTip(QStringLiteral("Estação de Trabalho: ") + estacao);
    QPalette palette = ui_.lblEstacaoTrabalhoDIF->palette();
    // A DIF terminal gets a red caption; any other gets navy.
    if (dados_.FVerificaTerminalDIF) {
        ui_.lblEstacaoTrabalhoDIF->setText(QStringLiteral("Classificação DIF"));
        palette.setColor(QPalette::WindowText, Qt::red);
    } else {
        ui_.lblEstacaoTrabalhoDIF->setText(QStringLiteral("Classificação Final"));
        palette.setColor(QPalette::WindowText, QColor(0, 0, 128)); // navy
    }
    ui_.lblEstacaoTrabalhoDIF->setPalette(palette);
}

void TF_ClassificacaoFinal::showEvent(QShowEvent* event)
{
    // Only a show() from the program runs FormShow; a spontaneous show, such as restoring a
    // minimised window, does not reload the station. exibindo_ marks the span in which done() is
    // deferred.
    if (!event->spontaneous()) {
        fechada_ = false;
        exibindo_ = true;
        FormShow();
        ajustaTamanho();
        exibindo_ = false;
    }
    TCF_Single_Form7::showEvent(event);
    if (fechamentoPendente_) {
        // Closing in the middle of being shown would leave a modal caller waiting for a window that is
        // already gone: close once the window is up.
        const int result = *fechamentoPendente_;
        fechamentoPendente_.reset();
        // Queued, so done() runs from the event loop after showEvent has returned and the window
        // is really up.
        QMetaObject::invokeMethod(
            this, [this, result] { done(result); }, Qt::QueuedConnection);
    }
}

void TF_ClassificacaoFinal::FormShow()
{
    try {
        // The summary timer is stopped during the reload and restarted at the end of this block;
        // an exception before that leaves it stopped.
        ui_.TimerClassificados->stop();
        dados_.vAtualizarScroll = false;
        const QDateTime agora = nucleo_->IniciaExibicao();
        ui_.cxDateEditDataAbate->setDateTime(agora);
        // The configuration check uses the same moment that was just put in the date edit.
        nucleo_->VerificaConfiguracao(agora);

        if (nucleo_->parametros.terminalSemPortaSerial()) {
            ui_.B_Porta->setEnabled(false);
        } else {
            ui_.B_Porta->setEnabled(true);
            AtivaLeitor();
        }
        AjustaCampoCracha(); // again after the reader's own adjustment

        nucleo_->CarregaParametros();
        const ParametrosEstacao& parametros = nucleo_->parametros;
        if (parametros.mantemFoco())
            ui_.TimerFocoAutomatico->start();
        else
            ui_.TimerFocoAutomatico->stop();

        // With automatic printing off, the four classification choosers start hidden.
        if (!ui_.CheckBoxEtiqueta->isChecked()) {
            for (QWidget* escolha :
                 {static_cast<QWidget*>(ui_.DBLookupComboBox1), static_cast<QWidget*>(ui_.DBLookupComboBox2),
                  static_cast<QWidget*>(ui_.DBLookupComboBox3), static_cast<QWidget*>(ui_.DBLookupComboBox4)})
                escolha->hide();
            if (ui_.pnlIdade->isVisibleTo(this))
                ui_.cmbIdade->hide();
        }
        ui_.pnlIdade->setVisible(parametros.informaIdade());
        const bool enderecamento = parametros.usaEnderecamento();
        ui_.pnlEnderecamento->setVisible(enderecamento);
        ui_.lblEnderecamento->setVisible(enderecamento);
        ui_.DBEditEnderecamento->setVisible(enderecamento);
        ui_.GroupBox3->setVisible(enderecamento);
        // The address chooser always starts hidden; ParametrosUltimaClassificacao shows it when
        // the last classification has defaults.
        ui_.DBLookupComboBox5->hide();

        // The lots panel makes its own room: the summary refresh below shows and fills it.
        ui_.DBLookupComboBox1->setVisible(PermiteEscolherGenero() &&
                                          ui_.DBLookupComboBox1->isVisibleTo(this));

        // The ports are set before the label engine is built and configured below, since
        // configuring reads the chosen ports.
        AjustaPortasImpressora();
        ParametrosUltimaClassificacao();
        AtualizaPaineisClassificados();
        ConfiguraPaineisLaterais();
        // A new engine and commands on every show; FormClose dropped the previous ones.
        CriaImpressaoEtiquetas();
        ConfiguraImpressaoEtiquetas();

        IniciaServicos();

        const bool qualidadeEscolhida = parametros.qualidadeManual();
        ui_.DBLookupComboBox3->setEnabled(qualidadeEscolhida);
        ui_.DBEditQualidade->setEnabled(qualidadeEscolhida);
        ui_.TimerClassificados->start();
    } catch (const SilentAbort&) {
    } catch (const Error& e) {
        ExibeMensagem(e.message(), 12);
    } catch (const std::exception& e) {
        ExibeMensagem(QString::fromLocal8Bit(e.what()), 12);
    }

    // Outside the try, so refused port entries are reported even when the start above failed.
    if (!problemasPortasImpressora_.isEmpty())
        ExibeMensagem(problemasPortasImpressora_, 12);

    // Kept apart from the block above, so the label layout query is reopened even when the start
    // failed.
    try {
        dados_.Q_Grf.close();
        dados_.Q_Grf.setParameter(QStringLiteral("ID_LAYOUT_EXP"), nucleo_->parametros.layoutEtiqueta());
        dados_.Q_Grf.open();
    } catch (const Error& e) {
        ExibeMensagem(e.message(), 12);
    }
    IniciaSomGravacao();
}

void TF_ClassificacaoFinal::AjustaPortasImpressora()
{
    // The second printer combo shows only when the core reports a registered printer and
    // PORTA_IMPRESSORA_2 is not null.
    const bool cadastrada = nucleo_->AjustaPortasImpressora();
    ui_.lblPortasImpressora->setText(QStringLiteral("Impressora"));
    ui_.cmbPorta2->setVisible(
        cadastrada && !dados_.cdsParametroBalanca.value(QStringLiteral("PORTA_IMPRESSORA_2")).isNull());
}

void TF_ClassificacaoFinal::ParametrosUltimaClassificacao()
{
    const std::optional<PadroesClassificacao> padroes =
        nucleo_->ParametrosUltimaClassificacao(DataAbateSelecionada());
    // Without defaults the choosers keep their values and the address chooser stays hidden.
    if (!padroes)
        return;
    ui_.DBLookupComboBox1->setKeyValue(padroes->especie);
    ui_.DBLookupComboBox2->setKeyValue(padroes->tipificacao);
    ui_.DBLookupComboBox3->setKeyValue(padroes->qualidade);
    ui_.DBLookupComboBox4->setKeyValue(padroes->tipificacaoCarcaca);
    ui_.cmbIdade->setKeyValue(padroes->idade);

    ui_.DBLookupComboBox5->show();
    nucleo_->AbreEnderecos(DataAbateSelecionada());
    // The chamber is refreshed only when the address edit has text.
    if (!ui_.DBEditEnderecamento->text().isEmpty())
        AtualizaCamara();
}

void TF_ClassificacaoFinal::AtualizaCamara()
{
    nucleo_->AtualizaCamara(DataAbateSelecionada());
}

void TF_ClassificacaoFinal::IniciaSomGravacao()
{
    try {
        ui_.PlayerOK->Open();
    } catch (...) {
        // A player that fails to open is disabled, and SinalizaGravacao beeps instead.
        ui_.PlayerOK->Enabled = false;
    }
}

void TF_ClassificacaoFinal::done(int result)
{
    // During FormShow the result is only stored; showEvent replays it once the window is up.
    if (exibindo_) {
        fechamentoPendente_ = result;
        return;
    }
    // fechada_ keeps FormClose to one run between done and the destructor; showEvent clears it for
    // the next show.
    if (!fechada_)
        FormClose();
    TCF_Single_Form7::done(result);
}

void TF_ClassificacaoFinal::FormClose()
{
    fechada_ = true;
    ui_.TimerClassificados->stop();
    ui_.TimerFocoAutomatico->stop();
    ui_.TimerLeitorUSB->stop();
    dados_.Q_TestaMetodo.close();
    // The commands go before EncerraServicos and the engine, since they were built on the engine.
    etiquetas_.reset();
    EncerraServicos();
    vImpressaoEtq.reset();
    host::FechaPortaLeitor(*ui_.ComPortLeitor);
    host::GravaConfiguracaoPorta(*ui_.ComPortLeitor, QString(), QStringLiteral("PORT.INI"));
}

void TF_ClassificacaoFinal::ajustaTamanho()
{
    // The limits are cleared so adjustSize can follow the panels just shown or hidden; the window
    // is then locked to that size.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout()->activate();
    adjustSize();
    setFixedSize(size());
}

} // namespace mirvo::station
