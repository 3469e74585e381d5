/*
 * Loads the program's SVG artwork from its resources and renders it at the size a widget asks for.
 * artFile registers the resources on first use and reads ":/art/<name>.svg". svgImage first
 * rewrites the width tokens through drawingForWidth and then draws into a transparent image.
 * compose stacks a glyph image over a plate image for each of the three button states.
 */
#include "ui/Artwork.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>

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

QByteArray drawingForWidth(const QByteArray& svg, int width)
{
    // Text without a width token comes back as the same bytes, with no UTF-8 round trip.
    if (!svg.contains("{w"))
        return svg;
    static const QRegularExpression token(u"\\{w(?:([-/])(\\d+))?\\}"_qs);
    const QString text = QString::fromUtf8(svg);
    QString out;
    qsizetype done = 0;
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // With width 300, "{w}" gives 300, "{w-20}" gives 280 and "{w/2}" gives 150; a divisor of
        // 0 leaves 300.
        int value = width;
        if (m.captured(1) == u"-"_qs)
            value -= m.captured(2).toInt();
        else if (m.captured(1) == u"/"_qs && m.captured(2).toInt() > 0)
            value /= m.captured(2).toInt();
        // Copies the text between the previous token's end and this token's start, so everything
        // outside the tokens passes through unchanged.
        out += QStringView(text).mid(done, m.capturedStart() - done);
        out += QString::number(value);
        done = m.capturedEnd();
    }
    out += QStringView(text).mid(done);
    return out.toUtf8();
}

namespace {
QByteArray artFile(const QString& name)
{
    initArtwork();
    QFile file(u":/art/"_qs + name + u".svg"_qs);
    // When the open fails, readAll gives empty bytes.
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
}  // namespace

SvgDrawing svgDrawing(const QString& name)
{
    return SvgDrawing(artFile(name));
}

QImage svgImage(const QString& name, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    SvgDrawing(drawingForWidth(artFile(name), size.width())).render(painter, QRectF(QPointF(0, 0), size));
    return image;
}

QPixmap svgPixmap(const QString& name, QSize size)
{
    return QPixmap::fromImage(svgImage(name, size));
}

namespace {
// Both pictures are drawn at the full size; the shift moves only the glyph: one pixel up for
// hover, one right and one down for pressed.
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
