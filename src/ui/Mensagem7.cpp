/*
 * Builds and drives the station's message window. The constructor lays out a dark-red message
 * label with hidden extras that callers show as needed: a second message, a port combo, a number
 * edit, maintenance check boxes and a Cancelar button. Each show the program asks for re-centres
 * the window and runs FormShow, which plays the error sound, resets the port choice and places OK
 * according to whether Cancelar is visible. OK checks the maintenance selection, accepts, then
 * rebuilds the maintenance lists and emits the chosen port or number; Cancelar only rejects. Sound
 * and beep are replaceable function members, so errorSound can run without a real player.
 */
#include "ui/Mensagem7.h"

#include "database/Connection.h"
#include "database/Errors.h"
#include "host/GlobalLibrary.h"
#include "host/OperatorInteraction.h"
#include "host/SharedRoutines.h"
#include "ui/GuardedSlot.h"
#include "ui/NumEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirvo::ui {

namespace {

// Text colour shared by Panel1, lblMensagem2 and lblMensagem.
const QColor kDarkRed(191, 0, 0);

QFont fontOf(const QString& family, int pixels, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void paintText(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(true);
    return box;
}

QPushButton* bottomButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(0, 6, 138, 28);
    button->setFont(fontOf(QStringLiteral("Times New Roman"), 19, false));
    button->setAutoDefault(false);
    return button;
}

} // namespace

// An unset variable and one set to an empty string both fall back to the installed file.
QString TF_Mensagem7::defaultErrorSoundFile()
{
    const QString configured =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("MIRVO_SOM_ERRO"));
    return configured.isEmpty() ? QStringLiteral("/usr/share/mirvo/sons/Erro.wav") : configured;
}

