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

// Sets the Qt object name from a Latin-1 string and returns the same pointer with its own type, so
// a widget is created, named and stored in a typed field in one expression.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Works on a copy of the widget's current font, so family and other attributes stay the same. Bold
// is always written, so a call with the default turns off bold that was set before.
void setPoints(QWidget* widget, int points, bool bold = false)
{
    QFont font = widget->font();
    font.setPointSize(points);
    font.setBold(bold);
    widget->setFont(font);
}

// Captions are always bold. The default size is 14 points; section titles pass 12 and the
// occurrence captions pass 10.
QLabel* caption(QWidget* parent, const QString& text, const char* name, int points = 14)
{
    auto* label = named(new QLabel(text, parent), name);
    setPoints(label, points, true);
    return label;
}

// Data-bound display field: 18-point bold, takes focus by tab or click, and at least 300 pixels
// wide. Callers that need a narrower or unfocusable field override these settings afterwards, as
// the chamber figures and the last-sequence field do.
ui::TDBEdit* display(QWidget* parent, const char* name, int points = 18)
{
    auto* edit = named(new ui::TDBEdit(parent), name);
    setPoints(edit, points, true);
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->setMinimumWidth(300);
    return edit;
}

// Has the same 300-pixel minimum as display(), so in a choice row both columns start at equal
// width. The font is 16-point regular.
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
    // Column 0 holds the caption and gets no stretch. Columns 1 and 2 get equal stretch, so spare
    // width goes half to the display and half to the chooser. Only the first choice panel passes a
    // top margin, 6 pixels.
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
    // Every choice row uses the same column order: caption, display, then chooser.
    grid->addWidget(label, row, 0);
    grid->addWidget(display, row, 1);
    grid->addWidget(chooser, row, 2);
}

// Read-only list view: single whole-row selection, no editing by any trigger, no row-number
// header, bold column titles, and the last column stretched to fill the width.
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
    // The model is given the view as its third argument and is installed before followSelection is
    // called, so the view already has this model when selection tracking is set up. Each column
    // entry pairs a data-set field name with the header title shown for it.
    auto* model = new ui::DataSetTableModel(dataSet, std::move(columns), view);
    view->setModel(model);
    model->followSelection(view);
}

QToolButton* toolButton(QToolBar* bar, const QString& text, const char* name, const QString& hint = QString())
{
    // Flat tool button whose text carries its key hint. NoFocus means clicking it leaves keyboard
    // focus where it was.
    auto* button = named(new QToolButton(bar), name);
    button->setText(text);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    setPoints(button, 10, true);
    return button;
}

// Port names offered, in this order, by both printer combos in the ports panel, plus one empty
// entry at the end.
const QStringList kPortasImpressora = {
    QStringLiteral("PRN"),  QStringLiteral("TSPRN"), QStringLiteral("LPT1"),
    QStringLiteral("LPT2"), QStringLiteral("LPT3"),  QStringLiteral("COM1"),
    QStringLiteral("COM2"), QStringLiteral("COM3"),  QString()};

} // namespace

