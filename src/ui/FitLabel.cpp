#include "ui/FitLabel.h"

#include <QPainter>

namespace marovel::ui {

void TFitLabel::paintEvent(QPaintEvent* event)
{
    const int needed = fontMetrics().horizontalAdvance(text());
    // A wrapping label narrows its text only when the lines it would take do not fit its height.
    const bool wraps = wordWrap() && heightForWidth(width()) <= height();
    if (needed <= width() || width() <= 0 || wraps) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.scale(double(width()) / needed, 1.0);
    painter.drawText(QRect(0, 0, needed, height()), int(alignment()) & ~Qt::AlignHorizontal_Mask, text());
}

}  // namespace marovel::ui
