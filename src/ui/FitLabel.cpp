#include "ui/FitLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace marovel::ui {

bool TFitLabel::isNarrowed() const
{
    const int needed = fontMetrics().horizontalAdvance(text());
    // A wrapping label narrows its text only when the lines it would take do not fit its height.
    const bool wraps = wordWrap() && heightForWidth(width()) <= height();
    return needed > width() && width() > 0 && !wraps;
}

bool TFitLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (isNarrowed())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void TFitLabel::paintEvent(QPaintEvent* event)
{
    if (!isNarrowed()) {
        QLabel::paintEvent(event);
        return;
    }
    const int needed = fontMetrics().horizontalAdvance(text());
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.scale(double(width()) / needed, 1.0);
    painter.drawText(QRect(0, 0, needed, height()), int(alignment()) & ~Qt::AlignHorizontal_Mask, text());
}

}  // namespace marovel::ui
