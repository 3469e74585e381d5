#include "ui/RecordChart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace marovel::ui {

RecordChart::RecordChart(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(320, 180);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void RecordChart::setBars(QString title, std::vector<ChartBar> bars, std::optional<double> reference,
                          QString referenceLabel)
{
    title_ = std::move(title);
    bars_ = std::move(bars);
    reference_ = reference;
    referenceLabel_ = std::move(referenceLabel);
    update();
}

void RecordChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm = p.fontMetrics();
    const int line = fm.height();
    // The plot: room for the title above, the axis labels left, two lines of labels below.
    const QRect plot(fm.horizontalAdvance(u"100%"_qs) + 10, line + 10, width() - fm.horizontalAdvance(u"100%"_qs) - 20,
                     height() - 3 * line - 22);
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    const auto yOf = [&](double rate) { return plot.bottom() - rate * plot.height(); };

    p.setPen(Qt::black);
    p.drawText(QRect(0, 2, width(), line), Qt::AlignHCenter, title_);
    for (int step = 0; step <= 4; ++step) {
        const double y = yOf(step / 4.0);
        p.setPen(QColor(step == 0 ? 0x60 : 0xd8, step == 0 ? 0x60 : 0xd8, step == 0 ? 0x60 : 0xd8));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(Qt::darkGray);
        p.drawText(QRectF(0, y - line / 2.0, plot.left() - 4, line), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(step * 25) + u"%"_qs);
    }

    const int count = std::max<int>(1, static_cast<int>(bars_.size()));
    const double slot = static_cast<double>(plot.width()) / count;
    for (size_t i = 0; i < bars_.size(); ++i) {
        const ChartBar& bar = bars_[i];
        const double left = plot.left() + slot * static_cast<double>(i);
        const QRectF below(left, plot.bottom() + 4, slot, line);
        p.setPen(Qt::black);
        p.drawText(below, Qt::AlignHCenter | Qt::AlignTop, bar.label);
        p.setPen(Qt::darkGray);
        p.drawText(below.translated(0, line), Qt::AlignHCenter | Qt::AlignTop, bar.caption);
        if (!bar.rate)
            continue;
        const QRectF body(left + slot * 0.2, yOf(*bar.rate), slot * 0.6, plot.bottom() - yOf(*bar.rate));
        p.fillRect(body, QColor(0x3a, 0x6e, 0xb4));
        p.setPen(Qt::black);
        p.drawText(QRectF(left, body.top() - line - 1, slot, line), Qt::AlignHCenter | Qt::AlignBottom,
                   QString::number(*bar.rate * 100, 'f', 1) + u"%"_qs);
    }

    if (reference_) {
        const double y = yOf(*reference_);
        p.setPen(QPen(QColor(0xc8, 0x28, 0x28), 2, Qt::DashLine));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.drawText(QRectF(plot.left(), y - line - 1, plot.width() - 4, line), Qt::AlignRight | Qt::AlignBottom,
                   referenceLabel_);
    }
}

}  // namespace marovel::ui
