/*
 * Builds the login dialog by hand and checks the typed user and password by opening a new
 * connection with the module connection's settings. On show it centres over its owner, fills in
 * the user from the module connection and focuses the password. Enter and Escape reach FormKeyDown
 * through an event filter. A successful login keeps its connection, sets Conectou and accepts the
 * dialog.
 */
#include "ui/VerificaSenha.h"

#include "database/Connection.h"
#include "database/DatabaseLogin.h"
#include "database/Errors.h"
#include "host/GlobalLibrary.h"
#include "host/OperatorInteraction.h"
#include "host/SharedRoutines.h"
#include "ui/GuardedSlot.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace mirvo::ui {

namespace {

// Gives the dialog's tool bar buttons a shared look: raised only on hover, a fixed 65×26 size and
// bold dark-blue text. The bar holds each button as a widget.
QToolButton* toolButton(QToolBar* bar, const char* name, const QString& caption)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setAutoRaise(true);
    button->setFixedSize(65, 26);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    button->setPalette(palette);
    bar->addWidget(button);
    return button;
}

// Letters take the given case while they are typed, the cursor staying where it was.
void forceCase(QLineEdit* edit, bool upper)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, upper](const QString& text) {
        const QString cased = upper ? text.toUpper() : text.toLower();
        // setText does not emit textEdited, so the handler is not run again by its own change, and
        // text that is already in the right case is left untouched.
        if (cased == text)
            return;
        const int cursor = edit->cursorPosition();
        edit->setText(cased);
        // setText moves the cursor to the end; putting it back lets typing in the middle of the
        // text stay in place.
        edit->setCursorPosition(cursor);
    });
}

} // namespace

TF_VerificaSenha::TF_VerificaSenha(QWidget* parent, db::Connection* moduleConnection)
    : TCF_Global_Form7(parent), moduleConnection_(moduleConnection)
{
    setObjectName(QStringLiteral("F_VerificaSenha"));
    setWindowTitle(QStringLiteral("Login"));
    // The height grows with the tool bar panel, so the area below it keeps 172 pixels.
    setFixedSize(365, 172 + Panel_ToolBar->height());

    B_Ok = toolButton(ToolBar1, "B_Ok", QStringLiteral("&OK"));
    B_Cancelar = toolButton(ToolBar1, "B_Cancelar", QStringLiteral("&Cancela"));

    QWidget* area = clientArea();
    Image = new QLabel(area);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));
    Image->setGeometry(16, 24, 56, 56);
    Label1 = new QLabel(QStringLiteral("Digite o nome do usuário e a senha"), area);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(88, 12, 260, 20);
    lblUsuario = new QLabel(QStringLiteral("Usuário"), area);
    lblUsuario->setObjectName(QStringLiteral("lblUsuario"));
    lblUsuario->setGeometry(88, 44, 70, 20);
    Usuario = new QLineEdit(area);
    Usuario->setObjectName(QStringLiteral("Usuario"));
    Usuario->setMaxLength(30);
    Usuario->setGeometry(160, 42, 180, 24);
    lblSenha = new QLabel(QStringLiteral("Senha"), area);
    lblSenha->setObjectName(QStringLiteral("lblSenha"));
    lblSenha->setGeometry(88, 84, 70, 20);
    Senha = new QLineEdit(area);
    Senha->setObjectName(QStringLiteral("Senha"));
    Senha->setEchoMode(QLineEdit::Password);
    Senha->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // '*', whatever the style
    Senha->setGeometry(160, 82, 180, 24);
    // The user is forced to capitals and the password to small letters as they are typed or
    // pasted.
    forceCase(Usuario, true);
    forceCase(Senha, false);
    // The filter on Usuario catches its focus-out for UsuarioExit and its key presses for
    // FormKeyDown.
    Usuario->installEventFilter(this);

    connect(B_Ok, &QToolButton::clicked, this, [this] { B_OkClick(B_Ok); });
    connect(B_Cancelar, &QToolButton::clicked, this, [this] { B_CancelarClick(); });
}

TF_VerificaSenha::~TF_VerificaSenha() = default;

db::Connection& TF_VerificaSenha::moduleConnection() const
{
    // With no connection passed in, the connection of the global library names the database to log
    // in to.
    return moduleConnection_ ? *moduleConnection_ : host::Global_Library()->DBXConnection();
}

void TF_VerificaSenha::showEvent(QShowEvent* event)
{
    TCF_Global_Form7::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // only a show the program asks for recentres the dialog and refills the user.
    if (event->spontaneous())
        return;
    if (const QWidget* owner = parentWidget()) {
        QRect frame = frameGeometry();
        frame.moveCenter(owner->window()->frameGeometry().center());
        move(frame.topLeft());
    }
    guardedSlot([this] { FormShow(); });
}

void TF_VerificaSenha::FormShow()
{
    Usuario->setText(host::RetornaUsuario(moduleConnection()));
    // Focus moves to the password only when a user was filled in and the password field can take
    // focus.
    if (!Usuario->text().isEmpty() && Senha->isEnabled() && Senha->isVisibleTo(this))
        Senha->setFocus();
    // Conectou is cleared on every show, so a dialog shown again does not report an earlier login.
    Conectou = false;
}

void TF_VerificaSenha::UsuarioExit()
{
    Usuario->setText(Usuario->text().toUpper());
}

void TF_VerificaSenha::FormKeyPress(QWidget* /*sender*/, QChar& /*key*/)
{
    // Enter belongs to FormKeyDown here.
}

bool TF_VerificaSenha::FormKeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Both fields must hold more than spaces for Enter to press OK. Otherwise, Enter in the
        // user field with an empty password moves focus to the password. Either way the key is
        // taken.
        if (!Usuario->text().trimmed().isEmpty() && !Senha->text().trimmed().isEmpty()) {
            B_Ok->click();
            return true;
        }
        if (Usuario->hasFocus() && Senha->text().isEmpty())
            Senha->setFocus();
        return true;
    }
    if (key == Qt::Key_Escape) {
        B_Cancelar->click();
        return true;
    }
    return false;
}

bool TF_VerificaSenha::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Usuario && event->type() == QEvent::FocusOut)
        UsuarioExit();
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        QWidget* focused = QApplication::focusWidget();
        // Only a key press at the widget that has focus in this dialog (or at the dialog itself
        // when nothing has focus) reaches FormKeyDown, and a key it takes goes no further.
        if (widget->window() == this && widget == (focused ? focused : this) &&
            FormKeyDown(static_cast<QKeyEvent*>(event)->key()))
            return true;
    }
    return TCF_Global_Form7::eventFilter(watched, event);
}

void TF_VerificaSenha::B_OkClick(QObject* sender)
{
    // The earlier connection is dropped before the attempt, so a failed attempt never leaves an
    // older login behind.
    connection_.reset();
    try {
        connection_ = db::loginAs(moduleConnection().settings(), Usuario->text(), Senha->text());
    } catch (const Error&) {
        connection_.reset();
    }
    if (connection_) {
        Conectou = true;
        accept();
        return;
    }
    Conectou = false;
    host::operatorInteraction().showMessage(host::MessageKind::Error,
                                            QStringLiteral("Senha e usuário não combinam !"));
    // Focus moves to the password unless the call came from that field.
    if (sender != Senha)
        Senha->setFocus();
}

void TF_VerificaSenha::B_CancelarClick()
{
    reject();
}

} // namespace mirvo::ui
