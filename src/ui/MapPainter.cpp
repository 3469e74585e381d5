/*
 * Draws the development map with QPainter on any device. PaintMapChart lays the chart out in a
 * square of MapChartSide pixels and scales that into the target square, so one set of coordinates
 * serves the window, image files and paper. PaintMapImage adds the legend beside the chart, and
 * WriteMapImage renders that picture to SVG or PNG bytes before replacing the file in one write.
 * PrintMap and PaintMapPage place titles, chart and legend at millimetre positions, converted with
 * the device's horizontal resolution.
 */
#include "ui/MapPainter.h"

#include "racedata/FileIo.h"
#include "ui/SvgWriter.h"

#include <QBuffer>
#include <QColor>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace marovel::ui {
namespace {

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Pixel sizes are in chart units, so they grow or shrink with the scale set in PaintMapChart.
QFont mapFont(int pixels, bool bold = false)
{
    QFont font;
    font.setFamilies({u"ＭＳ Ｐゴシック"_qs, u"VL PGothic"_qs});
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Horse 1's white (and other pale colours) vanish on white paper and on the chart's white
// margins: they get a grey outline where darker colours keep the white one.
bool isPale(const QColor& colour)
{
    // Lightness runs from 0 to 255: white (255) counts as pale, while a mid grey such as 0x808080
    // (128) does not.
    return colour.lightness() >= 200;
}
const QColor PaleOutline(0x70, 0x70, 0x70);

// A legend's colour square: filled, outlined when pale.
void paintSwatch(QPainter& p, const QRectF& square, const QColor& colour)
{
    p.save();
    p.setPen(isPale(colour) ? QPen(PaleOutline, 0) : QPen(Qt::NoPen));
    p.setBrush(colour);
    p.drawRect(square);
    p.restore();
}

QPointF at(double x, double y)
{
    // Converts plot coordinates to pixels of the unscaled chart square.
    const MapPixel p = MapToPixel(x, y, MapChartSide);
    return {p.x, p.y};
}

void paintRegions(QPainter& p)
{
    p.setPen(Qt::NoPen);
    for (const MapRegion& region : MapRegions) {
        const QRectF rect(at(region.left, region.top), at(region.right, region.bottom));
        p.setBrush(QColor(qs(region.colour)));
        p.drawRect(rect);
        // The type name is drawn in translucent white over the region; the pen then goes back to
        // none so the next region's rectangle gets no outline.
        if (!region.type.empty()) {
            p.setFont(mapFont(40, true));
            p.setPen(QColor(255, 255, 255, 200));
            p.drawText(rect, Qt::AlignCenter, qs(region.type));
            p.setPen(Qt::NoPen);
        }
    }
}

void paintAxes(QPainter& p)
{
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1.5));
    // The two axes cross at (5, 5) and each runs from 0.5 to 10.6.
    p.drawLine(at(0.5, 5), at(10.6, 5));
    p.drawLine(at(5, 0.5), at(5, 10.6));
    p.setFont(mapFont(11));
    for (int k = 1; k <= 10; ++k) {
        p.drawLine(at(k, 5) + QPointF(0, -4), at(k, 5) + QPointF(0, 4));
        p.drawLine(at(5, k) + QPointF(-4, 0), at(5, k) + QPointF(4, 0));
        // Both axes' 5 falls at the crossing, so it is left out here and drawn once below, just
        // left of the crossing at 4.5.
        if (k != 5) {
            p.drawText(QRectF(at(k, 5) + QPointF(-12, 5), QSizeF(24, 14)), Qt::AlignCenter, QString::number(k));
            p.drawText(QRectF(at(5, k) + QPointF(-30, -7), QSizeF(24, 14)), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(k));
        }
    }
    p.drawText(QRectF(at(4.5, 5) + QPointF(-10, 5), QSizeF(24, 14)), Qt::AlignCenter, u"5"_qs);
    p.setFont(mapFont(13, true));
    p.drawText(QRectF(at(5, 10.8) + QPointF(8, 0), QSizeF(120, 18)), Qt::AlignLeft | Qt::AlignVCenter,
               u"勝利ポイント"_qs);
    p.drawText(QRectF(at(10.8, 5) + QPointF(-110, -22), QSizeF(110, 18)), Qt::AlignRight | Qt::AlignVCenter,
               u"回収ポイント"_qs);
}

