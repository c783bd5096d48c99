#include "ui/ForcaPrimeiroPlano.h"

#include <QCoreApplication>
#include <QWidget>

namespace mirvo::ui {

bool ForcaPrimeiroPlano(QWidget* janela)
{
    if (!janela)
        return false;
    QWidget* window = janela->window();
    if (window->isMinimized()) {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
    }
    if (window->isActiveWindow())
        return true;
    window->raise();
    window->activateWindow();
    // Activation arrives from the window system; let it land before answering.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return window->isActiveWindow();
}

} // namespace mirvo::ui
