#pragma once

// A paint device that writes what a QPainter draws on it as an SVG document, without Qt Svg:
// rectangles, lines, ellipses, polygons, paths and pictures with their pens, brushes, opacity,
// transforms and clipping. Text stays text (<text> in its font, size, weight and colour), so
// that the file stays small and can be searched.

#include <QByteArray>
#include <QPaintDevice>
#include <QSize>
#include <QString>

#include <memory>

namespace marovel::ui {

class SvgPaintEngine;

class SvgPaintDevice : public QPaintDevice {
public:
    // size in pixels at 96 dots per inch: the document's width, height and view box.
    SvgPaintDevice(QSize size, const QString& title);
    ~SvgPaintDevice() override;

    QPaintEngine* paintEngine() const override;
    // The document, whole once the painter has ended.
    QByteArray document() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize size_;
    std::unique_ptr<SvgPaintEngine> engine_;
};

}  // namespace marovel::ui
