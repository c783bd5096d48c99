// The station window's elements and their arrangement: the badge strip on top, the classification
// choices on the left with the chamber and the last sequence, the lots summary, and the right-hand panels.
#include "station/TF_ClassificacaoFinal.h"

#include "host/ComDataPacket.h"
#include "host/ComPort.h"
#include "station/SomPlayer.h"
#include "ui/ComLed.h"
#include "ui/DBComboBox.h"
#include "ui/DBEdit.h"
#include "ui/DBLookupComboBox.h"
#include "ui/DataSetTableModel.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace mirvo::station {

namespace {

template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

void setPoints(QWidget* widget, int points, bool bold = false)
{
    QFont font = widget->font();
    font.setPointSize(points);
    font.setBold(bold);
    widget->setFont(font);
}

QLabel* caption(QWidget* parent, const QString& text, const char* name, int points = 14)
{
    auto* label = named(new QLabel(text, parent), name);
    setPoints(label, points, true);
    return label;
}

ui::TDBEdit* display(QWidget* parent, const char* name, int points = 18)
{
    auto* edit = named(new ui::TDBEdit(parent), name);
    setPoints(edit, points, true);
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->setMinimumWidth(300);
    return edit;
}

ui::TDBLookupComboBox* chooser(QWidget* parent, const char* name)
{
    auto* combo = named(new ui::TDBLookupComboBox(parent), name);
    setPoints(combo, 16);
    combo->setMinimumWidth(300);
    return combo;
}

// A panel's rows of caption, display and chooser; displays and choosers share the width.
QGridLayout* choiceGrid(QWidget* panel, int top = 0)
{
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, top, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    return grid;
}

void addChoiceRow(QGridLayout* grid, int row, QLabel* label, ui::TDBEdit* display,
                  ui::TDBLookupComboBox* chooser)
{
    grid->addWidget(label, row, 0);
    grid->addWidget(display, row, 1);
    grid->addWidget(chooser, row, 2);
}

QTableView* grid(QWidget* parent, const char* name)
{
    auto* view = named(new QTableView(parent), name);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    view->horizontalHeader()->setStretchLastSection(true);
    QFont bold = view->horizontalHeader()->font();
    bold.setBold(true);
    view->horizontalHeader()->setFont(bold);
    setPoints(view, 11);
    return view;
}

void showGrid(QTableView* view, db::CachedDataSet& dataSet,
              std::vector<ui::DataSetTableModel::Column> columns)
{
    auto* model = new ui::DataSetTableModel(dataSet, std::move(columns), view);
    view->setModel(model);
    model->followSelection(view);
}

QToolButton* toolButton(QToolBar* bar, const QString& text, const char* name, const QString& hint = QString())
{
    auto* button = named(new QToolButton(bar), name);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    setPoints(button, 10, true);
    return button;
}

const QStringList kPortasImpressora = {
    QStringLiteral("PRN"),  QStringLiteral("TSPRN"), QStringLiteral("LPT1"),
    QStringLiteral("LPT2"), QStringLiteral("LPT3"),  QStringLiteral("COM1"),
    QStringLiteral("COM2"), QStringLiteral("COM3"),  QString()};

} // namespace

