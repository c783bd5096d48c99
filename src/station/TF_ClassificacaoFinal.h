#pragma once

#include "database/Errors.h"
#include "labels/PrinterPortMap.h"
#include "station/ClassificacaoFinalElementos.h"
#include "station/core/IdentificacaoCarcaca.h"
#include "station/core/NucleoEstacao.h"
#include "ui/SingleForm7.h"

#include <QString>
#include <memory>
#include <optional>

class QFocusEvent;

namespace mirvo::labels {
class TImprimeEtqClass;
class ProgressCaption;
class ProgressGauge;
} // namespace mirvo::labels

namespace mirvo::station {

enum class Passo;
class EnvioRastreabilidade;
struct ServicosJanela;
struct EstadoComandos;
class DialogosEtiquetas;
class EtiquetasEstacao;
struct PortasEstacao;
class ColaboradoresJanelaGravacao;
struct EtiquetaGravada;
class GravacaoClassificacao;
class RegrasGravacao;
class VisaoGravacao;

// The final classification station: the operator presents a carcass badge, confirms the classification
// with function keys and saves; the window prints the labels. The window only turns keys, reader packets,
// timer ticks and clicks into calls on the station core and shows what comes back. Every element carries
// its name as its object name.
class TF_ClassificacaoFinal : public ui::TCF_Single_Form7
{
    Q_OBJECT

public:
    // `interacao` answers the station's own questions (login, date, port settings); real dialogs when null.
    explicit TF_ClassificacaoFinal(db::Connection& connection, QWidget* parent = nullptr,
                                   InteracaoEstacao* interacao = nullptr);
    ~TF_ClassificacaoFinal() override;

    NucleoEstacao& nucleo() { return *nucleo_; }
    IdentificacaoCarcaca& identificacao() { return identificacao_; }
    labels::TImprimeEtqClass* impressaoEtiquetas() const { return vImpressaoEtq.get(); }
    GravacaoClassificacao& gravacao() { return *gravacao_; }

    // ---- Entry points of the commands whose flows come later; each is a no-op until its flow exists.
    // The save-and-print flow (B_Grava, F9, the automatic save after an identification).
    std::function<void()> GravaClassificacao;
    std::function<void()> UltimaEtiqueta;
    std::function<void()> EtiquetaEmBranco;
    std::function<void()> SegundaVia;
    std::function<void()> AdicionaOcorrencia; // the occurrence chooser's current row, band `banda`

    // ---- Labels
    // The save flow's print: the labels of the half just saved where the plant prints them, the gauge
    // showing progress. False when the layout check stopped it.
    bool ImprimeEtiquetasGravacao(const EtiquetaGravada& etiqueta);
    EtiquetasEstacao* etiquetas() const { return etiquetas_.get(); }
    // Ctrl+P and its button: the last half's labels as they would print, in a window of their own.
    void MostraPreviaEtiquetas();
    // The label dialogs answered by another (tests); the real windows otherwise.
    void usaDialogosEtiquetas(DialogosEtiquetas& dialogos);
    // ---- Service calls. The save flow hands a committed save's reports over here; they are sent off the
    // window's thread and the pending count shows in the session line.
    EnvioRastreabilidade& envioRastreabilidade();
    int relatoriosPendentes() const;
    void AtualizaPendentes();

    // ---- Events the window turns into calls on the core (public so a test can drive a tick)
    void DataPacketLeitorPacket(const QString& pacote);
    void ProcessaCrachaDigitado();
    void ExecutaComandoLeitor(const QString& codigo);
    void TimerLeitorUSBTimer();
    void TimerClassificadosTimer();
    void TimerFocoAutomaticoTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- Creation, show and close steps
    void FormCreate() override;
    void FormShow();
    void FormClose();
    void ExibeMensagem(const QString& texto, int tamanhoFonte);