TF_Mensagem7::TF_Mensagem7(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Mensagem7"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(766, 198);
    playerErroFile = defaultErrorSoundFile();
    // The default player is started detached, so opening the window never waits for the sound to
    // finish.
    playSound = [](const QString& file) {
        QProcess::startDetached(QStringLiteral("aplay"), {QStringLiteral("-q"), file});
    };
    beep = [] { QApplication::beep(); };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    pnlFundo = new QFrame(this);
    pnlFundo->setObjectName(QStringLiteral("pnlFundo"));
    pnlFundo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    outer->addWidget(pnlFundo);
    auto* column = new QVBoxLayout(pnlFundo);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(0);

    // Panel1 is both the main message and the container of lblMensagem2, PlayerErro, ComboBox1 and
    // edtSeq; its placeholder text stays until a caller sets one.
    Panel1 = new QLabel(QStringLiteral("Text"), pnlFundo);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(110);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setWordWrap(true);
    Panel1->setMargin(4);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFont(fontOf(QStringLiteral("Microsoft Sans Serif"), 27, true));
    Panel1->setAutoFillBackground(true);
    {
        QPalette palette = Panel1->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Button)); // the menu colour
        palette.setColor(QPalette::WindowText, kDarkRed);
        Panel1->setPalette(palette);
    }
    column->addWidget(Panel1);

    // This layout gives lblMensagem2 the whole of Panel1 when shown; the other children of Panel1
    // are placed by fixed geometry, outside the layout.
    auto* inPanel = new QVBoxLayout(Panel1);
    inPanel->setContentsMargins(0, 0, 0, 0);
    lblMensagem2 = new QLabel(Panel1);
    lblMensagem2->setObjectName(QStringLiteral("lblMensagem2"));
    lblMensagem2->setAlignment(Qt::AlignCenter);
    lblMensagem2->setWordWrap(true);
    lblMensagem2->setFont(fontOf(QStringLiteral("Microsoft Sans Serif"), 16, true));
    lblMensagem2->setAutoFillBackground(true);
    paintText(lblMensagem2, kDarkRed);
    lblMensagem2->hide();
    inPanel->addWidget(lblMensagem2);

    PlayerErro = new QToolButton(Panel1);
    PlayerErro->setObjectName(QStringLiteral("PlayerErro"));
    PlayerErro->setText(QStringLiteral("▶"));
    PlayerErro->setEnabled(false);
    PlayerErro->hide();

    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"),
                         QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("COM1"),
                         QStringLiteral("COM2"), QStringLiteral("COM3")});
    // ComboBox1 and edtSeq get the same rectangle at 535,40, so they overlap if both are shown.
    ComboBox1->setGeometry(535, 40, 145, 24);
    ComboBox1->hide();

    edtSeq = new TNumEdit(Panel1);
    edtSeq->setObjectName(QStringLiteral("edtSeq"));
    edtSeq->setDecimals(0);
    edtSeq->setShowSeparator(true);
    edtSeq->setTextAlignment(TAlignment::taRightJustify);
    edtSeq->setGeometry(535, 40, 145, 24);
    edtSeq->hide();

    pnlParametros = new QFrame(pnlFundo);
    pnlParametros->setObjectName(QStringLiteral("pnlParametros"));
    pnlParametros->setFixedHeight(40);
    auto* parameters = new QHBoxLayout(pnlParametros);
    parameters->addWidget(new QLabel(QStringLiteral("Peça:"), pnlParametros));
    // All five boxes start checked, so maintenance mode passes maintenanceSelectionComplete until
    // the operator unchecks a whole group.
    chkTraserio = checkBox(pnlParametros, "chkTraserio", QStringLiteral("Traseiro"));
    chkPontaAgulha = checkBox(pnlParametros, "chkPontaAgulha", QStringLiteral("Ponta De Agulha"));
    chkDianteiro = checkBox(pnlParametros, "chkDianteiro", QStringLiteral("Dianteiro"));
    parameters->addWidget(chkTraserio);
    parameters->addWidget(chkPontaAgulha);
    parameters->addWidget(chkDianteiro);
    parameters->addSpacing(30);
    parameters->addWidget(new QLabel(QStringLiteral("Banda:"), pnlParametros));
    chkBandaA = checkBox(pnlParametros, "chkBandaA", QStringLiteral("A"));
    chkBandaB = checkBox(pnlParametros, "chkBandaB", QStringLiteral("B"));
    parameters->addWidget(chkBandaA);
    parameters->addWidget(chkBandaB);
    parameters->addStretch();
    column->addWidget(pnlParametros);

    lblMensagem = new QLabel(pnlFundo);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setFixedHeight(17);
    lblMensagem->setAlignment(Qt::AlignCenter);
    lblMensagem->setWordWrap(true);
    paintText(lblMensagem, kDarkRed);
    lblMensagem->hide();
    column->addWidget(lblMensagem);

    // pnlBottom has no layout: the two buttons keep the fixed positions given here and in
    // FormShow.
    pnlBottom = new QFrame(pnlFundo);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setMinimumHeight(40);
    SpeedButton1 = bottomButton(pnlBottom, "SpeedButton1", QStringLiteral("&OK"));
    btnCancelar = bottomButton(pnlBottom, "btnCancelar", QStringLiteral("&Cancelar"));
    btnCancelar->move(392, 6);
    btnCancelar->hide();
    column->addWidget(pnlBottom, 1);

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
}

void TF_Mensagem7::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as restoring a minimized window; only
    // shows the program asks for re-centre the window and replay the sound.
    if (event->spontaneous())
        return;
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void TF_Mensagem7::errorSound()
{
    // A file that exists enables PlayerErro, which stays hidden, and is handed to playSound; a
    // missing file falls back to beep. If the hook in use is empty, nothing sounds.
    try {
        if (QFileInfo::exists(playerErroFile)) {
            PlayerErro->setEnabled(true);
            if (playSound)
                playSound(playerErroFile);
        } else if (beep) {
            beep();
        }
    } catch (...) {
        // a sound that cannot be played never keeps the message from the operator
    }
}

