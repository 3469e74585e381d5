/*
 * Records QPainter drawing as an SVG document in memory through a custom paint engine.
 * SvgPaintDevice owns the engine and reports its size at 96 dpi. A painter begun on it calls
 * begin, which writes the svg root; then updateState passes pen, brush, transform, opacity and
 * clip changes, and the draw methods write elements. Finally end closes every open element.
 * Consecutive elements with equal style attributes share one g, a clip change closes it and opens
 * a clip group, and text runs wait in text_ to be merged, flushed before any other output.
 */
#include "ui/SvgWriter.h"

#include <QBuffer>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>
#include <QXmlStreamWriter>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace marovel::ui {

namespace {

// Pixels per inch assumed for point sizes and for the device's millimetre metrics.
constexpr int Dpi = 96;

using Attributes = QList<std::pair<QString, QString>>;

// Three decimals are far finer than a pixel; trailing zeros go.
QString num(double v)
{
    // Values this close to zero print as "0", which also avoids "-0". Example: 1.2 becomes "1.200"
    // and then "1.2"; 2.0004 becomes "2".
    if (std::abs(v) < 0.0005)
        return u"0"_qs;
    QString text = QString::number(v, 'f', 3);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// Writes absolute M, L, C and Z commands. A curve is one CurveTo element followed by two data
// elements, which are consumed with it.
QString pathData(const QPainterPath& path)
{
    QString d;
    QPointF start;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        const QPointF p(e.x, e.y);
        if (!d.isEmpty())
            d += u' ';
        if (e.isMoveTo()) {
            start = p;
            d += u"M"_qs + num(p.x()) + u' ' + num(p.y());
        } else if (e.isLineTo()) {
            // Qt closes a subpath with a line back to its start; SVG's Z also joins the corner.
            const bool ends = i + 1 == path.elementCount() || path.elementAt(i + 1).isMoveTo();
            // Only a final line back to the subpath's start that is not its first segment becomes
            // Z, so a lone segment back to the start stays L.
            d += ends && p == start && i > 0 && !path.elementAt(i - 1).isMoveTo() ? u"Z"_qs
                                                                                 : u"L"_qs + num(p.x()) + u' ' + num(p.y());
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const QPainterPath::Element &c2 = path.elementAt(i + 1), &end = path.elementAt(i + 2);
            d += u"C"_qs + num(p.x()) + u' ' + num(p.y()) + u' ' + num(c2.x) + u' ' + num(c2.y) + u' ' + num(end.x) + u' ' +
                 num(end.y);
            i += 2;
        }
    }
    return d;
}

// XML drops nothing, but SVG collapses runs of spaces and trims text unless told to keep them.
bool needsPreserve(const QString& text)
{
    // Example: "a  b" or " a" need it; "a b" does not.
    return text.startsWith(u' ') || text.endsWith(u' ') || text.contains(u"  "_qs) || text.contains(u'\t') ||
           text.contains(u'\n');
}

}  // namespace

// Reports every feature but perspective transforms, conical gradients and Porter-Duff composition.
class SvgPaintEngine : public QPaintEngine {
public:
    SvgPaintEngine(QSize size, QString title)
        : QPaintEngine(AllFeatures & ~(PerspectiveTransform | ConicalGradientFill | PorterDuff)), size_(size),
          title_(std::move(title))
    {
    }

    // Complete only after end; between begin and end it holds a partial document.
    QByteArray document() const { return buffer_.data(); }

    // Starts from an empty buffer and resets clip, group and text state, so one engine can write a
    // new document each time a painter begins on it. The view box equals the size, so user units
    // are device pixels.
    bool begin(QPaintDevice*) override
    {
        buffer_.setData({});
        buffer_.open(QIODevice::WriteOnly);
        xml_.setDevice(&buffer_);
        xml_.setAutoFormatting(true);
        // Indent 0 puts each element on its own line without indentation.
        xml_.setAutoFormattingIndent(0);
        xml_.writeStartDocument();
        xml_.writeStartElement(u"svg"_qs);
        xml_.writeDefaultNamespace(u"http://www.w3.org/2000/svg"_qs);
        xml_.writeAttribute(u"width"_qs, QString::number(size_.width()));
        xml_.writeAttribute(u"height"_qs, QString::number(size_.height()));
        xml_.writeAttribute(u"viewBox"_qs, u"0 0 %1 %2"_qs.arg(size_.width()).arg(size_.height()));
        xml_.writeTextElement(u"title"_qs, title_);
        clip_.reset();
        clipDirty_ = true;
        groupOpen_ = clipOpen_ = false;
        clips_ = 0;
        text_.reset();
        return true;
    }

