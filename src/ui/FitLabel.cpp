/*
 * Two labels for text that may be wider than the label. TFitLabel squeezes its text horizontally
 * to fit its width, and TElideLabel cuts its text short with a trailing ellipsis. Each shows the
 * full text as a tooltip only while the text is altered and no tooltip of its own is set.
 */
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
    // A label of zero width never counts as narrowed, which keeps the scale in paintEvent above
    // zero.
    return needed > width() && width() > 0 && !wraps;
}

bool TFitLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (isNarrowed())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        // The event is consumed either way; hideText drops a tooltip left over from a moment when
        // the text was still altered.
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
    // With width 100 and text needing 150, the scale is about 0.667, so text laid out 150 wide
    // fills exactly 100.
    painter.scale(double(width()) / needed, 1.0);
    // The horizontal alignment bits are cleared because the rectangle is exactly the text's width;
    // the vertical ones stay.
    painter.drawText(QRect(0, 0, needed, height()), int(alignment()) & ~Qt::AlignHorizontal_Mask, text());
}

TElideLabel::TElideLabel(QWidget* parent) : QLabel(parent)
{
    // With its width ignored, layouts can give the label any width whatever its text; the height
    // stays one line.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize TElideLabel::sizeHint() const
{
    // Only a width the window gave it counts, never the text's.
    return {minimumWidth(), fontMetrics().height()};
}

QSize TElideLabel::minimumSizeHint() const
{
    return sizeHint();
}

bool TElideLabel::isElided() const
{
    // Measured against the contents rectangle, so the frame and margins count against the text.
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

bool TElideLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (isElided())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void TElideLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    painter.drawText(area, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

}  // namespace marovel::ui
