/*
 * Draws a bar chart of rates on a white widget. geometry() places the plot, each bar, its value
 * text, its label and counts, and the reference line with its legend for the current size and
 * font, and paintEvent draws from that same layout. setBars replaces all the data and schedules a
 * repaint. Rates run from 0 at the plot's bottom to 1 at its top, and a bar without a rate keeps
 * its label but gets empty rectangles.
 */
#include "ui/RecordChart.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace marovel::ui {

namespace {

const QColor BarColour(0x3a, 0x6e, 0xb4);
const QColor ReferenceColour(0xc8, 0x28, 0x28);
constexpr double Gap = 4;  // between a text and what it labels
constexpr double LegendSample = 28;

}  // namespace

RecordChart::RecordChart(QWidget* parent) : QWidget(parent)
{
    // With auto-fill and a white Window colour, the widget's background is cleared to white before
    // each paint.
    setMinimumSize(320, 200);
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

RecordChart::Geometry RecordChart::geometry() const
{
    Geometry g;
    const QFontMetricsF fm(font());
    const double line = fm.height();
    // Above the plot the title and a line for the value over a full bar; under it the labels and
    // their counts, then the legend of the reference line: nothing of it lies on the bars.
    const double left = fm.horizontalAdvance(u"100%"_qs) + 10;
    const double top = 2 * line + 6;
    // Space below the plot holds two caption lines and a gap, plus a legend line with gaps when a
    // reference is set: with a line height of 16 that is 32 + 4 + 24 + 4 = 64.
    const double below = 2 * line + Gap + (reference_ ? line + 2 * Gap : 0) + 4;
    g.plot = QRectF(left, top, width() - left - 12, height() - top - below);
    g.title = QRectF(0, 2, width(), line);
    // At a size too small for a plot, no bar rectangles are made and paintEvent draws nothing.
    if (g.plot.width() <= 0 || g.plot.height() <= 0)
        return g;
    // Maps a rate to a height: with the plot bottom at 300 and a height of 200, a rate of 0.25
    // gives 250.
    const auto yOf = [&](double rate) { return g.plot.bottom() - rate * g.plot.height(); };
    if (reference_)
        g.referenceY = yOf(*reference_);

    // Uses at least one slot, so an empty chart never divides by zero.
    const size_t count = std::max<size_t>(1, bars_.size());
    const double slot = g.plot.width() / static_cast<double>(count);
    // Counts such as 1234/5678 under narrow bars: a smaller font rather than texts running together.
    g.captionFont = font();
    // Steps the point size down to 7 until every label and caption fits its slot less the gap; if
    // none fits, 7 stays. A font set in pixels reports -1, so the loop is skipped and its size
    // kept.
    for (int size = g.captionFont.pointSize(); size > 6; --size) {
        g.captionFont.setPointSize(size);
        const QFontMetricsF small(g.captionFont);
        const bool fits = std::ranges::all_of(bars_, [&](const ChartBar& b) {
            return std::max(small.horizontalAdvance(b.label), small.horizontalAdvance(b.caption)) <= slot - Gap;
        });
        if (fits)
            break;
    }
    const QFontMetricsF small(g.captionFont);
    for (size_t i = 0; i < bars_.size(); ++i) {
        const ChartBar& bar = bars_[i];
        const double x = g.plot.left() + slot * static_cast<double>(i);
        // A gap stays between neighbours even where the smallest font does not fit (wide fonts).
        const double wide =
            std::min(slot - Gap, std::max(small.horizontalAdvance(bar.label), small.horizontalAdvance(bar.caption)));
        g.labels.emplace_back(x + (slot - wide) / 2, g.plot.bottom() + Gap, wide, 2 * small.height());
        // Empty rectangles keep bodies and values index-aligned with bars_.
        if (!bar.rate) {
            g.bodies.emplace_back();
            g.values.emplace_back();
            continue;
        }
        // The clamp keeps a rate over 1 or below 0 inside the plot, while the value text still
        // shows the rate as given.
        const double barTop = yOf(std::clamp(*bar.rate, 0.0, 1.0));
        // The bar takes the middle 60% of its slot.
        g.bodies.emplace_back(x + slot * 0.2, barTop, slot * 0.6, g.plot.bottom() - barTop);
        const QString value = QString::number(*bar.rate * 100, 'f', 1) + u"%"_qs;
        const double valueWidth = fm.horizontalAdvance(value) + 2;
        QRectF text(x + (slot - valueWidth) / 2, barTop - line - 1, valueWidth, line);
        // The dashed line never runs through a value: one it would cross goes above the line.
        if (g.referenceY && *g.referenceY > text.top() - 2 && *g.referenceY < text.bottom() + 2)
            text.moveBottom(*g.referenceY - 3);
        g.values.push_back(text);
    }
    if (reference_) {
        // The legend sits under the two caption lines, two gaps down.
        const double y = g.plot.bottom() + Gap + 2 * small.height() + 2 * Gap;
        g.legendLine = QRectF(g.plot.left(), y + line / 2, LegendSample, 0);
        g.legendText =
            QRectF(g.plot.left() + LegendSample + 6, y,
                   std::min(fm.horizontalAdvance(referenceLabel_) + 2, g.plot.width() - LegendSample - 6), line);
    }
    return g;
}

void RecordChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Geometry g = geometry();
    if (g.plot.width() <= 0 || g.plot.height() <= 0)
        return;
    const double line = QFontMetricsF(font()).height();
    const auto yOf = [&](double rate) { return g.plot.bottom() - rate * g.plot.height(); };

    p.setPen(Qt::black);
    p.drawText(g.title, Qt::AlignHCenter, title_);
    // Draws gridlines at 0, 25, 50, 75 and 100%, with the 0% axis darker than the others.
    for (int step = 0; step <= 4; ++step) {
        const double y = yOf(step / 4.0);
        const int grey = step == 0 ? 0x60 : 0xd8;
        p.setPen(QColor(grey, grey, grey));
        p.drawLine(QPointF(g.plot.left(), y), QPointF(g.plot.right(), y));
        p.setPen(Qt::darkGray);
        p.drawText(QRectF(0, y - line / 2, g.plot.left() - 4, line), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(step * 25) + u"%"_qs);
    }

    for (size_t i = 0; i < bars_.size(); ++i) {
        const ChartBar& bar = bars_[i];
        const QRectF& under = g.labels[i];
        // The label takes the top half of its rectangle and the counts the bottom half.
        const QRectF first(under.left(), under.top(), under.width(), under.height() / 2);
        p.setFont(g.captionFont);
        p.setPen(Qt::black);
        p.drawText(first, Qt::AlignHCenter | Qt::AlignTop, bar.label);
        p.setPen(Qt::darkGray);
        p.drawText(first.translated(0, first.height()), Qt::AlignHCenter | Qt::AlignTop, bar.caption);
        p.setFont(font());
        if (!bar.rate)
            continue;
        p.fillRect(g.bodies[i], BarColour);
        p.setPen(Qt::black);
        p.drawText(g.values[i], Qt::AlignCenter, QString::number(*bar.rate * 100, 'f', 1) + u"%"_qs);
    }

    // The reference line is drawn after the bars, so it runs over them.
    if (g.referenceY) {
        p.setPen(QPen(ReferenceColour, 2, Qt::DashLine));
        p.drawLine(QPointF(g.plot.left(), *g.referenceY), QPointF(g.plot.right(), *g.referenceY));
        p.drawLine(g.legendLine.topLeft(), g.legendLine.topRight());
        p.setPen(Qt::black);
        p.drawText(g.legendText, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(font()).elidedText(referenceLabel_, Qt::ElideRight, g.legendText.width()));
    }
}

}  // namespace marovel::ui