void TF_ClassificacaoFinal::criaElementos()
{
    setObjectName(QStringLiteral("F_ClassificacaoFinal"));
    setWindowTitle(QStringLiteral("Classificação Final"));
    criaBarraFerramentas();

    auto* area = clientArea();
    auto* columns = new QHBoxLayout(area);
    columns->setContentsMargins(8, 6, 8, 6);
    columns->setSpacing(10);

    auto* left = named(new QWidget(area), "pnlEsquerdo");
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(6);
    criaCabecalho(left);
    criaEscolhas(left);
    leftLayout->addWidget(pnlCracha);
    leftLayout->addWidget(pnlClassificacao);
    leftLayout->addWidget(pnlIdade);
    leftLayout->addWidget(pnlEnderecamento);
    leftLayout->addWidget(pnlUltimaSequencia);
    leftLayout->addWidget(pnlPortas);
    leftLayout->addStretch(1);
    pnlSessao = named(new QFrame(left), "pnlSessao");
    auto* session = new QHBoxLayout(pnlSessao);
    session->setContentsMargins(0, 0, 0, 0);
    lblEmpresa = named(new QLabel(pnlSessao), "lblEmpresa");
    lblEstacao = named(new QLabel(pnlSessao), "lblEstacao");
    session->addWidget(lblEmpresa);
    session->addSpacing(20);
    session->addWidget(lblEstacao);
    session->addStretch(1);
    leftLayout->addWidget(pnlSessao);
    columns->addWidget(left, 3);

    pnlClassificados = named(new QFrame(area), "pnlClassificados");
    auto* summary = new QVBoxLayout(pnlClassificados);
    summary->setContentsMargins(0, 0, 0, 0);
    summary->addWidget(caption(pnlClassificados, QStringLiteral("Classificado"), "lblClassificado", 12));
    gridClassificados = grid(pnlClassificados, "gridClassificados");
    showGrid(gridClassificados, cds_Classificados,
             {{QStringLiteral("ID_LOTE_ABATE"), QStringLiteral("Lote")},
              {QStringLiteral("ESPECIE"), QStringLiteral("Genero")},
              {QStringLiteral("QTDE"), QStringLiteral("Qtde")}});
    summary->addWidget(gridClassificados);
    summary->addWidget(caption(pnlClassificados, QStringLiteral("A Classificar"), "lblAClassificar", 12));
    gridAClassificar = grid(pnlClassificados, "gridAClassificar");
    showGrid(gridAClassificar, cds_AClassificar,
             {{QStringLiteral("ID_LOTE_ABATE"), QStringLiteral("Lote")},
              {QStringLiteral("QTDE"), QStringLiteral("Qtde")}});
    summary->addWidget(gridAClassificar);
    pnlClassificados->setMinimumWidth(260);
    pnlClassificados->hide(); // shown by the summary refresh where the plant uses it
    columns->addWidget(pnlClassificados, 1);

    criaPainelDireito(area);
    columns->addWidget(pnlDireito, 2);

    PlayerOK = named(new TSomPlayer(this), "PlayerOK");
    TimerLeitorUSB = named(new QTimer(this), "TimerLeitorUSB");
    TimerLeitorUSB->setInterval(680);
    TimerFocoAutomatico = named(new QTimer(this), "TimerFocoAutomatico");
    TimerFocoAutomatico->setInterval(1000);
    TimerClassificados = named(new QTimer(this), "TimerClassificados");
    TimerClassificados->setInterval(5000);
    ComPortLeitor = named(new host::TComPort(this), "ComPortLeitor");
    DataPacketLeitor = named(new host::TComDataPacket(this), "DataPacketLeitor");
    connect(ComPortLeitor, &host::TComPort::opened, this, [this] { ComPortLeitorAfterOpen(); });
    connect(ComPortLeitor, &host::TComPort::closed, this, [this] { ComPortLeitorAfterClose(); });
    connect(TimerFocoAutomatico, &QTimer::timeout, this, [this] { TimerFocoAutomaticoTimer(); });
    // Keeps the window in front even when a show step fails before the plant's switch is read.
    TimerFocoAutomatico->start();
    connect(TimerClassificados, &QTimer::timeout, this, [this] { TimerClassificadosTimer(); });
    ligaEscolhas();
}

