#include "RegistroMensagens.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace {

// A line per message: line breaks and the backslash written as escapes, the texts of a window joined.
QString linha(const QStringList& textos)
{
    QString texto = textos.join(QStringLiteral(" | "));
    texto.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    texto.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    texto.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return texto + QLatin1Char('\n');
}

// The station's message window and the system message boxes; the station's own form is left alone.
bool mensagem(const QObject* objeto)
{
    return objeto->inherits("mirvo::ui::TF_Mensagem7") || objeto->inherits("QMessageBox");
}

} // namespace

bool RegistroMensagens::abre(const QString& caminho, QString& erro)
{
    arquivo_.setFileName(caminho);
    if (!arquivo_.open(QIODevice::WriteOnly | QIODevice::Append)) {
        erro = QStringLiteral("Não foi possível abrir o registro de mensagens %1: %2")
                   .arg(caminho, arquivo_.errorString());
        return false;
    }
    qApp->installEventFilter(this);
    return true;
}

bool RegistroMensagens::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType() && mensagem(watched)) {
        QPointer<QWidget> janela = static_cast<QWidget*>(watched);
        // After the window's own show steps, inside the loop that waits for it.
        QTimer::singleShot(0, this, [this, janela] {
            if (janela && janela->isVisible())
                registraEFecha(janela);
        });
    }
    return QObject::eventFilter(watched, event);
}

void RegistroMensagens::registraEFecha(QWidget* janela)
{
    QStringList textos;
    const QList<QLabel*> rotulos = janela->findChildren<QLabel*>();
    for (const QLabel* rotulo : rotulos)
        if (rotulo->isVisibleTo(janela) && !rotulo->text().isEmpty())
            textos << rotulo->text();
    arquivo_.write(linha(textos).toUtf8());
    arquivo_.flush();
    if (auto* dialogo = qobject_cast<QDialog*>(janela))
        dialogo->reject();
    else
        janela->close();
    // A window manager gives the focus back to the window under the message; the offscreen platform does
    // not, and the station would take its next reader packets with no field in focus.
    for (QWidget* outra : QApplication::topLevelWidgets())
        if (outra != janela && outra->isVisible() && !mensagem(outra)) {
            outra->activateWindow();
            break;
        }
}