void TF_Mensagem7::FormShow()
{
    errorSound();
    // Back to the first port, PRN, and to its place each time the window is shown.
    ComboBox1->setCurrentIndex(0);
    ComboBox1->move(535, 40);
    // pnlParametros is shown only in maintenance mode, so p_manutencao must be set before the
    // window is shown.
    pnlParametros->setVisible(p_manutencao);
    // Each button is 138 wide. Alone, OK sits at 296. Next to Cancelar at 392 it moves to 234 and
    // ends at 372, leaving a 20-pixel gap. isVisibleTo asks whether the caller showed Cancelar.
    SpeedButton1->move(btnCancelar->isVisibleTo(this) ? 234 : 296, SpeedButton1->y());
}

bool TF_Mensagem7::maintenanceSelectionComplete()
{
    const QString caption = QStringLiteral("..::Informação::..");
    // Pieces are checked before bands, so with both groups empty only the piece message appears
    // before false comes back.
    if (!chkTraserio->isChecked() && !chkPontaAgulha->isChecked() && !chkDianteiro->isChecked()) {
        host::operatorInteraction().showCaptionedMessage(
            host::MessageKind::Information, caption,
            QStringLiteral("É necessário informar uma das peças para realizar a impressão!"));
        return false;
    }
    if (!chkBandaA->isChecked() && !chkBandaB->isChecked()) {
        host::operatorInteraction().showCaptionedMessage(
            host::MessageKind::Information, caption,
            QStringLiteral("É necessário informar uma das bandas para realizar a impressão!"));
        return false;
    }
    return true;
}

void TF_Mensagem7::rebuildMaintenanceLists()
{
    // The global library's connection is used when no connection was assigned.
    db::Connection& c = connection ? *connection : host::Global_Library()->DBXConnection();
    // LimpaClausulaIn runs on list 1 (pieces) and list 2 (bands) before any InsereClausulaIn call.
    host::LimpaClausulaIn(c, 1);
    host::LimpaClausulaIn(c, 2);
    const QCheckBox* pieces[] = {chkTraserio, chkPontaAgulha, chkDianteiro};
    // Pieces are numbered by position: Traseiro 1, Ponta De Agulha 2, Dianteiro 3. Checking the
    // first and last inserts 1 and 3 into list 1.
    for (int piece = 0; piece < 3; ++piece)
        if (pieces[piece]->isChecked())
            host::InsereClausulaIn(c, 1, piece + 1);
    // Each band goes into list 2 both as its letter and as its digit: A with 1, B with 2.
    if (chkBandaA->isChecked()) {
        host::InsereClausulaIn(c, 2, QStringLiteral("A"));
        host::InsereClausulaIn(c, 2, QStringLiteral("1"));
    }
    if (chkBandaB->isChecked()) {
        host::InsereClausulaIn(c, 2, QStringLiteral("B"));
        host::InsereClausulaIn(c, 2, QStringLiteral("2"));
    }
}

void TF_Mensagem7::SpeedButton1Click()
{
    // In maintenance mode an incomplete selection leaves the window open and vConfirmado
    // unchanged.
    if (p_manutencao && !maintenanceSelectionComplete())
        return;
    vConfirmado = true;
    // accept() hides the window before the signals go out. That is why the checks below use
    // isVisibleTo(this) rather than isVisible(): they ask whether the caller showed the control,
    // not whether it is on screen now.
    accept();
    // Whatever rebuildMaintenanceLists or a receiver of the signals throws is shown to the
    // operator here. By then the window has already been accepted, and it stays accepted.
    guardedSlot([this] {
        if (ComboBox1->isVisibleTo(this)) {
            if (p_manutencao)
                rebuildMaintenanceLists();
            Q_EMIT portaEscolhida(ComboBox1->currentText(), p_manutencao, p_AposPesagem);
        }
        // edtSeq is checked on its own, so both signals are emitted when both controls were shown.
        if (edtSeq->isVisibleTo(this))
            Q_EMIT sequenciaInformada(edtSeq->value());
    });
}

void TF_Mensagem7::btnCancelarClick()
{
    // Only the result is set; Cancelar emits no signal.
    vConfirmado = false;
    reject();
}

} // namespace mirvo::ui