// Builds the window in a fixed order: toolbar commands, the left column, the lots summary and the
// right panel, then the non-visual parts. Data bindings and signal connections come last, because
// they need every widget to exist.
void TF_ClassificacaoFinal::criaElementos()
{
    setObjectName(QStringLiteral("F_ClassificacaoFinal"));
    setWindowTitle(QStringLiteral("Classificação Final"));
    // The tool buttons are created first so that ligaEventos, at the end, finds B_Grava and the
    // other buttons already in ui_.
    criaBarraFerramentas();

    auto* area = clientArea();
    // The three columns get stretch 3, 1 and 2. With all three shown and, say, 600 pixels to share
    // beyond their minimums, that is 300, 100 and 200. While the summary column is hidden it takes
    // no space, and the split becomes 3 to 2: 360 and 240.
    auto* columns = new QHBoxLayout(area);
    columns->setContentsMargins(8, 6, 8, 6);
    columns->setSpacing(10);

    auto* left = named(new QWidget(area), "pnlEsquerdo");
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(6);
    // These two builders create the panels stored in ui_, so they must run before those fields are
    // added to the layout below.
    criaCabecalho(left);
    criaEscolhas(left);
    leftLayout->addWidget(ui_.pnlCracha);
    leftLayout->addWidget(ui_.pnlClassificacao);
    leftLayout->addWidget(ui_.pnlIdade);
    leftLayout->addWidget(ui_.pnlEnderecamento);
    leftLayout->addWidget(ui_.pnlUltimaSequencia);
    leftLayout->addWidget(ui_.pnlPortas);
    // The stretch sits above the session bar, pushing the company and station labels to the bottom
    // of the left column.
    leftLayout->addStretch(1);
    ui_.pnlSessao = named(new QFrame(left), "pnlSessao");
    auto* session = new QHBoxLayout(ui_.pnlSessao);
    session->setContentsMargins(0, 0, 0, 0);
    ui_.lblEmpresa = named(new QLabel(ui_.pnlSessao), "lblEmpresa");
    ui_.lblEstacao = named(new QLabel(ui_.pnlSessao), "lblEstacao");
    session->addWidget(ui_.lblEmpresa);
    session->addSpacing(20);
    session->addWidget(ui_.lblEstacao);
    session->addStretch(1);
    leftLayout->addWidget(ui_.pnlSessao);
    columns->addWidget(left, 3);

    ui_.pnlClassificados = named(new QFrame(area), "pnlClassificados");
    auto* summary = new QVBoxLayout(ui_.pnlClassificados);
    summary->setContentsMargins(0, 0, 0, 0);
    summary->addWidget(caption(ui_.pnlClassificados, QStringLiteral("Classificado"), "lblClassificado", 12));
    ui_.gridClassificados = grid(ui_.pnlClassificados, "gridClassificados");
    // Lots already classified, with lot, species and quantity from cds_Classificados. The second
    // grid below lists lots still to classify, without species.
    showGrid(ui_.gridClassificados, dados_.cds_Classificados,
             {{QStringLiteral("ID_LOTE_ABATE"), QStringLiteral("Lote")},
              {QStringLiteral("ESPECIE"), QStringLiteral("Genero")},
              {QStringLiteral("QTDE"), QStringLiteral("Qtde")}});
    summary->addWidget(ui_.gridClassificados);
    summary->addWidget(caption(ui_.pnlClassificados, QStringLiteral("A Classificar"), "lblAClassificar", 12));
    ui_.gridAClassificar = grid(ui_.pnlClassificados, "gridAClassificar");
    showGrid(ui_.gridAClassificar, dados_.cds_AClassificar,
             {{QStringLiteral("ID_LOTE_ABATE"), QStringLiteral("Lote")},
              {QStringLiteral("QTDE"), QStringLiteral("Qtde")}});
    summary->addWidget(ui_.gridAClassificar);
    ui_.pnlClassificados->setMinimumWidth(260);
    ui_.pnlClassificados->hide(); // shown by the summary refresh where the plant uses it
    columns->addWidget(ui_.pnlClassificados, 1);

    criaPainelDireito(area);
    columns->addWidget(ui_.pnlDireito, 2);

    ui_.PlayerOK = named(new TSomPlayer(this), "PlayerOK");
    // Only TimerFocoAutomatico is started in this file. The reader timer (680 ms) and the summary
    // timer (5000 ms) get their intervals here but are left stopped.
    ui_.TimerLeitorUSB = named(new QTimer(this), "TimerLeitorUSB");
    ui_.TimerLeitorUSB->setInterval(680);
    ui_.TimerFocoAutomatico = named(new QTimer(this), "TimerFocoAutomatico");
    ui_.TimerFocoAutomatico->setInterval(1000);
    ui_.TimerClassificados = named(new QTimer(this), "TimerClassificados");
    ui_.TimerClassificados->setInterval(5000);
    // The serial port and packet objects are created with the window as parent; their signals are
    // connected in ligaEventos.
    ui_.ComPortLeitor = named(new host::TComPort(this), "ComPortLeitor");
    ui_.DataPacketLeitor = named(new host::TComDataPacket(this), "DataPacketLeitor");
    // Keeps the window in front even when a show step fails before the plant's switch is read.
    ui_.TimerFocoAutomatico->start();
    // Binding comes after criaEscolhas and criaPainelDireito have created every combo and display
    // it touches. The connections come last, once the check boxes, buttons and timers all exist.
    ligaEscolhas();
    ligaEventos();
}