void TF_ClassificacaoFinal::criaBarraFerramentas()
{
    B_Grava = toolButton(ToolBar1, QStringLiteral("<F9> &Grava e Imprime"), "B_Grava");
    b_UltimaEtiqueta = toolButton(ToolBar1, QStringLiteral("&Última Etiqueta"), "b_UltimaEtiqueta",
                                  QStringLiteral("Imprime a ultima etiqueta"));
    b_EtiquetaBranco = toolButton(ToolBar1, QStringLiteral("Etiqueta em &Branco"), "b_EtiquetaBranco");
    b_SegundaVia = toolButton(ToolBar1, QStringLiteral("Segunda &Via"), "b_SegundaVia");
    B_CarregarGRF = toolButton(ToolBar1, QStringLiteral("Carregar GRF"), "B_CarregarGRF");
    bEstorno = toolButton(ToolBar1, QStringLiteral("Estornar"), "bEstorno",
                          QStringLiteral("Estornar a última classificação realizada!"));
    // The station's commands go before the base window's "Sair".
    QAction* sair = ToolBar1->actions().isEmpty() ? nullptr : ToolBar1->actions().constLast();
    for (QToolButton* button :
         {B_Grava, b_UltimaEtiqueta, b_EtiquetaBranco, b_SegundaVia, B_CarregarGRF, bEstorno})
        ToolBar1->insertWidget(sair, button);
}

void TF_ClassificacaoFinal::criaCabecalho(QWidget* area)
{
    pnlCracha = named(new QFrame(area), "pnlCracha");
    auto* layout = new QGridLayout(pnlCracha);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(12);

    Label1 = caption(pnlCracha, QStringLiteral("<F3> Crachá Identificador"), "Label1");
    EditCracha = named(new QLineEdit(pnlCracha), "EditCracha");
    setPoints(EditCracha, 35, true);
    EditCracha->setMinimumHeight(62);
    EditCracha->setMinimumWidth(420);
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(EditCracha, 1, 0, 3, 1);

    CheckBoxManual = named(new QCheckBox(QStringLiteral("<F2> Manual"), pnlCracha), "CheckBoxManual");
    CheckBoxEtiqueta =
        named(new QCheckBox(QStringLiteral("<F4> Impressão Automática"), pnlCracha), "CheckBoxEtiqueta");
    CheckBoxEtiqueta->setChecked(true);
    for (QCheckBox* box : {CheckBoxManual, CheckBoxEtiqueta}) {
        setPoints(box, 12, true);
        box->setFocusPolicy(Qt::NoFocus); // worked with F2 and F4
    }
    layout->addWidget(CheckBoxManual, 1, 1);
    layout->addWidget(CheckBoxEtiqueta, 2, 1);

    lblDataAbate = caption(pnlCracha, QStringLiteral("Data Abate"), "lblDataAbate", 12);
    cxDateEditDataAbate = named(new QDateTimeEdit(pnlCracha), "cxDateEditDataAbate");
    cxDateEditDataAbate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cxDateEditDataAbate->setReadOnly(true);
    cxDateEditDataAbate->setButtonSymbols(QAbstractSpinBox::NoButtons);
    cxDateEditDataAbate->setFocusPolicy(Qt::NoFocus);
    setPoints(cxDateEditDataAbate, 16, true);
    layout->addWidget(lblDataAbate, 0, 2);
    layout->addWidget(cxDateEditDataAbate, 1, 2);

    lblEstacaoTrabalhoDIF = named(new QLabel(pnlCracha), "lblEstacaoTrabalhoDIF");
    setPoints(lblEstacaoTrabalhoDIF, 16, true);
    layout->addWidget(lblEstacaoTrabalhoDIF, 2, 2);

    auto* reader = new QHBoxLayout;
    B_Porta = named(new QPushButton(QStringLiteral("&Configurar"), pnlCracha), "B_Porta");
    B_Porta->setFocusPolicy(Qt::NoFocus);
    ComLed1 = named(new ui::TComLed(pnlCracha), "ComLed1");
    ComLed1->setToolTip(QStringLiteral("Leitor Desativado"));
    reader->addWidget(B_Porta);
    reader->addWidget(ComLed1);
    reader->addStretch(1);
    layout->addLayout(reader, 3, 1, 1, 2);
    layout->setColumnStretch(0, 1);
}

