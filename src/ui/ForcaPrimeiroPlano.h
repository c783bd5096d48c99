#pragma once

class QWidget;

namespace mirvo::ui {

// Brings the window to the front and gives it the keyboard focus back (restoring it when minimised).
// True when it is the active window afterwards.
bool ForcaPrimeiroPlano(QWidget* janela);

} // namespace mirvo::ui