void TF_ClassificacaoFinal::ligaEventos()
{
    // Every handler is a lambda with the window as context object, so these connections end when
    // the window is destroyed.
    connect(ui_.ComPortLeitor, &host::TComPort::opened, this, [this] { ComPortLeitorAfterOpen(); });
    connect(ui_.ComPortLeitor, &host::TComPort::closed, this, [this] { ComPortLeitorAfterClose(); });
    connect(ui_.DataPacketLeitor, &host::TComDataPacket::packet, this,
            [this](const QString& pacote) { DataPacketLeitorPacket(pacote); });
    connect(ui_.TimerFocoAutomatico, &QTimer::timeout, this, [this] { TimerFocoAutomaticoTimer(); });
    connect(ui_.TimerClassificados, &QTimer::timeout, this, [this] { TimerClassificadosTimer(); });
    connect(ui_.TimerLeitorUSB, &QTimer::timeout, this, [this] { TimerLeitorUSBTimer(); });
    // Both check boxes share one handler, and the flag tells which one was clicked: false for
    // Manual, true for automatic printing.
    connect(ui_.CheckBoxManual, &QCheckBox::clicked, this, [this] { CheckBoxClick(false); });
    connect(ui_.CheckBoxEtiqueta, &QCheckBox::clicked, this, [this] { CheckBoxClick(true); });
    connect(ui_.B_Porta, &QPushButton::clicked, this, [this] { B_PortaClick(); });
    // The flows behind these buttons are filled in by their own work; until then a click does nothing.
    const auto liga = [this](QToolButton* botao, std::function<void()>& entrada) {
        connect(botao, &QToolButton::clicked, this, [&entrada] {
            if (entrada)
                entrada();
        });
    };
    liga(ui_.B_Grava, GravaClassificacao);
    liga(ui_.b_UltimaEtiqueta, UltimaEtiqueta);
    liga(ui_.b_EtiquetaBranco, EtiquetaEmBranco);
    liga(ui_.b_SegundaVia, SegundaVia);
    // This repeats the empty check of liga, written out because liga takes a QToolButton and the
    // add button is a QPushButton.
    connect(ui_.btnAdicionarOcorrencia, &QPushButton::clicked, this, [this] {
        if (AdicionaOcorrencia)
            AdicionaOcorrencia();
    });
}

void TF_ClassificacaoFinal::criaBarraFerramentas()
{
    // The ampersands mark Alt mnemonics. The <F9> and <Ctrl+P> parts are only displayed text; no
    // shortcut is set here.
    ui_.B_Grava = toolButton(ToolBar1, QStringLiteral("<F9> &Grava e Imprime"), "B_Grava");
    ui_.b_UltimaEtiqueta = toolButton(ToolBar1, QStringLiteral("&Última Etiqueta"), "b_UltimaEtiqueta",
                                      QStringLiteral("Imprime a ultima etiqueta"));
    ui_.b_EtiquetaBranco = toolButton(ToolBar1, QStringLiteral("Etiqueta em &Branco"), "b_EtiquetaBranco");
    ui_.b_SegundaVia = toolButton(ToolBar1, QStringLiteral("Segunda &Via"), "b_SegundaVia");
    ui_.b_PreviaEtiquetas =
        toolButton(ToolBar1, QStringLiteral("<Ctrl+P> Prévia"), "b_PreviaEtiquetas",
                   QStringLiteral("Mostra as etiquetas da última carcaça como seriam impressas"));
    ui_.B_CarregarGRF = toolButton(ToolBar1, QStringLiteral("Carregar GRF"), "B_CarregarGRF");
    ui_.bEstorno = toolButton(ToolBar1, QStringLiteral("Estornar"), "bEstorno",
                              QStringLiteral("Estornar a última classificação realizada!"));
    // The station's commands go before the base window's "Sair".
    QAction* sair = ToolBar1->actions().isEmpty() ? nullptr : ToolBar1->actions().constLast();
    for (QToolButton* button : {ui_.B_Grava, ui_.b_UltimaEtiqueta, ui_.b_EtiquetaBranco, ui_.b_SegundaVia,
                                ui_.b_PreviaEtiquetas, ui_.B_CarregarGRF, ui_.bEstorno})
        ToolBar1->insertWidget(sair, button);
}

