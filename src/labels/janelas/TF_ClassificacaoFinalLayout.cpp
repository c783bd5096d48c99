/*
 * A modal dialog in which the operator picks a label layout number, a copy count and, optionally,
 * a printer port. The number is typed into NumEdit1 or picked through the search (the button or
 * F3). Whenever the field is left or a value is picked, NumEdit1Exit looks up the layout's
 * description and active flag in MIRVO_VEN.LAYOUT_EXP and shows the description in Label2. Callers
 * call setLayout and adicionaPorta after construction and before showing the dialog, then read
 * layout, copias and porta once it closes with OK. The port row is shown only when at least one
 * port was added.
 */
#include "labels/janelas/TF_ClassificacaoFinalLayout.h"

#include "host/OperatorInteraction.h"
#include "host/SharedRoutines.h"
#include "ui/GuardedSlot.h"
#include "ui/NumEdit.h"
#include "ui/PesquisaGlobal7.h"

#include "labels/janelas/GradeMarcada.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace mirvo::labels {

namespace {

// Only active rows are offered, so a layout picked through the search normally also passes the
// inactive check in NumEdit1Exit.
const QString kPesquisaLayouts =
    QStringLiteral("Select ID_LAYOUT_EXP \"Código\", DESCRICAO \"Descrição\" From "
                   "Mirvo_Ven.LAYOUT_EXP Where ATIVO = 1");

// Uses the shortest text that reads back to the same value, so a layout of 12 is written as "12"
// and not as "12.000000".
QString numero(double valor)
{
    return QString::number(valor, 'f', QLocale::FloatingPointShortest);
}

// Error boxes in this window go through the host's operator interaction.
void erro(const QString& texto)
{
    host::operatorInteraction().showMessage(host::MessageKind::Error, texto);
}

} // namespace

TF_ClassificacaoFinalLayout::TF_ClassificacaoFinalLayout(db::Connection& connection, QWidget* parent)
    : ui::TCF_Single_Form7(parent), connection_(connection)
{
    setObjectName(QStringLiteral("F_ClassificacaoFinalLayout"));
    setWindowTitle(QStringLiteral("Selecione o Layout para Impressão de Etiquetas"));
    // The inherited exit button becomes OK; its click is handled by the B_SairClick override
    // below, which checks the port and the layout before accepting.
    B_Sair->setText(QStringLiteral("&OK"));
    B_Sair->setToolTip(QString());
    // Cancel closes the dialog through SpeedButton1Click, which rejects it.
    SpeedButton1 = criaBotaoBarra(ToolBar1, "SpeedButton1", QStringLiteral("&Cancela"),
                                  QStringLiteral("Fechar a janela"));
    ToolBar1->addWidget(SpeedButton1);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });

    Label1 = new QLabel(QStringLiteral("LayOut"), clientArea());
    NumEdit1 = new ui::TNumEdit(clientArea());
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(false);
    // The filter gives the field F3 for the search and runs the exit check when focus leaves it;
    // see eventFilter.
    NumEdit1->installEventFilter(this);
    SpeedButton3 = new QToolButton(clientArea());
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // Without focus, clicking the search button does not take focus from NumEdit1, so no exit
    // check fires on the old value just before the search opens.
    SpeedButton3->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton3, &QToolButton::clicked, this,
            [this] { ui::guardedSlot([this] { SpeedButton3Click(); }); });
    Label2 = new QLabel(QStringLiteral("- "), clientArea());
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("Qtd. Etiquetas"), clientArea());
    ed_quantidade = new QSpinBox(clientArea());
    ed_quantidade->setObjectName(QStringLiteral("ed_quantidade"));
    // Copies can be 0 to 100 and start at 2.
    ed_quantidade->setRange(0, 100);
    ed_quantidade->setValue(2);
    lblPorta = new QLabel(QStringLiteral("Porta"), clientArea());
    lblPorta->setObjectName(QStringLiteral("lblPorta"));
    cmbPortaImpressora = new QComboBox(clientArea());
    cmbPortaImpressora->setObjectName(QStringLiteral("cmbPortaImpressora"));

    auto* grade = new QGridLayout(clientArea());
    grade->addWidget(Label1, 0, 0);
    grade->addWidget(NumEdit1, 0, 1);
    grade->addWidget(SpeedButton3, 0, 2);
    grade->addWidget(Label2, 0, 3);
    grade->addWidget(Label3, 1, 0);
    grade->addWidget(ed_quantidade, 1, 1);
    grade->addWidget(lblPorta, 2, 0);
    // The port combo spans columns 1 to 3, and column 3 takes the spare width, so long
    // descriptions in Label2 have room.
    grade->addWidget(cmbPortaImpressora, 2, 1, 1, 3);
    grade->setColumnStretch(3, 1);

    // This is the default search, and setPesquisa can replace it. When the module-wide search
    // dialog exists it is reused. Otherwise a dialog is built on the stack for this one search and
    // destroyed when the lambda returns. The result is the chosen code, or a null value when the
    // search is cancelled.
    pesquisa_ = [this](const QString& sql) {
        if (ui::TF_PesquisaGlobal7* doModulo = ui::F_PesquisaGlobal7())
            return doModulo->Open(sql, 1, 2, 1, ui::pgWordSearch, QString());
        // Shown outside the module (a tool, a test): a dialog of the same kind for this one search.
        ui::TF_PesquisaGlobal7 propria(connection_, this);
        return propria.Open(sql, 1, 2, 1, ui::pgWordSearch, QString());
    };
    // Runs the form setup once every widget exists.
    TF_ClassificacaoFinalLayout::FormCreate();
}

