/*
 * A reprint dialog: the operator types a badge code and F9 or Imprime sends it to
 * ValidaCrachaSegundaVia, together with the slaughter date and the caller's Form name. A valid
 * badge is handed, with the port and the half, to the caller's imprime callback. The badge field
 * is upper-cased and filtered key by key through aceitaCaractereCracha. The port panel stays
 * hidden until mostraPortas is called, and while it is hidden the port passed on is empty. The
 * dialog accepts only when the callback returns true; an unknown badge rejects it, and every other
 * result keeps it open.
 */
#include "labels/janelas/TF_ClassificacaoFinalSegundaVia.h"

#include "database/Errors.h"
#include "host/OperatorInteraction.h"
#include "labels/CrachaSegundaVia.h"
#include "labels/janelas/PainelPortas.h"

#include "labels/janelas/GradeMarcada.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirvo::labels {

namespace {

// Copy, cut and paste are let through even when their key event carries text, so the character
// filter does not swallow them.
bool teclaDeAreaDeTransferencia(const QKeyEvent& evento)
{
    return evento.matches(QKeySequence::Copy) || evento.matches(QKeySequence::Cut) ||
           evento.matches(QKeySequence::Paste);
}

void mensagem(host::MessageKind tipo, const QString& texto)
{
    host::operatorInteraction().showMessage(tipo, texto);
}

} // namespace

TF_ClassificacaoFinalSegundaVia::TF_ClassificacaoFinalSegundaVia(db::Connection& connection, QDate dataAbate,
                                                                 Imprime imprime, QWidget* parent)
    : ui::TCF_Single_Form7(parent), connection_(connection), dataAbate_(dataAbate),
      imprime_(std::move(imprime))
{
    setObjectName(QStringLiteral("F_ClassificacaoFinalSegundaVia"));
    setWindowTitle(QStringLiteral("Classificação Final Segunda Via"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowTitleHint);
    // F9 prints here: the inherited search entries are hidden and give up their keys.
    for (QAction* entrada : {Localizar, LimparFiltro}) {
        entrada->setVisible(false);
        entrada->setShortcut(QKeySequence());
    }

    B_Imprime = criaBotaoBarra(ToolBar1, "B_Imprime", QStringLiteral("<F9> &Imprime"));
    ToolBar1->insertWidget(ToolBar1->actions().value(0), B_Imprime);
    connect(B_Imprime, &QToolButton::clicked, this, [this] { B_ImprimeClick(); });

    pnlCracha = new QFrame(clientArea());
    pnlCracha->setObjectName(QStringLiteral("pnlCracha"));
    Label1 = new QLabel(QStringLiteral("Crachá Identificador"), pnlCracha);
    EditCracha = new QLineEdit(pnlCracha);
    EditCracha->setObjectName(QStringLiteral("EditCracha"));
    EditCracha->installEventFilter(this);
    connect(EditCracha, &QLineEdit::textEdited, this, [this](const QString& texto) {
        // Edited text is upper-cased with the cursor kept in place. setText does not emit
        // textEdited, so this handler does not call itself again.
        if (texto != texto.toUpper()) {
            const int cursor = EditCracha->cursorPosition();
            EditCracha->setText(texto.toUpper());
            EditCracha->setCursorPosition(cursor);
        }
    });
    auto* cracha = new QHBoxLayout(pnlCracha);
    cracha->addWidget(Label1);
    cracha->addWidget(EditCracha, 1);

    pnlPortas = new QFrame(clientArea());
    pnlPortas->setObjectName(QStringLiteral("pnlPortas"));
    painel_ = new PainelPortas(pnlPortas);
    (new QVBoxLayout(pnlPortas))->addWidget(painel_);
    // The port panel stays hidden until mostraPortas shows it.
    pnlPortas->hide();

    auto* layout = new QVBoxLayout(clientArea());
    layout->addWidget(pnlCracha);
    layout->addWidget(pnlPortas);
    // A fixed size makes the window resize to its contents, so it grows when the port panel
    // appears.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    EditCracha->setFocus();
}

void TF_ClassificacaoFinalSegundaVia::mostraPortas(const QStringList& portas)
{
    painel_->setPortas(portas);
    pnlPortas->show();
}

bool TF_ClassificacaoFinalSegundaVia::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditCracha && event->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(event);
        // F9 typed in the badge field prints and is consumed here, as it is in keyPressEvent for
        // the rest of the dialog.
        if (tecla->key() == Qt::Key_F9) {
            B_Imprime->click();
            return true;
        }
        // Printable characters other than the badge's are dropped; keys that move or edit go on.
        const QString texto = tecla->text();
        if (!texto.isEmpty() && !teclaDeAreaDeTransferencia(*tecla) && texto.front().isPrint() &&
            !aceitaCaractereCracha(texto.front()))
            return true;
    }
    return ui::TCF_Single_Form7::eventFilter(watched, event);
}

void TF_ClassificacaoFinalSegundaVia::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F9) {
        B_Imprime->click();
        return;
    }
    ui::TCF_Single_Form7::keyPressEvent(event);
}

void TF_ClassificacaoFinalSegundaVia::B_ImprimeClick()
{
    // An empty badge does nothing and shows no message.
    if (EditCracha->text().isEmpty())
        return;
    CrachaSegundaVia cracha;
    try {
        // Form is passed so the validator can apply the station's date check. A database error
        // shows its message and leaves the dialog open with the badge kept.
        cracha = ValidaCrachaSegundaVia(connection_, EditCracha->text(), dataAbate_, Form);
    } catch (const Error& e) {
        mensagem(host::MessageKind::Error, e.message());
        return;
    }
    switch (cracha.resultado) {
    // An unknown badge closes the dialog with Rejected after the message.
    case CrachaSegundaVia::Resultado::NaoEncontrado:
        mensagem(host::MessageKind::Error, QStringLiteral("Cracha não encontrado!"));
        reject();
        return;
    case CrachaSegundaVia::Resultado::DataInvalida:
        // An invalid date only warns; the badge stays for editing.
        mensagem(host::MessageKind::Warning, QStringLiteral("Data inválida"));
        return;
    case CrachaSegundaVia::Resultado::DataDiferente:
        // A badge from another day shows its date, and the field is cleared for a new badge.
        mensagem(host::MessageKind::Error, QStringLiteral("Data Etiqueta Inválida :") + cracha.dataTexto);
        EditCracha->clear();
        EditCracha->setFocus();
        return;
    case CrachaSegundaVia::Resultado::Valido:
        break;
    }
    // A port is passed only when the panel is visible and the single-port radio is checked;
    // otherwise it is empty, which the callback takes as both ports.
    const QString porta = pnlPortas->isVisible() && painel_->rdbPorta->isChecked()
                              ? painel_->cmbPortas->currentText()
                              : QString();
    // A false return, when the station's layout check stopped the print, leaves the dialog open.
    if (imprime_(cracha.cracha, porta, cracha.banda))
        accept();
}

} // namespace mirvo::labels