    bool end() override
    {
        // Pending text goes out first, inside the groups still open; then the style group, the
        // clip group and the svg root close.
        flushText();
        closeGroup();
        if (clipOpen_)
            xml_.writeEndElement();
        xml_.writeEndDocument();
        buffer_.close();
        return true;
    }

    // Keeps copies of the state for the next element. Nothing is written here except pending text
    // when the clip changes.
    void updateState(const QPaintEngineState& state) override
    {
        const DirtyFlags dirty = state.state();
        if (dirty & DirtyPen)
            pen_ = state.pen();
        if (dirty & DirtyBrush)
            brush_ = state.brush();
        if (dirty & DirtyTransform)
            transform_ = state.transform();
        if (dirty & DirtyOpacity)
            opacity_ = state.opacity();
        // The painter knows the clip that results from every step; it is read when next drawing.
        if (dirty & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled)) {
            flushText();  // under the clip it was drawn with
            clipDirty_ = true;
        }
    }

    Type type() const override { return QPaintEngine::SVG; }

    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            // Normalized so a rect with negative width or height still writes a positive size.
            const QRectF r = rects[i].normalized();
            shape(u"rect"_qs, {{u"x"_qs, num(r.x())},
                               {u"y"_qs, num(r.y())},
                               {u"width"_qs, num(r.width())},
                               {u"height"_qs, num(r.height())}});
        }
    }

    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            shape(u"line"_qs, {{u"x1"_qs, num(lines[i].x1())},
                               {u"y1"_qs, num(lines[i].y1())},
                               {u"x2"_qs, num(lines[i].x2())},
                               {u"y2"_qs, num(lines[i].y2())}});
    }

    void drawEllipse(const QRectF& rect) override
    {
        const QRectF r = rect.normalized();
        shape(u"ellipse"_qs, {{u"cx"_qs, num(r.center().x())},
                              {u"cy"_qs, num(r.center().y())},
                              {u"rx"_qs, num(r.width() / 2)},
                              {u"ry"_qs, num(r.height() / 2)}});
    }

    void drawPath(const QPainterPath& path) override
    {
        shape(u"path"_qs, {{u"d"_qs, pathData(path)}}, path.fillRule());
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list << num(points[i].x()) + u',' + num(points[i].y());
        const Attributes geometry{{u"points"_qs, list.join(u' ')}};
        // A polyline is never filled; polygons keep the painter's fill rule.
        if (mode == PolylineMode)
            shape(u"polyline"_qs, geometry, Qt::WindingFill, false);
        else
            shape(u"polygon"_qs, geometry, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    }

    // Text is filled with the pen's colour and has no stroke; nothing is written for an empty run
    // or NoPen. The style list also holds the font, opacity and transform, so runs merge only when
    // all of these match.
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        if (pen_.style() == Qt::NoPen || item.text().isEmpty())
            return;
        const QFont font = item.font();
        Attributes style;
        colour(style, u"fill"_qs, pen_.color());
        const QStringList families = font.families().isEmpty() ? QStringList{font.family()} : font.families();
        QStringList quoted;
        for (const QString& family : families)
            quoted << u'\'' + family + u'\'';
        style.append({u"font-family"_qs, quoted.join(u", "_qs)});
        // Point sizes convert at 96 dpi: 12 pt gives 16 pixels.
        const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * Dpi / 72;
        style.append({u"font-size"_qs, num(pixels)});
        if (font.weight() != QFont::Normal)
            style.append({u"font-weight"_qs, QString::number(font.weight())});
        if (font.italic())
            style.append({u"font-style"_qs, u"italic"_qs});
        common(style);
        // The painter hands over a line in runs of one script ("勝利" and "ポイント"): runs that
        // follow on in one style become one element again, so that the file can be searched.
        if (text_ && text_->style == style && std::abs(text_->at.y() - p.y()) < 0.01 &&
            std::abs(text_->end - p.x()) < 0.5) {
            // The next run must start on the same baseline within 0.01 and within half a pixel of
            // where the last ended.
            text_->text += item.text();
        } else {
            // The previous run is written before syncClip, so it stays under the clip it was drawn
            // with.
            flushText();
            syncClip();
            text_ = PendingText{style, p, item.text(), 0};
        }
        text_->end = p.x() + item.width();
    }

    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override
    {
        drawImage(target, pixmap.toImage(), source, Qt::AutoColor);
    }

    // Embeds only the source part of the image, as a base64 PNG data URL stretched to target. The
    // element has no fill or stroke, only opacity and transform, so it shares a group only with
    // elements of that style.
    void drawImage(const QRectF& target, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override
    {
        flushText();
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        image.copy(source.toAlignedRect()).save(&png, "PNG");
        Attributes style;
        common(style);
        element(style, u"image"_qs,
                {{u"x"_qs, num(target.x())},
                 {u"y"_qs, num(target.y())},
                 {u"width"_qs, num(target.width())},
                 {u"height"_qs, num(target.height())},
                 {u"preserveAspectRatio"_qs, u"none"_qs},
                 {u"xmlns:xlink"_qs, u"http://www.w3.org/1999/xlink"_qs},
                 {u"xlink:href"_qs, u"data:image/png;base64,"_qs + QString::fromLatin1(png.data().toBase64())}});
    }

private:
    static void colour(Attributes& a, const QString& key, const QColor& c)
    {
        // name() has no alpha, so a translucent colour adds key-opacity: alpha 128 writes 0.502.
        a.append({key, c.name()});
        if (c.alpha() < 255)
            a.append({key + u"-opacity"_qs, num(c.alphaF())});
    }

    // What every element shares: the painter's opacity and transform.
    void common(Attributes& a) const
    {
        if (opacity_ < 1)
            a.append({u"opacity"_qs, num(opacity_)});
        if (!transform_.isIdentity()) {
            const QTransform& t = transform_;
            // m11 m12 m21 m22 dx dy go to matrix(a b c d e f) in that order.
            a.append({u"transform"_qs, u"matrix(%1 %2 %3 %4 %5 %6)"_qs.arg(num(t.m11()), num(t.m12()), num(t.m21()),
                                                                         num(t.m22()), num(t.dx()), num(t.dy()))});
        }
    }

    // Builds the style in a fixed order, so equal pens and brushes give equal lists and the group
    // test in element holds.
    void shape(const QString& name, const Attributes& geometry, Qt::FillRule rule = Qt::WindingFill, bool filled = true)
    {
        flushText();
        Attributes style;
        if (!filled || brush_.style() == Qt::NoBrush) {
            style.append({u"fill"_qs, u"none"_qs});
        } else {
            colour(style, u"fill"_qs, brush_.color());  // other brushes than solid ones in their colour
            if (rule == Qt::OddEvenFill)
                style.append({u"fill-rule"_qs, u"evenodd"_qs});
        }
        if (pen_.style() != Qt::NoPen) {
            colour(style, u"stroke"_qs, pen_.color());
            // A cosmetic pen keeps its width in pixels whatever the transform.
            const double width = pen_.widthF() > 0 ? pen_.widthF() : 1;
            style.append({u"stroke-width"_qs, num(width)});
            // A pen of width 0 is written as width 1; non-scaling-stroke keeps a cosmetic pen's
            // width in pixels under a transform.
            if (pen_.isCosmetic() && !transform_.isIdentity())
                style.append({u"vector-effect"_qs, u"non-scaling-stroke"_qs});
            if (pen_.capStyle() != Qt::FlatCap)
                style.append({u"stroke-linecap"_qs, pen_.capStyle() == Qt::RoundCap ? u"round"_qs : u"square"_qs});
            if (pen_.joinStyle() == Qt::RoundJoin || pen_.joinStyle() == Qt::BevelJoin)
                style.append({u"stroke-linejoin"_qs, pen_.joinStyle() == Qt::RoundJoin ? u"round"_qs : u"bevel"_qs});
            else if (pen_.miterLimit() != 4)
                style.append({u"stroke-miterlimit"_qs, num(pen_.miterLimit())});
            // Example: a pattern of 4 and 2 with width 2 writes "8 4".
            if (pen_.style() != Qt::SolidLine) {
                QStringList dashes;
                for (const qreal length : pen_.dashPattern())
                    dashes << num(length * width);  // Qt counts them in pen widths
                style.append({u"stroke-dasharray"_qs, dashes.join(u' ')});
                if (pen_.dashOffset() != 0)
                    style.append({u"stroke-dashoffset"_qs, num(pen_.dashOffset() * width)});
            }
        }
        common(style);
        element(style, name, geometry);
    }

    // Elements in a row that share their style share one group.
    void element(const Attributes& style, const QString& name, const Attributes& geometry, const QString& text = {})
    {
        // syncClip runs first: a clip change closes the open style group, and the new group must
        // open inside the new clip group. Lists compare by order and content.
        syncClip();
        if (!groupOpen_ || style != groupStyle_) {
            closeGroup();
            xml_.writeStartElement(u"g"_qs);
            for (const auto& [key, value] : style)
                xml_.writeAttribute(key, value);
            groupOpen_ = true;
            groupStyle_ = style;
        }
        xml_.writeStartElement(name);
        for (const auto& [key, value] : geometry)
            xml_.writeAttribute(key, value);
        // Written as character data, which the writer escapes.
        if (!text.isEmpty())
            xml_.writeCharacters(text);
        xml_.writeEndElement();
    }

    void flushText()
    {
        if (!text_)
            return;
        // Takes the run and clears text_ before writing it.
        const PendingText text = *std::exchange(text_, std::nullopt);
        Attributes geometry{{u"x"_qs, num(text.at.x())}, {u"y"_qs, num(text.at.y())}};
        if (needsPreserve(text.text))
            geometry.append({u"xml:space"_qs, u"preserve"_qs});
        element(text.style, u"text"_qs, geometry, text.text);
    }

    void closeGroup()
    {
        if (groupOpen_)
            xml_.writeEndElement();
        groupOpen_ = false;
    }

    // The clip in device pixels, around the groups drawn under it.
    void syncClip()
    {
        // Reads the painter's clip only after a clip change was reported, mapped into device
        // pixels since the clip group has no transform. An unchanged clip keeps the open groups. A
        // new one closes them, writes a clipPath with the next id, clip1, clip2 and so on, and
        // opens a g that uses it.
        if (!clipDirty_)
            return;
        clipDirty_ = false;
        std::optional<QPainterPath> clip;
        if (painter()->hasClipping())
            clip = painter()->combinedTransform().map(painter()->clipPath());
        if (clip == clip_)
            return;
        closeGroup();
        if (clipOpen_)
            xml_.writeEndElement();
        clipOpen_ = false;
        clip_ = clip;
        // Without clipping, drawing goes on at the top level.
        if (!clip)
            return;
        const QString id = u"clip%1"_qs.arg(++clips_);
        xml_.writeStartElement(u"clipPath"_qs);
        xml_.writeAttribute(u"id"_qs, id);
        xml_.writeStartElement(u"path"_qs);
        xml_.writeAttribute(u"d"_qs, pathData(*clip));
        if (clip->fillRule() == Qt::OddEvenFill)
            xml_.writeAttribute(u"clip-rule"_qs, u"evenodd"_qs);
        xml_.writeEndElement();
        xml_.writeEndElement();
        xml_.writeStartElement(u"g"_qs);
        xml_.writeAttribute(u"clip-path"_qs, u"url(#%1)"_qs.arg(id));
        clipOpen_ = true;
    }

    QSize size_;
    QString title_;
    QBuffer buffer_;
    QXmlStreamWriter xml_;
    QPen pen_;
    QBrush brush_;
    QTransform transform_;
    double opacity_ = 1;
    // The clip last written, in device pixels; nullopt when there is none.
    std::optional<QPainterPath> clip_;
    // clipDirty_ starts true so the first drawing reads the clip.
    bool clipDirty_ = true, clipOpen_ = false, groupOpen_ = false;
    // Counts clipPath ids; begin resets it.
    int clips_ = 0;
    // The attributes of the open style group.
    Attributes groupStyle_;
    struct PendingText {
        Attributes style;
        QPointF at;
        QString text;
        double end;  // where a run that follows on starts
    };
    // The run not yet written; merged runs extend it.
    std::optional<PendingText> text_;
};

SvgPaintDevice::SvgPaintDevice(QSize size, const QString& title)
    : size_(size), engine_(std::make_unique<SvgPaintEngine>(size, title))
{
}

SvgPaintDevice::~SvgPaintDevice() = default;

QPaintEngine* SvgPaintDevice::paintEngine() const { return engine_.get(); }

// Reads the engine's buffer, which is complete only after the painter has ended.
QByteArray SvgPaintDevice::document() const { return engine_->document(); }

// Reports the size in pixels at 96 dpi: 960 pixels is 254 mm. Other metrics go to QPaintDevice.
int SvgPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return size_.width();
    case PdmHeight:
        return size_.height();
    case PdmWidthMM:
        return qRound(size_.width() * 25.4 / Dpi);
    case PdmHeightMM:
        return qRound(size_.height() * 25.4 / Dpi);
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return Dpi;
    case PdmDepth:
        return 32;
    case PdmNumColors:
        return std::numeric_limits<int>::max();
    case PdmDevicePixelRatio:
        return 1;
    default:
        return QPaintDevice::metric(metric);
    }
}

}  // namespace marovel::ui