void TF_ClassificacaoFinal::criaCabecalho(QWidget* area)
{
    ui_.pnlCracha = named(new QFrame(area), "pnlCracha");
    // In this grid, column 0 holds the caption and the large badge edit spanning rows 1 to 3, and
    // takes all spare width. Column 1 holds the two check boxes and, in row 3, the reader controls
    // that span into column 2. Column 2 holds the slaughter date and the station label.
    auto* layout = new QGridLayout(ui_.pnlCracha);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(12);

    ui_.Label1 = caption(ui_.pnlCracha, QStringLiteral("<F3> Crachá Identificador"), "Label1");
    ui_.EditCracha = named(new QLineEdit(ui_.pnlCracha), "EditCracha");
    // At 35-point bold with a 62-pixel minimum height, the badge entry has the largest font in the
    // window.
    setPoints(ui_.EditCracha, 35, true);
    ui_.EditCracha->setMinimumHeight(62);
    ui_.EditCracha->setMinimumWidth(420);
    layout->addWidget(ui_.Label1, 0, 0);
    layout->addWidget(ui_.EditCracha, 1, 0, 3, 1);

    ui_.CheckBoxManual = named(new QCheckBox(QStringLiteral("<F2> Manual"), ui_.pnlCracha), "CheckBoxManual");
    ui_.CheckBoxEtiqueta =
        named(new QCheckBox(QStringLiteral("<F4> Impressão Automática"), ui_.pnlCracha), "CheckBoxEtiqueta");
    // Automatic printing starts checked and Manual starts unchecked.
    ui_.CheckBoxEtiqueta->setChecked(true);
    for (QCheckBox* box : {ui_.CheckBoxManual, ui_.CheckBoxEtiqueta}) {
        setPoints(box, 12, true);
        box->setFocusPolicy(Qt::NoFocus); // worked with F2 and F4
    }
    layout->addWidget(ui_.CheckBoxManual, 1, 1);
    layout->addWidget(ui_.CheckBoxEtiqueta, 2, 1);

    ui_.lblDataAbate = caption(ui_.pnlCracha, QStringLiteral("Data Abate"), "lblDataAbate", 12);
    ui_.cxDateEditDataAbate = named(new QDateTimeEdit(ui_.pnlCracha), "cxDateEditDataAbate");
    // The date is display only: read-only, no spin arrows and no focus, shown as day/month/year.
    ui_.cxDateEditDataAbate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    ui_.cxDateEditDataAbate->setReadOnly(true);
    ui_.cxDateEditDataAbate->setButtonSymbols(QAbstractSpinBox::NoButtons);
    ui_.cxDateEditDataAbate->setFocusPolicy(Qt::NoFocus);
    setPoints(ui_.cxDateEditDataAbate, 16, true);
    layout->addWidget(ui_.lblDataAbate, 0, 2);
    layout->addWidget(ui_.cxDateEditDataAbate, 1, 2);

    ui_.lblEstacaoTrabalhoDIF = named(new QLabel(ui_.pnlCracha), "lblEstacaoTrabalhoDIF");
    setPoints(ui_.lblEstacaoTrabalhoDIF, 16, true);
    layout->addWidget(ui_.lblEstacaoTrabalhoDIF, 2, 2);

    auto* reader = new QHBoxLayout;
    ui_.B_Porta = named(new QPushButton(QStringLiteral("&Configurar"), ui_.pnlCracha), "B_Porta");
    ui_.B_Porta->setFocusPolicy(Qt::NoFocus);
    // The LED starts with the disabled tooltip. The Configurar button beside it is connected to
    // B_PortaClick in ligaEventos.
    ui_.ComLed1 = named(new ui::TComLed(ui_.pnlCracha), "ComLed1");
    ui_.ComLed1->setToolTip(QStringLiteral("Leitor Desativado"));
    reader->addWidget(ui_.B_Porta);
    reader->addWidget(ui_.ComLed1);
    reader->addStretch(1);
    layout->addLayout(reader, 3, 1, 1, 2);
    layout->setColumnStretch(0, 1);
}