    // ---- Elements
    void criaElementos();
    void criaCabecalho(QWidget* area);
    void criaEscolhas(QWidget* area);
    void criaPainelDireito(QWidget* area);
    void criaBarraFerramentas();
    void ligaEscolhas();
    void ligaEventos();
    void ApontaEscolha(db::CachedDataSet& lista);
    void ajustaTamanho();

    // ---- Start-up
    void AjustaPortasImpressora();
    void ParametrosUltimaClassificacao();
    void IniciaSomGravacao();
    void AtualizaCamara();
    void ligaEnderecamento();
    void saidaCampo(QObject* campo, const QFocusEvent& evento);
    QDate DataAbateSelecionada() const;

    // ---- Reader and badge field
    void AtivaLeitor();
    void AjustaCampoCracha();
    bool PermiteEscolherGenero();
    void ComPortLeitorAfterOpen();
    void ComPortLeitorAfterClose();
    void CheckBoxClick(bool impressao);
    void B_PortaClick();
    ContextoIdentificacao contextoIdentificacao() const;
    void aplica(const ResultadoIdentificacao& resultado);
    bool crachaKeyDown(QKeyEvent* event);
    bool crachaKeyPress(QKeyEvent* event);

    // ---- Services
    void IniciaServicos();
    void EncerraServicos();

    // ---- Panels
    void AtualizaPaineisClassificados();
    void ConfiguraPaineisLaterais();
    void ativaDesativaModoExclusaoOcorrencia(bool ativa);
    void ConfiguraImpressaoEtiquetas();

    // ---- Commands
    EstadoComandos estadoComandos() const;
    void executa(Passo passo);
    void alternaEscolha(Passo passo);
    void passoEscolha(Passo passo);
    void passoEspecie();
    void abreListaDaEscolha(Passo passo);
    void selecionaPorChave(const QString& chave);
    void focaBanda(const QString& banda);
    void adicionaOcorrenciaPorCodigo(const QString& codigo);
    void DataAbateDialog();

    std::unique_ptr<InteracaoEstacao> interacaoPropria_;
    std::unique_ptr<NucleoEstacao> nucleo_;
    TClassificacaoFinalDados& dados_;
    IdentificacaoCarcaca identificacao_;
    ElementosClassificacaoFinal ui_{};
    std::unique_ptr<labels::TImprimeEtqClass> vImpressaoEtq;
    std::shared_ptr<ServicosJanela> servicos_;

    labels::PrinterPortMap portasImpressora_;
    QString problemasPortasImpressora_; // refused entries of the port map, shown at start
    bool fechada_ = true;
    bool exibindo_ = false;                 // the show step is running
    std::optional<int> fechamentoPendente_; // a close asked for while the show step ran
    bool alternandoManual_ = false;         // the manual switch is being turned off by its own handler

    // ---- Labels
    void CriaImpressaoEtiquetas();
    void criaComandosEtiquetas();
    void ligaEtiquetas();
    PortasEstacao portasEstacao() const;
    std::unique_ptr<DialogosEtiquetas> dialogosProprios_;
    DialogosEtiquetas* dialogosEtiquetas_ = nullptr;
    std::unique_ptr<labels::ProgressGauge> gaugeEtiquetas_;
    std::unique_ptr<labels::ProgressCaption> legendaEtiquetas_;
    std::unique_ptr<EtiquetasEstacao> etiquetas_;
    // ---- Save-and-print flow
    friend class VisaoJanelaGravacao;
    friend class ColaboradoresJanelaGravacao;
    void ligaGravacao();
    // Wakes the report sender, when it runs, for reports a save queued.
    void AcordaEnviador(int quantos);
    void SinalizaGravacao();
    void bEstornoClick();
    void ligaOcorrencias();
    std::unique_ptr<VisaoGravacao> visaoGravacao_;
    std::unique_ptr<ColaboradoresJanelaGravacao> colaboradoresGravacao_;
    std::unique_ptr<EnvioRastreabilidade> relatoriosGravacao_;
    std::unique_ptr<RegrasGravacao> regras_;
    std::unique_ptr<GravacaoClassificacao> gravacao_;
};

} // namespace mirvo::station
