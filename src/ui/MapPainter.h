#pragma once

// The one routine that draws the development map: on screen, on paper and into image files. It
// draws the core's plot model; it decides nothing about where a runner stands.

#include "index/DevelopmentMap.h"

#include <QRectF>
#include <QSize>
#include <QString>

#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace marovel::ui {

inline constexpr int MapChartSide = MapPixelsPerPoint * 11;  // 550
inline constexpr int MapLegendWidth = 180;
inline constexpr int MapLegendRowHeight = 12;  // legend rows, in the window and in images

// The plane (type regions, axes, captions) and the markers or labels, scaled into the square.
void PaintMapChart(QPainter& painter, const QRectF& square, const MapModel& model);

// The legend: one colour square and text per runner, 12 pixels apart, from the top left.
void PaintMapLegend(QPainter& painter, const QPointF& topLeft, const MapModel& model);

// An image file's picture: the chart with the legend on its right.
QSize MapImageSize();
void PaintMapImage(QPainter& painter, const MapModel& model);

// Writes a .png or .svg file whole (replacing it); false with a message on failure.
bool WriteMapImage(const QString& file, const MapModel& model, QString* message);

// The map on paper: the title lines and the front-runner text, the chart and the legend at their
// millimetre positions.
struct MapPrintJob {
    QString title1;
    QString title2;
    QString frontRunnerText;
    MapModel model;
};
// Millimetres to device pixels, truncated, with the horizontal resolution for both directions.
int MapPrintPixels(double millimetres, int dotsPerInch);
bool PrintMap(QPagedPaintDevice& device, const MapPrintJob& job);
// The same page on an open painter of the device (for a map inside a longer document).
void PaintMapPage(QPainter& painter, const QPagedPaintDevice& device, const MapPrintJob& job);

}  // namespace marovel::ui
