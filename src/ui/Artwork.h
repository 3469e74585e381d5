#pragma once

// The program's artwork: SVG drawings in the resources, rendered at the size a widget needs by
// our own renderer (SvgDrawing).

#include "ui/SvgDrawing.h"

#include <QImage>
#include <QPixmap>
#include <QString>

namespace marovel::ui {

// A drawing whose coordinates follow its width: "{w}", "{w-N}" and "{w/N}" become numbers, so
// that a banner can be drawn wider without stretching its text.
QByteArray drawingForWidth(const QByteArray& svg, int width);

// ":/art/<name>.svg" parsed as it stands, for a widget that draws it at changing sizes.
SvgDrawing svgDrawing(const QString& name);

// ":/art/<name>.svg" drawn into a transparent picture of the given size.
QImage svgImage(const QString& name, QSize size);
QPixmap svgPixmap(const QString& name, QSize size);

// An image button's three pictures: the glyph on the normal, hover and pressed plates.
struct ButtonPictures {
    QPixmap normal;
    QPixmap hover;
    QPixmap pressed;
};
ButtonPictures buttonPictures(const QString& glyph, QSize size);

}  // namespace marovel::ui