// A small triangle at centre pointing along (dx, dy) in pixels (y grows downwards).
void paintArrow(QPainter& p, const QPointF& centre, int dx, int dy, double size)
{
    QPointF along(dx, dy);
    // The direction is normalised so that size alone sets the triangle: with size 4 the tip lies 4
    // px ahead of the centre, and the base lies 2.4 px behind and is 7.2 px wide.
    along /= std::hypot(along.x(), along.y());
    const QPointF across(-along.y(), along.x());
    const QPolygonF triangle{centre + along * size, centre - along * (size * 0.6) + across * (size * 0.9),
                             centre - along * (size * 0.6) - across * (size * 0.9)};
    p.save();
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawPolygon(triangle);
    p.restore();
}

void paintMarkers(QPainter& p, const MapModel& model)
{
    constexpr double half = 5;
    for (const MapPoint& point : model.points) {
        const QPointF anchor = at(point.x, point.y);
        const QColor colour(qs(point.colour));
        p.setPen(QPen(isPale(colour) ? PaleOutline : QColor(Qt::white), 1));
        p.setBrush(colour);
        p.drawRect(QRectF(anchor - QPointF(half, half), QSizeF(2 * half, 2 * half)));
        // Beyond the scale: an arrow beside the marker points the way to the runner's figures.
        if (point.offScale()) {
            // offY is negated because pixel y grows downwards; the arrow's centre sits half + 5 =
            // 10 px from the marker's centre in that direction.
            QPointF along(point.offX, -point.offY);
            along /= std::hypot(along.x(), along.y());
            paintArrow(p, anchor + along * (half + 5), point.offX, -point.offY, 4);
        }
    }
}

void paintLabels(QPainter& p, const MapModel& model)
{
    const QFont font = mapFont(12);
    p.setFont(font);
    const QFontMetricsF metrics(font);
    constexpr double arrowRoom = 12;
    for (const MapPoint& point : model.points) {
        const QString text = qs(point.label);
        const double extra = point.offScale() ? arrowRoom : 0;
        // The width is the text plus 6 px of padding, plus 12 px on the left for the arrow when
        // the point is off the scale; the height is one line plus 2.
        const QSizeF size(metrics.horizontalAdvance(text) + 6 + extra, metrics.height() + 2);
        // The label sits above its point, as chart marks do, and stays within the chart.
        const QPointF anchor = at(point.x, point.y);
        QRectF box(anchor.x() - size.width() / 2, anchor.y() - size.height() - 4, size.width(), size.height());
        // The left edge is clamped into [2, MapChartSide − 2 − width]: a 60 px box over x = 5
        // would start at −25, so it moves to 2.
        box.moveLeft(std::max(2.0, std::min(box.left(), MapChartSide - 2.0 - box.width())));
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        p.setBrush(QColor(0xFF, 0xFF, 0xE1));
        p.drawLine(anchor, QPointF(anchor.x(), box.bottom()));
        p.drawRect(box);
        if (point.offScale())
            paintArrow(p, QPointF(box.left() + arrowRoom / 2 + 1, box.center().y()), point.offX, -point.offY, 4);
        p.setPen(Qt::black);
        // The text is centred in the box after the arrow's room on the left is removed.
        p.drawText(box.adjusted(extra, 0, 0, 0), Qt::AlignCenter, text);
    }
}

}  // namespace

void PaintMapChart(QPainter& painter, const QRectF& square, const MapModel& model)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Translating, scaling and clipping let every helper draw in MapChartSide units; the restore
    // below undoes all three for the caller.
    painter.translate(square.topLeft());
    painter.scale(square.width() / MapChartSide, square.height() / MapChartSide);
    painter.setClipRect(QRectF(0, 0, MapChartSide, MapChartSide));
    painter.fillRect(QRectF(0, 0, MapChartSide, MapChartSide), Qt::white);
    paintRegions(painter);
    paintAxes(painter);
    // Point mode draws small markers; any other mode draws labelled boxes.
    if (model.mode == MapMode::Point)
        paintMarkers(painter, model);
    else
        paintLabels(painter, model);
    painter.restore();
}