void TF_ClassificacaoFinal::criaEscolhas(QWidget* area)
{
    pnlClassificacao = named(new QFrame(area), "pnlClassificacao");
    pnlIdade = named(new QFrame(area), "pnlIdade");
    pnlEnderecamento = named(new QFrame(area), "pnlEnderecamento");
    auto* choices = choiceGrid(pnlClassificacao, 6);
    auto* age = choiceGrid(pnlIdade);
    auto* address = choiceGrid(pnlEnderecamento);

    lblGenero = caption(pnlClassificacao, QStringLiteral("<F5> Gênero"), "lblGenero");
    DBLookupComboBox1 = chooser(pnlClassificacao, "DBLookupComboBox1");
    DBEditEspecie = display(pnlClassificacao, "DBEditEspecie");
    addChoiceRow(choices, 0, lblGenero, DBEditEspecie, DBLookupComboBox1);
    lblDestino = caption(pnlClassificacao, QStringLiteral("<F6> Destino"), "lblDestino");
    DBLookupComboBox2 = chooser(pnlClassificacao, "DBLookupComboBox2");
    DBEditTipificacao = display(pnlClassificacao, "DBEditTipificacao");
    addChoiceRow(choices, 1, lblDestino, DBEditTipificacao, DBLookupComboBox2);
    lblTipificacaoCarcaca =
        caption(pnlClassificacao, QStringLiteral("<F7> Tipificação"), "lblTipificacaoCarcaca");
    DBLookupComboBox4 = chooser(pnlClassificacao, "DBLookupComboBox4");
    DBEdiTipificacaoCarcaca = display(pnlClassificacao, "DBEdiTipificacaoCarcaca");
    addChoiceRow(choices, 2, lblTipificacaoCarcaca, DBEdiTipificacaoCarcaca, DBLookupComboBox4);
    lblQualidade = caption(pnlClassificacao, QStringLiteral("<F8> Qualidade"), "lblQualidade");
    DBLookupComboBox3 = chooser(pnlClassificacao, "DBLookupComboBox3");
    DBEditQualidade = display(pnlClassificacao, "DBEditQualidade");
    addChoiceRow(choices, 3, lblQualidade, DBEditQualidade, DBLookupComboBox3);

    lblIdade = caption(pnlIdade, QStringLiteral("<F10> Idade Faixa"), "lblIdade");
    cmbIdade = chooser(pnlIdade, "cmbIdade");
    edtIdade = display(pnlIdade, "edtIdade");
    addChoiceRow(age, 0, lblIdade, edtIdade, cmbIdade);

    lblEnderecamento = caption(pnlEnderecamento, QStringLiteral("<F11> Endereçamento"), "lblEnderecamento");
    DBLookupComboBox5 = chooser(pnlEnderecamento, "DBLookupComboBox5");
    DBEditEnderecamento = display(pnlEnderecamento, "DBEditEnderecamento");
    addChoiceRow(address, 0, lblEnderecamento, DBEditEnderecamento, DBLookupComboBox5);
    DBLookupComboBox5->hide(); // until F11

    // The three panels show and hide on their own; one caption width keeps their fields in line.
    int captionWidth = 0;
    for (QLabel* label :
         {lblGenero, lblDestino, lblTipificacaoCarcaca, lblQualidade, lblIdade, lblEnderecamento})
        captionWidth = std::max(captionWidth, label->sizeHint().width());
    for (QGridLayout* grid : {choices, age, address})
        grid->setColumnMinimumWidth(0, captionWidth);

    GroupBox3 = named(new QGroupBox(QStringLiteral("Câmara:"), pnlEnderecamento), "GroupBox3");
    setPoints(GroupBox3, 12, true);
    auto* chamber = new QGridLayout(GroupBox3);
    DBEditCamara = display(GroupBox3, "DBEditCamara", 14);
    DBEditCapacidade = display(GroupBox3, "DBEditCapacidade", 14);
    DBEditEnderecado = display(GroupBox3, "DBEditEnderecado", 14);
    DBEditRestante = display(GroupBox3, "DBEditRestante", 14);
    for (ui::TDBEdit* edit : {DBEditCapacidade, DBEditEnderecado, DBEditRestante}) {
        edit->setMinimumWidth(90);
        edit->setAlignment(Qt::AlignRight);
    }
    chamber->addWidget(DBEditCamara, 0, 0, 1, 3);
    chamber->addWidget(new QLabel(QStringLiteral("Capacidade"), GroupBox3), 1, 0);
    chamber->addWidget(new QLabel(QStringLiteral("Endereçado"), GroupBox3), 1, 1);
    chamber->addWidget(new QLabel(QStringLiteral("Restante"), GroupBox3), 1, 2);
    chamber->addWidget(DBEditCapacidade, 2, 0);
    chamber->addWidget(DBEditEnderecado, 2, 1);
    chamber->addWidget(DBEditRestante, 2, 2);
    address->addWidget(GroupBox3, 1, 1, 1, 2);

    pnlUltimaSequencia = named(new QFrame(area), "pnlUltimaSequencia");
    auto* last = new QHBoxLayout(pnlUltimaSequencia);
    last->setContentsMargins(0, 0, 0, 0);
    last->addWidget(caption(pnlUltimaSequencia, QStringLiteral("Última Sequência Classificada"),
                            "lblUltimaSequencia", 12));
    DBEditUltimaSequencia = display(pnlUltimaSequencia, "DBEditUltimaSequencia", 20);
    DBEditUltimaSequencia->setMinimumWidth(120);
    DBEditUltimaSequencia->setFocusPolicy(Qt::NoFocus);
    last->addWidget(DBEditUltimaSequencia);
    last->addStretch(1);

    pnlPortas = named(new QFrame(area), "pnlPortas");
    auto* ports = new QHBoxLayout(pnlPortas);
    ports->setContentsMargins(0, 0, 0, 0);
    lblPortasImpressora = caption(pnlPortas, QStringLiteral("Impressora"), "lblPortasImpressora", 12);
    auto* porta1 = named(new ui::TDBComboBox(pnlPortas), "cmbPorta1");
    auto* porta2 = named(new ui::TDBComboBox(pnlPortas), "cmbPorta2");
    for (ui::TDBComboBox* combo : {porta1, porta2}) {
        combo->addItems(kPortasImpressora);
        combo->setFocusPolicy(Qt::ClickFocus);
        setPoints(combo, 12);
        connect(combo, &ui::TDBComboBox::changed, this, [this] { ConfiguraImpressaoEtiquetas(); });
        connect(combo, &ui::TDBComboBox::refused, this,
                [this](const QString& text) { ExibeMensagem(text, 12); });
    }
    porta1->setDataField(cdsParametroBalanca, QStringLiteral("PORTA_IMPRESSORA_1"));
    porta2->setDataField(cdsParametroBalanca, QStringLiteral("PORTA_IMPRESSORA_2"));
    cmbPorta1 = porta1;
    cmbPorta2 = porta2;
    Gauge1 = named(new QProgressBar(pnlPortas), "Gauge1");
    lblEtiquetas = named(new QLabel(QStringLiteral("Gerando Etiquetas"), pnlPortas), "lblEtiquetas");
    Gauge1->hide();
    lblEtiquetas->hide();
    ports->addWidget(lblPortasImpressora);
    ports->addWidget(cmbPorta1);
    ports->addWidget(cmbPorta2);
    ports->addSpacing(20);
    ports->addWidget(lblEtiquetas);
    ports->addWidget(Gauge1, 1);
    ports->addStretch(1);
}