void TF_ClassificacaoFinalLayout::FormCreate()
{
    ui::TCF_Single_Form7::FormCreate();
    // Setup empties the port list, so ports must be added with adicionaPorta after construction.
    if (cmbPortaImpressora)
        cmbPortaImpressora->clear();
}

// Loads a layout and its description as given, without running the exit check.
void TF_ClassificacaoFinalLayout::setLayout(double layout, const QString& descricao)
{
    NumEdit1->setValue(layout);
    Label2->setText(descricao);
}

void TF_ClassificacaoFinalLayout::adicionaPorta(const QString& porta)
{
    cmbPortaImpressora->addItem(porta);
    // Each added port leaves no port selected, so the operator must pick one; B_SairClick refuses
    // OK while the index is -1 and the combo is visible.
    cmbPortaImpressora->setCurrentIndex(-1);
}

double TF_ClassificacaoFinalLayout::layout() const
{
    // A value of 0 means no layout; NumEdit1Exit accepts it without a lookup.
    return NumEdit1->value();
}

int TF_ClassificacaoFinalLayout::copias() const
{
    return ed_quantidade->value();
}

QString TF_ClassificacaoFinalLayout::porta() const
{
    // Empty when no port was picked or none was offered.
    return cmbPortaImpressora->currentText();
}

void TF_ClassificacaoFinalLayout::showEvent(QShowEvent* event)
{
    ui::TCF_Single_Form7::showEvent(event);
    // Visibility is decided at show time, so it counts every port added before exec. With zero
    // ports, both the row and the port check in B_SairClick are skipped.
    const bool portas = cmbPortaImpressora->count() > 0;
    cmbPortaImpressora->setVisible(portas);
    lblPorta->setVisible(portas);
    NumEdit1->setFocus();
}

bool TF_ClassificacaoFinalLayout::eventFilter(QObject* watched, QEvent* event)
{
    // F3 in the number field acts as the search button, and the key is consumed.
    if (watched == NumEdit1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3) {
        SpeedButton3->click();
        return true;
    }
    // Another window or a pop-up taking the focus (an error window, the search) is not leaving the number.
    if (watched == NumEdit1 && event->type() == QEvent::FocusOut && isVisible()) {
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(event)->reason();
        if (motivo != Qt::PopupFocusReason && motivo != Qt::ActiveWindowFocusReason)
            NumEdit1Exit();
    }
    // Every event, including a FocusOut that triggered the check, still goes on to the base class.
    return ui::TCF_Single_Form7::eventFilter(watched, event);
}

void TF_ClassificacaoFinalLayout::SpeedButton3Click()
{
    NumEdit1->setFocus();
    const QVariant escolhido = pesquisa_(kPesquisaLayouts);
    // A cancelled search leaves the field and the description unchanged.
    if (escolhido.isNull() || !escolhido.isValid())
        return;
    // A picked code is checked at once, because focus never left the field and so no FocusOut will
    // run the check.
    NumEdit1->setValue(escolhido.toDouble());
    NumEdit1Exit();
}

bool TF_ClassificacaoFinalLayout::NumEdit1Exit()
{
    const double valor = NumEdit1->value();
    // Zero clears the description and is accepted without touching the database.
    if (valor == 0) {
        Label2->setText(QStringLiteral("-"));
        return true;
    }
    // The description and the active flag come from two separate lookups by ID_LAYOUT_EXP,
    // description first.
    const QVariant descricao =
        host::PesquisaCampo(connection_, QStringLiteral("MIRVO_VEN.LAYOUT_EXP"), QStringLiteral("DESCRICAO"),
                            QStringLiteral("ID_LAYOUT_EXP"), valor);
    // A null description is treated as a missing layout; the message quotes the field's displayed
    // text and focus returns to the field.
    if (descricao.isNull()) {
        erro(QStringLiteral("Layout (") + NumEdit1->text() +
             QStringLiteral(") inexistente! Por favor, verifique!"));
        Label2->setText(QStringLiteral("-"));
        NumEdit1->setFocus();
        return false;
    }
    const QVariant ativo =
        host::PesquisaCampo(connection_, QStringLiteral("MIRVO_VEN.LAYOUT_EXP"), QStringLiteral("ATIVO"),
                            QStringLiteral("ID_LAYOUT_EXP"), valor);
    // Only an explicit 0 in ATIVO rejects the layout; a null flag passes. For example, layout 12
    // with ATIVO 0 gives "O Layout (12) encontra-se inativo!".
    if (!ativo.isNull() && ativo.toDouble() == 0) {
        erro(QStringLiteral("O Layout (") + numero(valor) +
             QStringLiteral(") encontra-se inativo! Por favor, verifique! "));
        Label2->setText(QStringLiteral("-"));
        NumEdit1->setFocus();
        return false;
    }
    Label2->setText(descricao.toString());
    return true;
}

void TF_ClassificacaoFinalLayout::B_SairClick()
{
    // The port is checked first, and only when the port row is visible.
    if (cmbPortaImpressora->isVisible() && cmbPortaImpressora->currentIndex() < 0) {
        host::operatorInteraction().showMessage(
            host::MessageKind::Warning,
            QStringLiteral("É necessário informar a porta onde será realizada a impressão."));
        return;
    }
    // If focus is still in the number field, its FocusOut never ran, so the check runs here; a
    // failed check keeps the dialog open. If focus is elsewhere, the check already ran when the
    // field was left.
    if (NumEdit1->hasFocus() && !NumEdit1Exit())
        return;
    accept();
}

void TF_ClassificacaoFinalLayout::SpeedButton1Click()
{
    reject();
}

} // namespace mirvo::labels
