// The save-and-print flow as the window drives it: B_Grava, F9 and the automatic save reach the core's flow;
// the window answers what the flow reads (badge, date, address, choosers) and does what it asks (focus,
// reset, the gauge while labels print, the success sound).
#include "station/TF_ClassificacaoFinal.h"

#include "host/OperatorInteraction.h"
#include "station/SomPlayer.h"
#include "station/TF_ClassificacaoFinalMotivo.h"
#include "station/core/EstornoUltimaClassificacao.h"
#include "station/core/GravacaoClassificacao.h"
#include "station/core/RegrasGravacao.h"
#include "station/core/ServicosRastreabilidade.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace mirvo::station {

// Every answer goes straight to a widget, so the flow sees the window exactly as it is at the
// moment it asks.
class VisaoJanelaGravacao final : public VisaoGravacao
{
public:
    explicit VisaoJanelaGravacao(TF_ClassificacaoFinal& janela) : j_(janela) {}

    QString textoCracha() const override { return j_.ui_.EditCracha->text(); }
    bool crachaComFoco() const override { return j_.ui_.EditCracha->hasFocus(); }
    QDate dataAbate() const override { return j_.DataAbateSelecionada(); }
    QString textoDataAbate() const override { return j_.ui_.cxDateEditDataAbate->text(); }
    QString textoEndereco() const override { return j_.ui_.DBEditEnderecamento->text(); }
    // A species counts as chosen by the chooser's key alone; text in DBEditEspecie does not count.
    bool especieEscolhida() const override { return !j_.ui_.DBLookupComboBox1->KeyValue().isNull(); }
    QString textoEspecie() const override { return j_.ui_.DBEditEspecie->text(); }
    ContextoIdentificacao contextoIdentificacao() const override { return j_.contextoIdentificacao(); }
    void aplicaIdentificacao(const ResultadoIdentificacao& resultado) override { j_.aplica(resultado); }
    bool escolhaEnderecoVisivel() const override { return j_.ui_.DBLookupComboBox5->isVisible(); }
    bool enderecoVisivel() const override { return j_.ui_.DBEditEnderecamento->isVisible(); }
    bool painelOcorrencias() const override { return j_.ui_.pnlOcorrenciasQualidades->isVisible(); }
    // Both boxes must be checked; either one alone answers false.
    bool impressaoAutomaticaManual() const override
    {
        return j_.ui_.CheckBoxEtiqueta->isChecked() && j_.ui_.CheckBoxManual->isChecked();
    }

    // The chooser is synced to the data set's current row first, then the edit copies that row's
    // DESCRICAO; with the set closed or empty the edit keeps its old text.
    void exibeEndereco() override
    {
        const db::CachedDataSet& enderecos = j_.dados_.cds_Endereco;
        j_.ui_.DBLookupComboBox5->followCurrentRow();
        if (enderecos.isActive() && !enderecos.isEmpty())
            j_.ui_.DBEditEnderecamento->setText(enderecos.value(QStringLiteral("DESCRICAO")).toString());
    }
    void focaEscolhaEndereco() override { focaSePuder(j_.ui_.DBLookupComboBox5); }
    void focaCracha(bool limpa) override
    {
        if (limpa)
            j_.ui_.EditCracha->clear();
        focaSePuder(j_.ui_.EditCracha);
    }
    void exibePainelLotes(bool visivel) override { j_.ui_.pnlClassificados->setVisible(visivel); }

    // Returns the window to waiting for the next badge: all five choosers hidden, manual entry
    // off, the badge field readjusted and focused, then the success sound.
    void reinicia() override
    {
        const ElementosClassificacaoFinal& ui = j_.ui_;
        for (QWidget* escolha :
             {static_cast<QWidget*>(ui.DBLookupComboBox1), static_cast<QWidget*>(ui.DBLookupComboBox2),
              static_cast<QWidget*>(ui.DBLookupComboBox3), static_cast<QWidget*>(ui.DBLookupComboBox4),
              static_cast<QWidget*>(ui.DBLookupComboBox5)})
            escolha->hide();
        // The age chooser is hidden only while its panel is shown.
        if (ui.pnlIdade->isVisible())
            ui.cmbIdade->hide();
        ui.EditCracha->clear();
        ui.CheckBoxManual->setChecked(false);
        // With manual already unchecked, CheckBoxClick(false) takes its plain branch and rebuilds
        // the badge field through AjustaCampoCracha, when the manual box is enabled.
        j_.CheckBoxClick(false);
        focaSePuder(ui.EditCracha);
        j_.SinalizaGravacao();
    }

private:
    TF_ClassificacaoFinal& j_;
};

