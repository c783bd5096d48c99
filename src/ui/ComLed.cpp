/*
 * Draws the lamp as a bright or dark green disc, and setLit repaints only when the state really
 * changes.
 */
#include "ui/ComLed.h"

#include <QPainter>

namespace mirvo::ui {

TComLed::TComLed(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
}

void TComLed::setLit(bool lit)
{
    if (lit_ == lit)
        return;
    lit_ = lit;
    update();
}

void TComLed::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.setBrush(lit_ ? QColor(0, 200, 0) : QColor(0, 70, 0));
    // The two-pixel inset keeps the outlined disc inside the fixed 22-pixel square.
    painter.drawEllipse(rect().adjusted(2, 2, -2, -2));
}

} // namespace mirvo::ui