void TF_ClassificacaoFinal::criaEscolhas(QWidget* area)
{
    // Three separate frames let each group be shown or hidden on its own. Only the first grid gets
    // a 6-pixel top margin.
    ui_.pnlClassificacao = named(new QFrame(area), "pnlClassificacao");
    ui_.pnlIdade = named(new QFrame(area), "pnlIdade");
    ui_.pnlEnderecamento = named(new QFrame(area), "pnlEnderecamento");
    auto* choices = choiceGrid(ui_.pnlClassificacao, 6);
    auto* age = choiceGrid(ui_.pnlIdade);
    auto* address = choiceGrid(ui_.pnlEnderecamento);

    // Each row pairs a display and a chooser bound to the same list data set (bindings are in
    // ligaEscolhas). Rows follow the F5 to F8 order, so Tipificação comes before Qualidade even
    // though their chooser names run 4 then 3.
    ui_.lblGenero = caption(ui_.pnlClassificacao, QStringLiteral("<F5> Gênero"), "lblGenero");
    ui_.DBLookupComboBox1 = chooser(ui_.pnlClassificacao, "DBLookupComboBox1");
    ui_.DBEditEspecie = display(ui_.pnlClassificacao, "DBEditEspecie");
    addChoiceRow(choices, 0, ui_.lblGenero, ui_.DBEditEspecie, ui_.DBLookupComboBox1);
    ui_.lblDestino = caption(ui_.pnlClassificacao, QStringLiteral("<F6> Destino"), "lblDestino");
    ui_.DBLookupComboBox2 = chooser(ui_.pnlClassificacao, "DBLookupComboBox2");
    ui_.DBEditTipificacao = display(ui_.pnlClassificacao, "DBEditTipificacao");
    addChoiceRow(choices, 1, ui_.lblDestino, ui_.DBEditTipificacao, ui_.DBLookupComboBox2);
    ui_.lblTipificacaoCarcaca =
        caption(ui_.pnlClassificacao, QStringLiteral("<F7> Tipificação"), "lblTipificacaoCarcaca");
    ui_.DBLookupComboBox4 = chooser(ui_.pnlClassificacao, "DBLookupComboBox4");
    ui_.DBEdiTipificacaoCarcaca = display(ui_.pnlClassificacao, "DBEdiTipificacaoCarcaca");
    addChoiceRow(choices, 2, ui_.lblTipificacaoCarcaca, ui_.DBEdiTipificacaoCarcaca, ui_.DBLookupComboBox4);
    ui_.lblQualidade = caption(ui_.pnlClassificacao, QStringLiteral("<F8> Qualidade"), "lblQualidade");
    ui_.DBLookupComboBox3 = chooser(ui_.pnlClassificacao, "DBLookupComboBox3");
    ui_.DBEditQualidade = display(ui_.pnlClassificacao, "DBEditQualidade");
    addChoiceRow(choices, 3, ui_.lblQualidade, ui_.DBEditQualidade, ui_.DBLookupComboBox3);

    ui_.lblIdade = caption(ui_.pnlIdade, QStringLiteral("<F10> Idade Faixa"), "lblIdade");
    ui_.cmbIdade = chooser(ui_.pnlIdade, "cmbIdade");
    ui_.edtIdade = display(ui_.pnlIdade, "edtIdade");
    addChoiceRow(age, 0, ui_.lblIdade, ui_.edtIdade, ui_.cmbIdade);

    ui_.lblEnderecamento =
        caption(ui_.pnlEnderecamento, QStringLiteral("<F11> Endereçamento"), "lblEnderecamento");
    ui_.DBLookupComboBox5 = chooser(ui_.pnlEnderecamento, "DBLookupComboBox5");
    ui_.DBEditEnderecamento = display(ui_.pnlEnderecamento, "DBEditEnderecamento");
    addChoiceRow(address, 0, ui_.lblEnderecamento, ui_.DBEditEnderecamento, ui_.DBLookupComboBox5);
    // Only the address chooser starts hidden; its display and the chamber box stay visible.
    ui_.DBLookupComboBox5->hide(); // until F11

    // The three panels show and hide on their own; one caption width keeps their fields in line.
    int captionWidth = 0;
    for (QLabel* label : {ui_.lblGenero, ui_.lblDestino, ui_.lblTipificacaoCarcaca, ui_.lblQualidade,
                          ui_.lblIdade, ui_.lblEnderecamento})
        captionWidth = std::max(captionWidth, label->sizeHint().width());
    for (QGridLayout* grid : {choices, age, address})
        grid->setColumnMinimumWidth(0, captionWidth);

    // The chamber box goes in row 1 of the address grid, spanning the display and chooser columns
    // beneath them.
    ui_.GroupBox3 = named(new QGroupBox(QStringLiteral("Câmara:"), ui_.pnlEnderecamento), "GroupBox3");
    setPoints(ui_.GroupBox3, 12, true);
    auto* chamber = new QGridLayout(ui_.GroupBox3);
    ui_.DBEditCamara = display(ui_.GroupBox3, "DBEditCamara", 14);
    ui_.DBEditCapacidade = display(ui_.GroupBox3, "DBEditCapacidade", 14);
    ui_.DBEditEnderecado = display(ui_.GroupBox3, "DBEditEnderecado", 14);
    ui_.DBEditRestante = display(ui_.GroupBox3, "DBEditRestante", 14);
    // The three figures drop display()'s 300-pixel minimum to 90 and align right. The chamber name
    // keeps 300 and spans all three columns above their captions.
    for (ui::TDBEdit* edit : {ui_.DBEditCapacidade, ui_.DBEditEnderecado, ui_.DBEditRestante}) {
        edit->setMinimumWidth(90);
        edit->setAlignment(Qt::AlignRight);
    }
    chamber->addWidget(ui_.DBEditCamara, 0, 0, 1, 3);
    chamber->addWidget(new QLabel(QStringLiteral("Capacidade"), ui_.GroupBox3), 1, 0);
    chamber->addWidget(new QLabel(QStringLiteral("Endereçado"), ui_.GroupBox3), 1, 1);
    chamber->addWidget(new QLabel(QStringLiteral("Restante"), ui_.GroupBox3), 1, 2);
    chamber->addWidget(ui_.DBEditCapacidade, 2, 0);
    chamber->addWidget(ui_.DBEditEnderecado, 2, 1);
    chamber->addWidget(ui_.DBEditRestante, 2, 2);
    address->addWidget(ui_.GroupBox3, 1, 1, 1, 2);

    ui_.pnlUltimaSequencia = named(new QFrame(area), "pnlUltimaSequencia");
    auto* last = new QHBoxLayout(ui_.pnlUltimaSequencia);
    last->setContentsMargins(0, 0, 0, 0);
    last->addWidget(caption(ui_.pnlUltimaSequencia, QStringLiteral("Última Sequência Classificada"),
                            "lblUltimaSequencia", 12));
    // Set to 20-point bold, narrowed to 120 pixels and made unfocusable, overriding display()'s
    // defaults, so tabbing skips it.
    ui_.DBEditUltimaSequencia = display(ui_.pnlUltimaSequencia, "DBEditUltimaSequencia", 20);
    ui_.DBEditUltimaSequencia->setMinimumWidth(120);
    ui_.DBEditUltimaSequencia->setFocusPolicy(Qt::NoFocus);
    last->addWidget(ui_.DBEditUltimaSequencia);
    last->addStretch(1);

    ui_.pnlPortas = named(new QFrame(area), "pnlPortas");
    auto* ports = new QHBoxLayout(ui_.pnlPortas);
    ports->setContentsMargins(0, 0, 0, 0);
    ui_.lblPortasImpressora = caption(ui_.pnlPortas, QStringLiteral("Impressora"), "lblPortasImpressora", 12);
    auto* porta1 = named(new ui::TDBComboBox(ui_.pnlPortas), "cmbPorta1");
    auto* porta2 = named(new ui::TDBComboBox(ui_.pnlPortas), "cmbPorta2");
    // Both combos get the same port list and the same two handlers: a change calls
    // ConfiguraImpressaoEtiquetas, and a refusal passes the refused text to ExibeMensagem with 12
    // as its second argument.
    for (ui::TDBComboBox* combo : {porta1, porta2}) {
        combo->addItems(kPortasImpressora);
        combo->setFocusPolicy(Qt::ClickFocus);
        setPoints(combo, 12);
        connect(combo, &ui::TDBComboBox::changed, this, [this] { ConfiguraImpressaoEtiquetas(); });
        connect(combo, &ui::TDBComboBox::refused, this,
                [this](const QString& text) { ExibeMensagem(text, 12); });
    }
    // The two combos bind to different fields of the same parameter data set.
    porta1->setDataField(dados_.cdsParametroBalanca, QStringLiteral("PORTA_IMPRESSORA_1"));
    porta2->setDataField(dados_.cdsParametroBalanca, QStringLiteral("PORTA_IMPRESSORA_2"));
    ui_.cmbPorta1 = porta1;
    ui_.cmbPorta2 = porta2;
    ui_.Gauge1 = named(new QProgressBar(ui_.pnlPortas), "Gauge1");
    ui_.lblEtiquetas = named(new QLabel(QStringLiteral("Gerando Etiquetas"), ui_.pnlPortas), "lblEtiquetas");
    // The progress bar and its label start hidden. In this row the bar has stretch 1 beside a
    // final stretch of 1, so when shown it gets about half the spare width.
    ui_.Gauge1->hide();
    ui_.lblEtiquetas->hide();
    ports->addWidget(ui_.lblPortasImpressora);
    ports->addWidget(ui_.cmbPorta1);
    ports->addWidget(ui_.cmbPorta2);
    ports->addSpacing(20);
    ports->addWidget(ui_.lblEtiquetas);
    ports->addWidget(ui_.Gauge1, 1);
    ports->addStretch(1);
}

