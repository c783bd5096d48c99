/*
 * Declares the plain struct of raw pointers to every element of the final classification window,
 * grouped by panel. The groups are the badge and reader header, the classification choosers with
 * their display fields and the chamber box, the last sequence and printer ports, the session line,
 * the classified grids, the right-hand occurrence panel, the toolbar buttons, and the non-visual
 * helpers. The struct only holds pointers; it creates and deletes nothing.
 */
#pragma once

// The station window's elements, as a form designer would generate them: created and laid out by the
// window, reached by tests through their object names.
#include <QTimer>

// Forward declarations keep the widget headers out of every file that includes this one.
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
class QWidget;

namespace mirvo::host {
class TComPort;
class TComDataPacket;
} // namespace mirvo::host

namespace mirvo::ui {
class TComLed;
class TDBEdit;
class TDBLookupComboBox;
} // namespace mirvo::ui

namespace mirvo::station {

class TSomPlayer;

// The window holds this struct value-initialised (`ui_{}`), so every member stays null until the
// window creates its elements.
struct ElementosClassificacaoFinal
{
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
    // Chooser and display pairs: DBLookupComboBox1 with DBEditEspecie for species, 2 with
    // DBEditTipificacao for destination, 4 with DBEdiTipificacaoCarcaca, 3 with DBEditQualidade.
    // The command code shows and hides each chooser and moves the focus to its display field.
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
    // While this panel is hidden, the command code leaves the age chooser alone, and the core is
    // told the age panel is not shown.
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
    QToolButton* b_PreviaEtiquetas;
    QToolButton* B_CarregarGRF;
    QToolButton* bEstorno;

    // Non-visual helpers: the sound played after a save, the three timers whose ticks the window
    // handles, and the reader's serial port with its data packet.
    TSomPlayer* PlayerOK;
    QTimer* TimerLeitorUSB;
    QTimer* TimerFocoAutomatico;
    QTimer* TimerClassificados;
    host::TComPort* ComPortLeitor;
    host::TComDataPacket* DataPacketLeitor;
};

// Moves the focus to an element only where the operator could reach it.
void focaSePuder(QWidget* widget);

} // namespace mirvo::station
