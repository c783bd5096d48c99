#pragma once

#include "database/Errors.h"
#include "host/ParametrizacaoPeriferico.h"
#include "labels/PrinterPortMap.h"
#include "station/ClassificacaoFinalDados.h"
#include "ui/SingleForm7.h"

#include <QString>
#include <QTimer>
#include <QVariant>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolButton;

namespace mirvo::labels {
class TImprimeEtqClass;
}

namespace mirvo::host {
class TComPort;
class TComDataPacket;
} // namespace mirvo::host

namespace mirvo::ui {
class TComLed;
class TDBEdit;
class TDBLookupComboBox;
class DataSetTableModel;
} // namespace mirvo::ui

namespace mirvo::station {

class TSomPlayer;

// The workstation has no row of printer ports for the session company.
class TEstacaoNaoEncontrada : public Error
{
public:
    using Error::Error;
};

// The final classification station: the operator presents a carcass badge, confirms the classification
// with function keys and saves; the window prints the labels. Every element carries its name as its object
// name.
class TF_ClassificacaoFinal : public ui::TCF_Single_Form7, public TClassificacaoFinalDados
{
    Q_OBJECT

public:
    explicit TF_ClassificacaoFinal(db::Connection& connection, QWidget* parent = nullptr);
    ~TF_ClassificacaoFinal() override;

    // ---- Window state
    host::TParametrizacaoPeriferico parametroPeriferico;
    QByteArray estacaoTrabalho; // filled on first use
    QVariant vTipoSequenciaAbate;
    QString vBanda = QStringLiteral("AB");
    QString vCracha;
    QString vSequencia;
    QString vCodigoBarraUSB;
    QVariant vEndereco;
    QString banda;
    int solicita_senha_class_final = 1;
    bool vErro = false;
    bool ModoExclusaoOcorrenciaAtivo = false;
    std::unique_ptr<labels::TImprimeEtqClass> vImpressaoEtq;

    // ---- Creation, show and close steps
    void FormCreate() override;
    void FormShow();
    void FormClose();

    // The workstation name, read once.
    QString RetornaEstacao();
    // The station's message window: the text at a font size, modal.
    void ExibeMensagem(const QString& texto, int tamanhoFonte);
    // A message that closes itself after 2.8 seconds.
    void MensagemAutomatica(const QString& texto, int tamanhoFonte);

    // ---- Reader and badge field
    void AtivaLeitor();
    void AjustaCampoCracha();
    bool PermiteEscolherGenero();
    void ComPortLeitorAfterOpen();
    void ComPortLeitorAfterClose();

    // ---- Panels
    void AtualizaPaineisClassificados();
    void ConfiguraPaineisLaterais();
    void ativaDesativaModoExclusaoOcorrencia(bool ativa);
    void ConfiguraImpressaoEtiquetas();
    // Reopens the chamber panel for the current address.
    void AtualizaCamara();
    // The slaughter date shown (date part).
    QDate DataAbateSelecionada() const;

    // ---- Timers
    void TimerClassificadosTimer();
    void TimerFocoAutomaticoTimer();

    // ---- Elements
    QFrame* pnlCracha;
    QLabel* Label1;
    QLineEdit* EditCracha;
    QCheckBox* CheckBoxManual;
    QCheckBox* CheckBoxEtiqueta;
    QLabel* lblDataAbate;
    QDateTimeEdit* cxDateEditDataAbate;
    QLabel* lblEstacaoTrabalhoDIF;
    QPushButton* B_Porta;
    ui::TComLed* ComLed1;

    QFrame* pnlClassificacao;
    QLabel* lblGenero;
    ui::TDBLookupComboBox* DBLookupComboBox1;
    ui::TDBEdit* DBEditEspecie;
    QLabel* lblDestino;
    ui::TDBLookupComboBox* DBLookupComboBox2;
    ui::TDBEdit* DBEditTipificacao;
    QLabel* lblTipificacaoCarcaca;
    ui::TDBLookupComboBox* DBLookupComboBox4;
    ui::TDBEdit* DBEdiTipificacaoCarcaca;
    QLabel* lblQualidade;
    ui::TDBLookupComboBox* DBLookupComboBox3;
    ui::TDBEdit* DBEditQualidade;
    QFrame* pnlIdade;
    QLabel* lblIdade;
    ui::TDBLookupComboBox* cmbIdade;
    ui::TDBEdit* edtIdade;
    QFrame* pnlEnderecamento;
    QLabel* lblEnderecamento;
    ui::TDBLookupComboBox* DBLookupComboBox5;
    ui::TDBEdit* DBEditEnderecamento;
    QGroupBox* GroupBox3;
    ui::TDBEdit* DBEditCamara;
    ui::TDBEdit* DBEditCapacidade;
    ui::TDBEdit* DBEditEnderecado;
    ui::TDBEdit* DBEditRestante;

    QFrame* pnlUltimaSequencia;
    ui::TDBEdit* DBEditUltimaSequencia;
    QFrame* pnlPortas;
    QLabel* lblPortasImpressora;
    QComboBox* cmbPorta1;
    QComboBox* cmbPorta2;
    QProgressBar* Gauge1;
    QLabel* lblEtiquetas;

    QFrame* pnlSessao;
    QLabel* lblEmpresa;
    QLabel* lblEstacao;

    QFrame* pnlClassificados;
    QTableView* gridClassificados;
    QTableView* gridAClassificar;

    QFrame* pnlDireito;
    QFrame* pnlUltimosRegistrosClassificados;
    QTableView* gridCarcacasClassificadas;
    QFrame* pnlOcorrenciasQualidades;
    QFrame* pnlOcorrenciasQualidadesTopo;
    QFrame* pnlOcorrenciasQualidadesLateral;
    QComboBox* cmbBanda;
    ui::TDBLookupComboBox* cmbOcorrencia;
    QPushButton* btnAdicionarOcorrencia;
    QPushButton* btnExcluirOcorrencia;
    QTableView* gridOcorrenciaQualidade;

    QToolButton* B_Grava;
    QToolButton* b_UltimaEtiqueta;
    QToolButton* b_EtiquetaBranco;
    QToolButton* b_SegundaVia;
    QToolButton* B_CarregarGRF;
    QToolButton* bEstorno;

    TSomPlayer* PlayerOK;
    QTimer* TimerLeitorUSB;
    QTimer* TimerFocoAutomatico;
    QTimer* TimerClassificados;
    host::TComPort* ComPortLeitor;
    host::TComDataPacket* DataPacketLeitor;

protected:
    void ApontaEscolha(db::CachedDataSet& lista) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void criaElementos();
    void criaCabecalho(QWidget* area);
    void criaEscolhas(QWidget* area);
    void criaPainelDireito(QWidget* area);
    void criaBarraFerramentas();
    void ligaEscolhas();
    void AjustaPortasImpressora();
    void ParametrosUltimaClassificacao();
    void IniciaSomGravacao();
    void ajustaTamanho();

    labels::PrinterPortMap portasImpressora_;
    QString problemasPortasImpressora_; // refused entries of the port map, shown at start
    bool fechada_ = true;
    bool exibindo_ = false;                 // the show step is running
    std::optional<int> fechamentoPendente_; // a close asked for while the show step ran
};

} // namespace mirvo::station