void TF_ClassificacaoFinal::criaPainelDireito(QWidget* area)
{
    pnlDireito = named(new QFrame(area), "pnlDireito");
    auto* layout = new QVBoxLayout(pnlDireito);
    layout->setContentsMargins(0, 0, 0, 0);

    pnlUltimosRegistrosClassificados = named(new QFrame(pnlDireito), "pnlUltimosRegistrosClassificados");
    auto* list = new QVBoxLayout(pnlUltimosRegistrosClassificados);
    list->setContentsMargins(0, 0, 0, 0);
    list->addWidget(caption(pnlUltimosRegistrosClassificados, QStringLiteral("Carcaças Classificadas"),
                            "lblCarcacasClassificadas", 12));
    gridCarcacasClassificadas = grid(pnlUltimosRegistrosClassificados, "gridCarcacasClassificadas");
    showGrid(gridCarcacasClassificadas, CDS_CarcacasClassificadas,
             {{QStringLiteral("SEQUENCIA_ABATE"), QStringLiteral("Sequência")},
              {QStringLiteral("BANDA"), QStringLiteral("Banda")},
              {QStringLiteral("HORA_CLASSIFICACAO"), QStringLiteral("Hora Classificação")},
              {QStringLiteral("SIGLA"), QStringLiteral("Habilitação")}});
    gridCarcacasClassificadas->setFocusPolicy(Qt::ClickFocus);
    list->addWidget(gridCarcacasClassificadas);
    layout->addWidget(pnlUltimosRegistrosClassificados, 1);

    pnlOcorrenciasQualidades = named(new QFrame(pnlDireito), "pnlOcorrenciasQualidades");
    pnlOcorrenciasQualidades->setFrameShape(QFrame::StyledPanel);
    auto* occurrences = new QVBoxLayout(pnlOcorrenciasQualidades);
    occurrences->setContentsMargins(4, 4, 4, 4);
    pnlOcorrenciasQualidadesTopo =
        named(new QFrame(pnlOcorrenciasQualidades), "pnlOcorrenciasQualidadesTopo");
    auto* top = new QGridLayout(pnlOcorrenciasQualidadesTopo);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(caption(pnlOcorrenciasQualidadesTopo, QStringLiteral("Ocorrências Qualidade"),
                           "lblOcorrenciasQualidades", 12),
                   0, 0, 1, 4);
    top->addWidget(caption(pnlOcorrenciasQualidadesTopo, QStringLiteral("<F12>Banda"), "lblBanda", 10), 1, 0);
    top->addWidget(
        caption(pnlOcorrenciasQualidadesTopo, QStringLiteral("<ALT+F12>Ocorrência"), "lblOcorrencia", 10), 1,
        1, 1, 3);
    cmbBanda = named(new QComboBox(pnlOcorrenciasQualidadesTopo), "cmbBanda");
    cmbBanda->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("AB")});
    setPoints(cmbBanda, 12);
    cmbOcorrencia = chooser(pnlOcorrenciasQualidadesTopo, "cmbOcorrencia");
    cmbOcorrencia->setMinimumWidth(160);
    setPoints(cmbOcorrencia, 12);
    btnAdicionarOcorrencia =
        named(new QPushButton(QStringLiteral("+"), pnlOcorrenciasQualidadesTopo), "btnAdicionarOcorrencia");
    btnExcluirOcorrencia =
        named(new QPushButton(QStringLiteral("-"), pnlOcorrenciasQualidadesTopo), "btnExcluirOcorrencia");
    for (QPushButton* button : {btnAdicionarOcorrencia, btnExcluirOcorrencia}) {
        setPoints(button, 14, true);
        button->setFixedWidth(40);
    }
    top->addWidget(cmbBanda, 2, 0);
    top->addWidget(cmbOcorrencia, 2, 1);
    top->addWidget(btnAdicionarOcorrencia, 2, 2);
    top->addWidget(btnExcluirOcorrencia, 2, 3);
    top->setColumnStretch(1, 1);
    occurrences->addWidget(pnlOcorrenciasQualidadesTopo);

    pnlOcorrenciasQualidadesLateral =
        named(new QFrame(pnlOcorrenciasQualidades), "pnlOcorrenciasQualidadesLateral");
    auto* side = new QVBoxLayout(pnlOcorrenciasQualidadesLateral);
    side->setContentsMargins(0, 0, 0, 0);
    gridOcorrenciaQualidade = grid(pnlOcorrenciasQualidadesLateral, "gridOcorrenciaQualidade");
    showGrid(gridOcorrenciaQualidade, cds_OcorrenciaQualidade,
             {{QStringLiteral("BANDA"), QStringLiteral("Banda")},
              {QStringLiteral("CODIGO"), QStringLiteral("Ocorrência")}});
    side->addWidget(gridOcorrenciaQualidade);
    occurrences->addWidget(pnlOcorrenciasQualidadesLateral, 1);
    layout->addWidget(pnlOcorrenciasQualidades, 1);
    pnlDireito->setMinimumWidth(380);
}