void TF_ClassificacaoFinal::criaPainelDireito(QWidget* area)
{
    ui_.pnlDireito = named(new QFrame(area), "pnlDireito");
    // The two stacked panels below have equal stretch and share the right column's height. The
    // column's minimum width is set to 380 pixels at the end.
    auto* layout = new QVBoxLayout(ui_.pnlDireito);
    layout->setContentsMargins(0, 0, 0, 0);

    ui_.pnlUltimosRegistrosClassificados =
        named(new QFrame(ui_.pnlDireito), "pnlUltimosRegistrosClassificados");
    auto* list = new QVBoxLayout(ui_.pnlUltimosRegistrosClassificados);
    list->setContentsMargins(0, 0, 0, 0);
    list->addWidget(caption(ui_.pnlUltimosRegistrosClassificados, QStringLiteral("Carcaças Classificadas"),
                            "lblCarcacasClassificadas", 12));
    ui_.gridCarcacasClassificadas = grid(ui_.pnlUltimosRegistrosClassificados, "gridCarcacasClassificadas");
    showGrid(ui_.gridCarcacasClassificadas, dados_.CDS_CarcacasClassificadas,
             {{QStringLiteral("SEQUENCIA_ABATE"), QStringLiteral("Sequência")},
              {QStringLiteral("BANDA"), QStringLiteral("Banda")},
              {QStringLiteral("HORA_CLASSIFICACAO"), QStringLiteral("Hora Classificação")},
              {QStringLiteral("SIGLA"), QStringLiteral("Habilitação")}});
    // Recent carcasses show sequence, side, time and enablement code. This grid takes focus by
    // click only, so tabbing passes it by.
    ui_.gridCarcacasClassificadas->setFocusPolicy(Qt::ClickFocus);
    list->addWidget(ui_.gridCarcacasClassificadas);
    layout->addWidget(ui_.pnlUltimosRegistrosClassificados, 1);

    ui_.pnlOcorrenciasQualidades = named(new QFrame(ui_.pnlDireito), "pnlOcorrenciasQualidades");
    ui_.pnlOcorrenciasQualidades->setFrameShape(QFrame::StyledPanel);
    auto* occurrences = new QVBoxLayout(ui_.pnlOcorrenciasQualidades);
    occurrences->setContentsMargins(4, 4, 4, 4);
    ui_.pnlOcorrenciasQualidadesTopo =
        named(new QFrame(ui_.pnlOcorrenciasQualidades), "pnlOcorrenciasQualidadesTopo");
    // Row 0 holds the title across all four columns. Row 1 holds the Banda caption over the side
    // combo and the occurrence caption over the chooser and both buttons. Row 2 holds the
    // controls, with column 1 taking the spare width.
    auto* top = new QGridLayout(ui_.pnlOcorrenciasQualidadesTopo);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(caption(ui_.pnlOcorrenciasQualidadesTopo, QStringLiteral("Ocorrências Qualidade"),
                           "lblOcorrenciasQualidades", 12),
                   0, 0, 1, 4);
    top->addWidget(caption(ui_.pnlOcorrenciasQualidadesTopo, QStringLiteral("<F12>Banda"), "lblBanda", 10), 1,
                   0);
    top->addWidget(
        caption(ui_.pnlOcorrenciasQualidadesTopo, QStringLiteral("<ALT+F12>Ocorrência"), "lblOcorrencia", 10),
        1, 1, 1, 3);
    ui_.cmbBanda = named(new QComboBox(ui_.pnlOcorrenciasQualidadesTopo), "cmbBanda");
    // The side choices are fixed items, not data-bound.
    ui_.cmbBanda->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("AB")});
    setPoints(ui_.cmbBanda, 12);
    // chooser() sets 16 points and 300 pixels; both are lowered here, to 160 pixels and 12 points.
    ui_.cmbOcorrencia = chooser(ui_.pnlOcorrenciasQualidadesTopo, "cmbOcorrencia");
    ui_.cmbOcorrencia->setMinimumWidth(160);
    setPoints(ui_.cmbOcorrencia, 12);
    ui_.btnAdicionarOcorrencia = named(new QPushButton(QStringLiteral("+"), ui_.pnlOcorrenciasQualidadesTopo),
                                       "btnAdicionarOcorrencia");
    ui_.btnExcluirOcorrencia =
        named(new QPushButton(QStringLiteral("-"), ui_.pnlOcorrenciasQualidadesTopo), "btnExcluirOcorrencia");
    for (QPushButton* button : {ui_.btnAdicionarOcorrencia, ui_.btnExcluirOcorrencia}) {
        setPoints(button, 14, true);
        button->setFixedWidth(40);
    }
    top->addWidget(ui_.cmbBanda, 2, 0);
    top->addWidget(ui_.cmbOcorrencia, 2, 1);
    top->addWidget(ui_.btnAdicionarOcorrencia, 2, 2);
    top->addWidget(ui_.btnExcluirOcorrencia, 2, 3);
    top->setColumnStretch(1, 1);
    occurrences->addWidget(ui_.pnlOcorrenciasQualidadesTopo);

    ui_.pnlOcorrenciasQualidadesLateral =
        named(new QFrame(ui_.pnlOcorrenciasQualidades), "pnlOcorrenciasQualidadesLateral");
    auto* side = new QVBoxLayout(ui_.pnlOcorrenciasQualidadesLateral);
    side->setContentsMargins(0, 0, 0, 0);
    ui_.gridOcorrenciaQualidade = grid(ui_.pnlOcorrenciasQualidadesLateral, "gridOcorrenciaQualidade");
    // Occurrence list with side and occurrence code from cds_OcorrenciaQualidade, given stretch 1
    // so it fills the rest of the panel's height.
    showGrid(ui_.gridOcorrenciaQualidade, dados_.cds_OcorrenciaQualidade,
             {{QStringLiteral("BANDA"), QStringLiteral("Banda")},
              {QStringLiteral("CODIGO"), QStringLiteral("Ocorrência")}});
    side->addWidget(ui_.gridOcorrenciaQualidade);
    occurrences->addWidget(ui_.pnlOcorrenciasQualidadesLateral, 1);
    layout->addWidget(ui_.pnlOcorrenciasQualidades, 1);
    ui_.pnlDireito->setMinimumWidth(380);
}