void PaintMapLegend(QPainter& painter, const QPointF& topLeft, const MapModel& model)
{
    painter.save();
    const QFont font = mapFont(11);
    painter.setFont(font);
    constexpr double rowHeight = MapLegendRowHeight;
    for (size_t k = 0; k < model.legend.size(); ++k) {
        const MapLegendEntry& entry = model.legend[k];
        const QRectF row(topLeft + QPointF(0, rowHeight * static_cast<double>(k)), QSizeF(MapLegendWidth, rowHeight));
        // A 9 px square, 1 px in from the row's left edge, centred on the row's middle.
        paintSwatch(painter, QRectF(row.left() + 1, row.center().y() - 4.5, 9, 9), QColor(qs(entry.colour)));
        painter.setPen(Qt::black);
        painter.drawText(row.adjusted(16, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, qs(entry.text));
    }
    painter.restore();
}

// 730 × 550: the 550 px chart plus the 180 px legend column.
QSize MapImageSize() { return {MapChartSide + MapLegendWidth, MapChartSide}; }

void PaintMapImage(QPainter& painter, const MapModel& model)
{
    painter.fillRect(QRect(QPoint(0, 0), MapImageSize()), Qt::white);
    PaintMapChart(painter, QRectF(0, 0, MapChartSide, MapChartSide), model);
    // An SVG file carries the chart's clip, but not every viewer honours it: whatever of the chart
    // reaches past its square is covered here too, as the clip cuts it in a PNG file; the
    // picture's own edges cut the other sides.
    painter.fillRect(QRectF(MapChartSide, 0, MapLegendWidth, MapChartSide), Qt::white);
    // The legend starts 10 px right of the chart and 10 px down.
    PaintMapLegend(painter, QPointF(MapChartSide + 10, 10), model);
}

bool WriteMapImage(const QString& file, const MapModel& model, QString* message)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const QString suffix = QFileInfo(file).suffix().toLower();
    // The suffix is compared in lower case; any suffix other than svg gets PNG bytes, under the
    // file name as given.
    if (suffix == u"svg"_qs) {
        SvgPaintDevice svg(MapImageSize(), u"展開マップ"_qs);  // screen pixels, as the window draws them
        {
            QPainter painter(&svg);
            PaintMapImage(painter, model);
        }
        buffer.write(svg.document());
    } else {
        QImage image(MapImageSize(), QImage::Format_RGB32);
        {
            QPainter painter(&image);
            PaintMapImage(painter, model);
        }
        image.save(&buffer, "PNG");
    }
    const QByteArray& bytes = buffer.data();
    const auto written = writeFileAtomic(std::filesystem::path(file.toStdU16String()),
                                         std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    // The message is set only when a pointer was given.
    if (!written && message)
        *message = QString::fromStdString(written.error().message);
    return written.has_value();
}

int MapPrintPixels(double millimetres, int dotsPerInch)
{
    // The value is truncated, not rounded: 15 mm at 600 dpi gives 600 × 15 / 25.4 = 354.33, so 354
    // pixels.
    return static_cast<int>(std::trunc(dotsPerInch * millimetres / 25.4));
}

bool PrintMap(QPagedPaintDevice& device, const MapPrintJob& job)
{
    QPainter painter;
    // If the painter cannot begin on the device, nothing is drawn and false is returned; otherwise
    // the result of end() is returned.
    if (!painter.begin(&device))
        return false;
    PaintMapPage(painter, device, job);
    return painter.end();
}

void PaintMapPage(QPainter& painter, const QPagedPaintDevice& device, const MapPrintJob& job)
{
    // The horizontal resolution serves both directions, so the millimetre conversion assumes
    // square pixels.
    const int dpi = device.logicalDpiX();
    const auto px = [dpi](double mm) { return MapPrintPixels(mm, dpi); };
    const QRect page(0, 0, device.width(), device.height());
    painter.fillRect(page, Qt::white);
    QFont font;
    font.setFamilies({u"ＭＳ Ｐゴシック"_qs, u"VL PGothic"_qs});
    font.setPointSize(10);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const auto text = [&](double xmm, double ymm, const QString& line) {
        // Each line starts at its millimetre point, aligned top-left, in a rectangle as large as
        // the page.
        painter.drawText(QRect(px(xmm), px(ymm), page.width(), page.height()), Qt::AlignLeft | Qt::AlignTop, line);
    };
    text(15, 15, job.title1);
    text(15, 20, job.title2);
    text(15, 28, job.frontRunnerText);
    // The chart is a 140 mm square from (15, 38) mm to (155, 178) mm, below the text lines at 15,
    // 20 and 28 mm.
    PaintMapChart(painter, QRectF(QPointF(px(15), px(38)), QPointF(px(155), px(178))), job.model);
    painter.setFont(font);
    for (size_t i = 0; i < job.model.legend.size(); ++i) {
        const MapLegendEntry& entry = job.model.legend[i];
        // Legend rows start at 183 mm and are 5 mm apart.
        const double y = 183 + 5.0 * static_cast<double>(i);
        const double side = px(2.6);
        // The 2.6 mm swatch is centred on the height of a text line as measured on the device, so
        // it lines up with the text drawn at the same y.
        const double top = px(y) + (QFontMetricsF(font, &device).height() - side) / 2;
        paintSwatch(painter, QRectF(px(15.2), top, side, side), QColor(qs(entry.colour)));
        painter.setPen(Qt::black);
        text(19, y, qs(entry.text));
    }
}

}  // namespace marovel::ui