// The save's collaborators on the window: the labels through the label engine, the reason dialog as a
// real window, and the rules' view of the panels.
class ColaboradoresJanelaGravacao final : public ImpressaoGravacao,
                                          public EscolhaMotivoGravacao,
                                          public VisaoRegrasGravacao
{
public:
    // One object serves three interfaces and is passed twice into ColaboradoresGravacao in
    // ligaGravacao.
    explicit ColaboradoresJanelaGravacao(TF_ClassificacaoFinal& janela) : j_(janela) {}

    bool ImprimeGravacao(const EtiquetaGravada& etiqueta) override
    {
        return j_.ImprimeEtiquetasGravacao(etiqueta);
    }

    std::optional<MotivosEscolhidos> EscolheMotivos(const PerguntaDestino& pergunta) override
    {
        // Runs modally; a dialog not confirmed gives nullopt, so the flow can tell a cancel from
        // an empty choice.
        TF_ClassificacaoFinalMotivo dialogo(*j_.nucleo_, pergunta.prioridade, pergunta.sigla,
                                            pergunta.contexto);
        dialogo.exec();
        if (!dialogo.vOK())
            return std::nullopt;
        return dialogo.escolhidos();
    }

    // These answers come from the parameters, not from widget visibility as in
    // VisaoJanelaGravacao, so they hold even before the panels are shown.
    bool painelIdadeVisivel() const override { return j_.nucleo_->parametros.informaIdade(); }
    bool enderecoVisivel() const override { return j_.nucleo_->parametros.usaEnderecamento(); }
    void focaEndereco() override { focaSePuder(j_.ui_.DBEditEnderecamento); }

private:
    TF_ClassificacaoFinal& j_;
};

void TF_ClassificacaoFinal::ligaGravacao()
{
    // The order matters: regras_ and gravacao_ take references to the view and the collaborators,
    // and gravacao_ also takes regras_->enderecamento(), so each must exist before the next is
    // built.
    visaoGravacao_ = std::make_unique<VisaoJanelaGravacao>(*this);
    colaboradoresGravacao_ = std::make_unique<ColaboradoresJanelaGravacao>(*this);
    // Written with the save; the sender, once it runs, delivers them.
    relatoriosGravacao_ =
        std::make_unique<EnvioRastreabilidade>(*nucleo_, [this](int quantos) { AcordaEnviador(quantos); });
    regras_ = std::make_unique<RegrasGravacao>(*nucleo_, *colaboradoresGravacao_);
    regras_->instala();
    gravacao_ = std::make_unique<GravacaoClassificacao>(
        *nucleo_, identificacao_, *visaoGravacao_,
        ColaboradoresGravacao{regras_->enderecamento(), *colaboradoresGravacao_, *relatoriosGravacao_,
                              *colaboradoresGravacao_});
    // Also reached from aplica when the identification result asks for a save.
    GravaClassificacao = [this] { gravacao_->Grava(); };
    connect(ui_.bEstorno, &QToolButton::clicked, this, [this] { bEstornoClick(); });
}

void TF_ClassificacaoFinal::bEstornoClick()
{
    try {
        // A SilentAbort ends the reversal with no message; any other Error is shown.
        EstornoUltimaClassificacao(*nucleo_).bEstornoClick(DataAbateSelecionada());
    } catch (const SilentAbort&) {
    } catch (const Error& e) {
        nucleo_->operador.showMessage(host::MessageKind::Error, e.message());
    }
    // Runs whether or not the reversal succeeded, so the address chooser follows the data set's
    // current row either way.
    ui_.DBLookupComboBox5->followCurrentRow();
}

void TF_ClassificacaoFinal::SinalizaGravacao()
{
    try {
        // Enabled is false when opening the player failed in IniciaSomGravacao; the system beep
        // then stands in.
        if (ui_.PlayerOK->Enabled)
            ui_.PlayerOK->Play();
        else
            QApplication::beep();
    } catch (...) {
        // The sound never stops the station.
    }
}

} // namespace mirvo::station