void TF_ClassificacaoFinal::ligaEscolhas()
{
    // Each chooser lists its data set by that set's id field with DESCRICAO as the shown text, and
    // its paired display is bound to DESCRICAO of the same set. The occurrence chooser shows
    // CODIGO instead and has no display.
    ui_.DBLookupComboBox1->setListSource(dados_.cds_Especie, QStringLiteral("ID_ESPECIE_GADO"),
                                         QStringLiteral("DESCRICAO"));
    ui_.DBEditEspecie->setDataField(dados_.cds_Especie, QStringLiteral("DESCRICAO"));
    ui_.DBLookupComboBox2->setListSource(dados_.cds_Tipificacao, QStringLiteral("ID_TIPIFICACAO_GADO"),
                                         QStringLiteral("DESCRICAO"));
    ui_.DBEditTipificacao->setDataField(dados_.cds_Tipificacao, QStringLiteral("DESCRICAO"));
    ui_.DBLookupComboBox4->setListSource(
        dados_.cds_TipificacaoCarcaca, QStringLiteral("ID_TIPIFICACAO_CARCACA"), QStringLiteral("DESCRICAO"));
    ui_.DBEdiTipificacaoCarcaca->setDataField(dados_.cds_TipificacaoCarcaca, QStringLiteral("DESCRICAO"));
    ui_.DBLookupComboBox3->setListSource(dados_.cds_Qualidade, QStringLiteral("ID_QUALIDADE_CARCACA"),
                                         QStringLiteral("DESCRICAO"));
    ui_.DBEditQualidade->setDataField(dados_.cds_Qualidade, QStringLiteral("DESCRICAO"));
    ui_.cmbIdade->setListSource(dados_.cds_Idade, QStringLiteral("ID_IDADE"), QStringLiteral("DESCRICAO"));
    ui_.edtIdade->setDataField(dados_.cds_Idade, QStringLiteral("DESCRICAO"));
    ui_.DBLookupComboBox5->setListSource(dados_.cds_Endereco, QStringLiteral("ID_ENDERECO_ALMOXARIFADO"),
                                         QStringLiteral("DESCRICAO"));
    ui_.DBEditEnderecamento->setDataField(dados_.cds_Endereco, QStringLiteral("DESCRICAO"));
    // All four chamber fields read CDS_Camara, and the last-sequence field reads
    // Q_UltimaClassificacao.
    ui_.DBEditCamara->setDataField(dados_.CDS_Camara, QStringLiteral("CAMARA"));
    ui_.DBEditCapacidade->setDataField(dados_.CDS_Camara, QStringLiteral("CAPACIDADE"));
    ui_.DBEditEnderecado->setDataField(dados_.CDS_Camara, QStringLiteral("ENDERECADO"));
    ui_.DBEditRestante->setDataField(dados_.CDS_Camara, QStringLiteral("RESTANTE"));
    ui_.DBEditUltimaSequencia->setDataField(dados_.Q_UltimaClassificacao, QStringLiteral("SEQUENCIA_ABATE"));
    ui_.cmbOcorrencia->setListSource(dados_.cds_Ocorrencia, QStringLiteral("ID_OCORRENCIA_QUALIDADE"),
                                     QStringLiteral("CODIGO"));
}

void TF_ClassificacaoFinal::ApontaEscolha(db::CachedDataSet& lista)
{
    // Matches by identity: a combo whose list source is the same data set object passed in,
    // compared by address, is told to follow that set's current row. Each chooser is bound to a
    // different data set in ligaEscolhas, so after binding at most one combo matches. A set no
    // combo uses changes nothing.
    for (ui::TDBLookupComboBox* combo :
         {ui_.DBLookupComboBox1, ui_.DBLookupComboBox2, ui_.DBLookupComboBox3, ui_.DBLookupComboBox4,
          ui_.DBLookupComboBox5, ui_.cmbIdade, ui_.cmbOcorrencia})
        if (combo->listSource() == &lista)
            combo->followCurrentRow();
}

void focaSePuder(QWidget* widget)
{
    // Moves keyboard focus only when the widget is both visible and enabled, and otherwise does
    // nothing, so callers need not check for a hidden or disabled target first.
    if (widget->isVisible() && widget->isEnabled())
        widget->setFocus();
}

} // namespace mirvo::station