void TF_ClassificacaoFinal::ligaEscolhas()
{
    DBLookupComboBox1->setListSource(cds_Especie, QStringLiteral("ID_ESPECIE_GADO"),
                                     QStringLiteral("DESCRICAO"));
    DBEditEspecie->setDataField(cds_Especie, QStringLiteral("DESCRICAO"));
    DBLookupComboBox2->setListSource(cds_Tipificacao, QStringLiteral("ID_TIPIFICACAO_GADO"),
                                     QStringLiteral("DESCRICAO"));
    DBEditTipificacao->setDataField(cds_Tipificacao, QStringLiteral("DESCRICAO"));
    DBLookupComboBox4->setListSource(cds_TipificacaoCarcaca, QStringLiteral("ID_TIPIFICACAO_CARCACA"),
                                     QStringLiteral("DESCRICAO"));
    DBEdiTipificacaoCarcaca->setDataField(cds_TipificacaoCarcaca, QStringLiteral("DESCRICAO"));
    DBLookupComboBox3->setListSource(cds_Qualidade, QStringLiteral("ID_QUALIDADE_CARCACA"),
                                     QStringLiteral("DESCRICAO"));
    DBEditQualidade->setDataField(cds_Qualidade, QStringLiteral("DESCRICAO"));
    cmbIdade->setListSource(cds_Idade, QStringLiteral("ID_IDADE"), QStringLiteral("DESCRICAO"));
    edtIdade->setDataField(cds_Idade, QStringLiteral("DESCRICAO"));
    DBLookupComboBox5->setListSource(cds_Endereco, QStringLiteral("ID_ENDERECO_ALMOXARIFADO"),
                                     QStringLiteral("DESCRICAO"));
    DBEditEnderecamento->setDataField(cds_Endereco, QStringLiteral("DESCRICAO"));
    DBEditCamara->setDataField(CDS_Camara, QStringLiteral("CAMARA"));
    DBEditCapacidade->setDataField(CDS_Camara, QStringLiteral("CAPACIDADE"));
    DBEditEnderecado->setDataField(CDS_Camara, QStringLiteral("ENDERECADO"));
    DBEditRestante->setDataField(CDS_Camara, QStringLiteral("RESTANTE"));
    DBEditUltimaSequencia->setDataField(Q_UltimaClassificacao, QStringLiteral("SEQUENCIA_ABATE"));
    cmbOcorrencia->setListSource(cds_Ocorrencia, QStringLiteral("ID_OCORRENCIA_QUALIDADE"),
                                 QStringLiteral("CODIGO"));
}

void TF_ClassificacaoFinal::ApontaEscolha(db::CachedDataSet& lista)
{
    for (ui::TDBLookupComboBox* combo : {DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3,
                                         DBLookupComboBox4, DBLookupComboBox5, cmbIdade, cmbOcorrencia})
        if (combo->listSource() == &lista)
            combo->followCurrentRow();
}

} // namespace mirvo::station
