#include "ui/Artwork.h"

#include <QPainter>
#include <QSvgRenderer>

static void initArtwork()
{
    // The resources are linked from a static library: register them once, by hand.
    static const bool done = [] {
        Q_INIT_RESOURCE(marovel);
        return true;
    }();
    (void)done;
}

namespace marovel::ui {

QImage svgImage(const QString& name, QSize size)
{
    initArtwork();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(u":/art/"_qs + name + u".svg"_qs);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    return image;
}

QPixmap svgPixmap(const QString& name, QSize size)
{
    return QPixmap::fromImage(svgImage(name, size));
}

namespace {
QPixmap compose(const QString& plate, const QString& glyph, QSize size, QPoint shift)
{
    QImage image = svgImage(plate, size);
    QPainter painter(&image);
    painter.drawImage(shift, svgImage(glyph, size));
    return QPixmap::fromImage(image);
}
}  // namespace

ButtonPictures buttonPictures(const QString& glyph, QSize size)
{
    return {compose(u"plate-normal"_qs, glyph, size, {0, 0}),
            compose(u"plate-hover"_qs, glyph, size, {0, -1}),
            compose(u"plate-pressed"_qs, glyph, size, {1, 1})};
}

}  // namespace marovel::ui
