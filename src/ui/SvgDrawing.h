#pragma once

// Our artwork's SVG drawn with QPainter, without Qt Svg (which the Windows build lacks). It reads
// what the files in resources/art use: groups with transforms and inherited presentation
// attributes, rect, circle, ellipse, path, text with tspan, linear and radial gradients, fill and
// stroke with their opacities, joins, caps and dashes. Anything else in a file is skipped.

#include <QByteArray>
#include <QPainterPath>
#include <QRectF>
#include <QStringView>

#include <memory>

class QPainter;

namespace marovel::ui {

class SvgDrawing {
public:
    explicit SvgDrawing(const QByteArray& svg = {});
    ~SvgDrawing();
    SvgDrawing(SvgDrawing&&) noexcept;
    SvgDrawing& operator=(SvgDrawing&&) noexcept;

    // False for text that is no SVG document or has neither a view box nor a size.
    bool isValid() const;
    QRectF viewBox() const;
    // The view box stretched over target, as Qt Svg draws it with IgnoreAspectRatio.
    void render(QPainter& painter, const QRectF& target) const;

    struct Document;

private:
    std::unique_ptr<const Document> doc_;
};

// SVG path data (the "d" attribute). An error ends the path where it stands, as SVG renders it.
QPainterPath parseSvgPathData(QStringView data);

}  // namespace marovel::ui
