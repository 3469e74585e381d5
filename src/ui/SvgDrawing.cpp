/*
 * Parses an SVG document into a tree of nodes and paints that tree with QPainter. Parser reads the
 * XML in one pass. For each element it merges the style= declarations into the attributes and
 * builds a Style that inherits from the parent's through styled(). Shape geometry becomes
 * QPainterPaths, text becomes Spans, and gradients go into a table keyed by id beside the tree.
 * Painting walks the tree with paintNode, stacking each node's transform and opacity on the
 * painter, and looks gradient ids up only then, so a gradient may be defined after the shape that
 * uses it. SvgDrawing keeps the Document only when parsing succeeded.
 */
#include "ui/SvgDrawing.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTransform>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace marovel::ui {
namespace {

// Numbers, flags and names in attribute values: separated by white space and at most one comma.
class Scanner {
public:
    // The scanner views the text without owning it, so the text must stay alive while it is
    // scanned.
    explicit Scanner(QStringView text) : s_(text) {}

    // White space is skipped first, so trailing spaces count as the end.
    bool atEnd()
    {
        skipSpace();
        return i_ >= s_.size();
    }
    // Returns a null QChar at the end; callers compare it with '(' or ')' or test isLetter, which
    // a null character fails.
    QChar peek()
    {
        skipSpace();
        return i_ < s_.size() ? s_[i_] : QChar();
    }
    // Steps past the character that peek returned; peek has already skipped the white space before
    // it.
    void advance() { ++i_; }
    // "+1", "-.5", "1e-3", "2." and what follows up to the next number ("-.5.5" is two).
    std::optional<double> number()
    {
        skipSpace();
        const qsizetype begin = i_;
        if (i_ < s_.size() && (s_[i_] == u'+' || s_[i_] == u'-'))
            ++i_;
        bool digits = skipDigits();
        if (i_ < s_.size() && s_[i_] == u'.') {
            ++i_;
            digits = skipDigits() || digits;
        }
        if (!digits) {
            i_ = begin;
            return std::nullopt;
        }
        if (i_ < s_.size() && (s_[i_] == u'e' || s_[i_] == u'E')) {
            const qsizetype mark = i_++;
            if (i_ < s_.size() && (s_[i_] == u'+' || s_[i_] == u'-'))
                ++i_;
            if (!skipDigits())
                i_ = mark;
        }
        const double value = s_.sliced(begin, i_ - begin).toDouble();
        skipComma();
        return value;
    }
    // An arc flag: one digit, which may touch the next number ("a1 1 0 011 1").
    std::optional<bool> flag()
    {
        skipSpace();
        if (i_ >= s_.size() || (s_[i_] != u'0' && s_[i_] != u'1'))
            return std::nullopt;
        const bool value = s_[i_++] == u'1';
        skipComma();
        return value;
    }
    // The result is empty when no letter is at the position; parseTransform then rejects it
    // because no transform name matches.
    QStringView name()
    {
        skipSpace();
        const qsizetype begin = i_;
        while (i_ < s_.size() && s_[i_].isLetter())
            ++i_;
        return s_.sliced(begin, i_ - begin);
    }
    // Public because parseTransform calls it between transforms in a list.
    void skipComma()
    {
        skipSpace();
        if (i_ < s_.size() && s_[i_] == u',')
            ++i_;
    }

private:
    void skipSpace()
    {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
    }
    // Reports whether any digit was consumed, which number uses to tell "." from ".5".
    bool skipDigits()
    {
        const qsizetype begin = i_;
        while (i_ < s_.size() && s_[i_].isDigit())
            ++i_;
        return i_ > begin;
    }

    QStringView s_;
    // Only moves forward, except where number backs off a failed number or exponent.
    qsizetype i_ = 0;
};

// The elliptical arc from `from` to `to` as cubic curves of at most a quarter turn each.
void arcTo(QPainterPath& path, QPointF from, double rx, double ry, double degrees, bool large, bool sweep, QPointF to)
{
    // Identical end points add nothing to the path.
    if (from == to)
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    // A zero radius turns the arc into a straight line.
    if (rx == 0 || ry == 0) {
        path.lineTo(to);
        return;
    }
    // phi is the x-axis rotation. (x1, y1) is half the chord from `to` to `from`, turned into the
    // ellipse's unrotated frame, where the centre is found.
    const double phi = degrees * std::numbers::pi / 180, cs = std::cos(phi), sn = std::sin(phi);
    const double hx = (from.x() - to.x()) / 2, hy = (from.y() - to.y()) / 2;
    const double x1 = cs * hx + sn * hy, y1 = -sn * hx + cs * hy;
    // Radii too small to reach are scaled up until they just do.
    const double reach = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    // For a half circle from (0,0) to (2,0) with radius 1, x1 = -1 and y1 = 0, so reach is exactly
    // 1 and the radii stay. With radius 0.5, reach is 4 and both radii double to 1.
    if (reach > 1) {
        rx *= std::sqrt(reach);
        ry *= std::sqrt(reach);
    }
    const double rx2 = rx * rx, ry2 = ry * ry;
    // k scales the centre's offset from the chord's midpoint. Clamping at zero keeps rounding from
    // taking the square root of a slightly negative number when the radii just reach. In the
    // half-circle example k is 0, so the centre is the midpoint (1, 0).
    double k = std::sqrt(std::max(0.0, (rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1) / (rx2 * y1 * y1 + ry2 * x1 * x1)));
    // The sign picks which of the two possible centres is used, from the large-arc and sweep
    // flags.
    if (large == sweep)
        k = -k;
    const double ccx = k * rx * y1 / ry, ccy = -k * ry * x1 / rx;
    const double cx = cs * ccx - sn * ccy + (from.x() + to.x()) / 2;
    const double cy = sn * ccx + cs * ccy + (from.y() + to.y()) / 2;
    // start and turn are angles on the unit circle after the radii are divided out; turn is forced
    // positive for sweep and negative otherwise. In the half-circle example start is pi and turn
    // is -pi, which becomes pi when sweep is set.
    const double start = std::atan2((y1 - ccy) / ry, (x1 - ccx) / rx);
    double turn = std::atan2((-y1 - ccy) / ry, (-x1 - ccx) / rx) - start;
    if (sweep && turn < 0)
        turn += 2 * std::numbers::pi;
    else if (!sweep && turn > 0)
        turn -= 2 * std::numbers::pi;
    // Each piece covers at most a quarter turn, where a cubic follows the ellipse closely. The
    // 1e-9 keeps an exact half turn at 2 pieces rather than 3. handle is the control distance, as
    // a factor of the tangent, that a cubic needs to follow an arc of angle step.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(turn) / (std::numbers::pi / 2) - 1e-9)));
    const double step = turn / pieces, handle = 4.0 / 3.0 * std::tan(step / 4);
    // point and tangent give the rotated ellipse's position and derivative at parameter angle t.
    const auto point = [&](double t) {
        return QPointF(cx + rx * std::cos(t) * cs - ry * std::sin(t) * sn, cy + rx * std::cos(t) * sn + ry * std::sin(t) * cs);
    };
    const auto tangent = [&](double t) {
        return QPointF(-rx * std::sin(t) * cs - ry * std::cos(t) * sn, -rx * std::sin(t) * sn + ry * std::cos(t) * cs);
    };
    for (int i = 0; i < pieces; ++i) {
        const double a = start + i * step, b = a + step;
        // The last piece ends exactly on `to`, so rounding in point(b) cannot leave a gap before
        // the next segment.
        path.cubicTo(point(a) + handle * tangent(a), point(b) - handle * tangent(b), i + 1 == pieces ? to : point(b));
    }
}

// ---- The parsed document

struct Paint {
    // A Url paint names a gradient by the id in `id`. None paints nothing and is the default, so
    // stroke starts as none.
    enum Kind { None, Colour, Url } kind = None;
    QColor colour;
    QString id;
};

// The presentation attributes an element hands to its children.
struct Style {
    // Values before any attribute applies: black fill, no stroke, width 1, miter limit 4.
    Paint fill{Paint::Colour, Qt::black, {}};
    Paint stroke;
    double fillOpacity = 1, strokeOpacity = 1, strokeWidth = 1, miterLimit = 4;
    Qt::PenJoinStyle join = Qt::SvgMiterJoin;
    Qt::PenCapStyle cap = Qt::FlatCap;
    // Lengths in user units, always of even count; empty means a solid line.
    QList<qreal> dashes;
    Qt::FillRule fillRule = Qt::WindingFill;
    QStringList families;
    double fontSize = 16, letterSpacing = 0;
    int weight = QFont::Normal;
    bool italic = false;
    // Only AlignLeft, AlignHCenter and AlignRight are set, for start, middle and end.
    Qt::Alignment anchor = Qt::AlignLeft;
};

// A run of text in one style; a position given on it starts a new chunk for text-anchor.
struct Span {
    Style style;
    QString text;
    // Set only on the first run after a text or tspan start tag. A run with x begins a new
    // anchoring chunk, and a run with y moves the baseline.
    std::optional<double> x, y;
};

// One element of the tree. kind decides which of path, spans or children is used, and transform
// and opacity stack onto the parent's when painted.
struct Node {
    enum Kind { Group, Shape, Text } kind = Group;
    QTransform transform;
    double opacity = 1;
    Style style;
    QPainterPath path;
    std::vector<Span> spans;
    std::vector<Node> children;
};

// userSpace false means the coordinates are fractions of the painted area's bounds.
struct Gradient {
    bool radial = false, userSpace = false;
    double at[5] = {};  // x1 y1 x2 y2, or cx cy r fx fy
    QGradientStops stops;
    QTransform transform;
};

using Attributes = QHash<QString, QString>;

// Declarations without a colon, or with nothing before it, are ignored. The style attribute itself
// also stays in the map. Values stay text; each reader parses what it needs.
Attributes attributesOf(const QXmlStreamReader& xml)
{
    Attributes a;
    for (const QXmlStreamAttribute& attribute : xml.attributes())
        a.insert(attribute.name().toString(), attribute.value().toString());
    // style="fill: red; stroke: none" says the same as attributes, and wins over them.
    const QString style = a.value(u"style"_qs);
    for (QStringView declaration : QStringView(style).split(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon > 0)
            a.insert(declaration.first(colon).trimmed().toString(), declaration.sliced(colon + 1).trimmed().toString());
    }
    return a;
}

// A present but unparseable value gives nullopt just like an absent one, so the fallback overload
// treats both alike. Trailing units such as "px" are ignored because scanning stops after the
// number.
std::optional<double> numberOf(const Attributes& a, const QString& key)
{
    if (!a.contains(key))
        return std::nullopt;
    return Scanner(a[key]).number();
}

double numberOf(const Attributes& a, const QString& key, double fallback)
{
    return numberOf(a, key).value_or(fallback);
}

// A gradient coordinate or stop offset: a number or a percentage.
double fractionOf(const Attributes& a, const QString& key, double fallback)
{
    // Example: "50%" gives 0.5, "0.5" gives 0.5 and "20" gives 20.
    const auto value = numberOf(a, key);
    if (!value)
        return fallback;
    return a[key].trimmed().endsWith(u'%') ? *value / 100 : *value;
}

// Each listed transform is prepended, so in "translate(10) scale(2)" a point is scaled first and
// then moved, which is the order SVG applies a list in. A malformed part, an unknown name or a
// wrong argument count gives the identity.
QTransform parseTransform(QStringView text)
{
    QTransform t;
    Scanner s(text);
    while (!s.atEnd()) {
        const QStringView name = s.name();
        if (s.peek() != u'(')
            return {};
        s.advance();
        double v[6] = {};
        int n = 0;
        // Arguments may be split by spaces or commas; more than six leave the ')' unmatched, and
        // the list fails.
        while (n < 6) {
            const auto x = s.number();
            if (!x)
                break;
            v[n++] = *x;
        }
        if (s.peek() != u')')
            return {};
        s.advance();
        s.skipComma();
        // With one argument v[1] is 0, as the array starts zeroed. rotate about a centre moves the
        // centre to the origin, rotates and moves back.
        if (name == u"translate" && (n == 1 || n == 2))
            t.translate(v[0], v[1]);
        else if (name == u"scale" && (n == 1 || n == 2))
            t.scale(v[0], n == 2 ? v[1] : v[0]);
        else if (name == u"rotate" && (n == 1 || n == 3))
            t.translate(v[1], v[2]).rotate(v[0]).translate(-v[1], -v[2]);
        else if (name == u"matrix" && n == 6)
            t = QTransform(v[0], v[1], v[2], v[3], v[4], v[5]) * t;
        else if (name == u"skewX" && n == 1)
            t.shear(std::tan(v[0] * std::numbers::pi / 180), 0);
        else if (name == u"skewY" && n == 1)
            t.shear(0, std::tan(v[0] * std::numbers::pi / 180));
        else
            return {};  // an invalid list counts as none
    }
    return t;
}

// Leaves the inherited paint unchanged when the value is neither none, a usable url(#id) nor a
// colour QColor understands. For a url, only the text between '#' and ')' is kept, so "url( #g1 )"
// names g1.
void parsePaint(QStringView value, Paint& paint)
{
    value = value.trimmed();
    if (value == u"none") {
        paint = {};
    } else if (value.startsWith(u"url(")) {
        const qsizetype hash = value.indexOf(u'#'), close = value.indexOf(u')');
        if (hash > 0 && close > hash)
            paint = {Paint::Url, {}, value.sliced(hash + 1, close - hash - 1).trimmed().toString()};
    } else if (const QColor colour = QColor::fromString(value); colour.isValid()) {
        paint = {Paint::Colour, colour, {}};
    }
}

// Takes the parent's style by value and overrides only what the attributes give, which is how
// children inherit. Opacities are clamped to 0..1, widths and font size to at least 0 and the
// miter limit to at least 1. Unknown keywords give miter, flat caps, winding fill and left
// anchoring.
Style styled(Style s, const Attributes& a)
{
    const auto text = [&](const char16_t* key) { return a.value(QString::fromUtf16(key)).trimmed(); };
    const auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
    if (a.contains(u"fill"_qs))
        parsePaint(a[u"fill"_qs], s.fill);
    if (a.contains(u"stroke"_qs))
        parsePaint(a[u"stroke"_qs], s.stroke);
    s.fillOpacity = unit(numberOf(a, u"fill-opacity"_qs, s.fillOpacity));
    s.strokeOpacity = unit(numberOf(a, u"stroke-opacity"_qs, s.strokeOpacity));
    s.strokeWidth = std::max(0.0, numberOf(a, u"stroke-width"_qs, s.strokeWidth));
    s.miterLimit = std::max(1.0, numberOf(a, u"stroke-miterlimit"_qs, s.miterLimit));
    if (const QString v = text(u"stroke-linejoin"); !v.isEmpty())
        s.join = v == u"round" ? Qt::RoundJoin : v == u"bevel" ? Qt::BevelJoin : Qt::SvgMiterJoin;
    if (const QString v = text(u"stroke-linecap"); !v.isEmpty())
        s.cap = v == u"round" ? Qt::RoundCap : v == u"square" ? Qt::SquareCap : Qt::FlatCap;
    if (a.contains(u"stroke-dasharray"_qs)) {
        s.dashes.clear();
        const QString value = a[u"stroke-dasharray"_qs];
        Scanner list(value);
        double total = 0;
        // Example: "5 3 2" becomes 5 3 2 5 3 2, since an odd list repeats to become even. A list
        // adding up to zero or less means a solid line.
        while (const auto x = list.number()) {
            s.dashes << std::max(0.0, *x);
            total += *x;
        }
        if (total <= 0)
            s.dashes.clear();
        else if (s.dashes.size() % 2)
            s.dashes += s.dashes;
    }
    if (const QString v = text(u"fill-rule"); !v.isEmpty())
        s.fillRule = v == u"evenodd" ? Qt::OddEvenFill : Qt::WindingFill;
    if (a.contains(u"font-family"_qs)) {
        s.families.clear();
        const QString value = a[u"font-family"_qs];
        for (QStringView family : QStringView(value).split(u',')) {
            family = family.trimmed();
            // Quotes are removed only when both ends match, so 'My Font' becomes My Font.
            if (family.size() >= 2 && (family.front() == u'\'' || family.front() == u'"') && family.back() == family.front())
                family = family.sliced(1, family.size() - 2);
            if (!family.isEmpty())
                s.families << family.toString();
        }
    }
    s.fontSize = std::max(0.0, numberOf(a, u"font-size"_qs, s.fontSize));
    if (const QString v = text(u"font-weight"); !v.isEmpty()) {
        if (v == u"bold" || v == u"bolder")
            s.weight = QFont::Bold;
        else if (v == u"normal" || v == u"lighter")
            s.weight = QFont::Normal;
        else if (const auto n = Scanner(v).number())
            s.weight = std::clamp(static_cast<int>(*n), 1, 1000);
    }
    if (const QString v = text(u"font-style"); !v.isEmpty())
        s.italic = v == u"italic" || v == u"oblique";
    if (const QString v = text(u"text-anchor"); !v.isEmpty())
        s.anchor = v == u"middle" ? Qt::AlignHCenter : v == u"end" ? Qt::AlignRight : Qt::AlignLeft;
    if (a.contains(u"letter-spacing"_qs))
        s.letterSpacing = numberOf(a, u"letter-spacing"_qs, 0);  // "normal" too
    return s;
}

// Returns an empty path for an unknown element name or for zero or negative sizes and radii;
// children drops nodes whose path is empty. Absent coordinates count as 0.
QPainterPath shapePath(QStringView name, const Attributes& a)
{
    QPainterPath path;
    const auto n = [&](const char16_t* key, double fallback = 0) { return numberOf(a, QString::fromUtf16(key), fallback); };
    if (name == u"path") {
        path = parseSvgPathData(a.value(u"d"_qs));
    } else if (name == u"rect") {
        const QRectF rect(n(u"x"), n(u"y"), n(u"width"), n(u"height"));
        // One radius given stands for both; each is at most half the side.
        const auto rx = numberOf(a, u"rx"_qs), ry = numberOf(a, u"ry"_qs);
        // Example: a 10 by 4 rect with rx="3" and no ry gets radii 3 and 2, the second cut to half
        // the height.
        const double rX = std::clamp(rx.value_or(ry.value_or(0)), 0.0, rect.width() / 2);
        const double rY = std::clamp(ry.value_or(rx.value_or(0)), 0.0, rect.height() / 2);
        if (rect.width() > 0 && rect.height() > 0)
            path.addRoundedRect(rect, rX, rY);
    } else if (name == u"circle") {
        if (n(u"r") > 0)
            path.addEllipse(QPointF(n(u"cx"), n(u"cy")), n(u"r"), n(u"r"));
    } else if (name == u"ellipse") {
        if (n(u"rx") > 0 && n(u"ry") > 0)
            path.addEllipse(QPointF(n(u"cx"), n(u"cy")), n(u"rx"), n(u"ry"));
    }
    return path;
}

// SVG's white space rule for text: line breaks go, tabs become spaces, runs of spaces become one
// and the text loses its leading and trailing spaces.
void collapseSpaces(std::vector<Span>& spans)
{
    // Starts as if after a space, so leading spaces go. The flag carries across spans, so a space
    // ending one span and one starting the next collapse to one. Example: "  a " and " b " become
    // "a " and "b ", and the pass below makes the last "b".
    bool afterSpace = true;
    for (Span& span : spans) {
        QString out;
        for (QChar c : std::as_const(span.text)) {
            if (c == u'\n' || c == u'\r')
                continue;
            if (c == u'\t')
                c = u' ';
            if (c == u' ' && afterSpace)
                continue;
            afterSpace = c == u' ';
            out += c;
        }
        span.text = out;
    }
    // Runs only when the text ended on a space, and chops it from the last span that has text;
    // empty spans at the end are stepped over.
    for (auto it = spans.rbegin(); it != spans.rend() && afterSpace; ++it) {
        if (it->text.isEmpty())
            continue;
        if (it->text.endsWith(u' '))
            it->text.chop(1);
        break;
    }
}

}  // namespace

// What a successful parse produces. A later gradient with the same id replaces an earlier one.
struct SvgDrawing::Document {
    QRectF viewBox;
    Node root;
    QHash<QString, Gradient> gradients;
};

namespace {

using Document = SvgDrawing::Document;

// Reads with one QXmlStreamReader and recurses on nesting; each call returns when the reader
// reaches the end of the element it was called inside.
class Parser {
public:
    Parser(const QByteArray& svg, Document& doc) : xml_(svg), doc_(doc) {}

    bool run()
    {
        // The first element must be svg; otherwise the drawing is invalid.
        if (!xml_.readNextStartElement() || xml_.name() != u"svg")
            return false;
        const Attributes a = attributesOf(xml_);
        const QString viewBox = a.value(u"viewBox"_qs);
        Scanner box(viewBox);
        double v[4] = {};
        int n = 0;
        // The view box needs all four numbers; otherwise width and height from the origin take its
        // place, so width="32" height="16" gives 0 0 32 16.
        while (n < 4)
            if (const auto x = box.number())
                v[n++] = *x;
            else
                break;
        doc_.viewBox = n == 4 ? QRectF(v[0], v[1], v[2], v[3])
                              : QRectF(0, 0, numberOf(a, u"width"_qs, 0), numberOf(a, u"height"_qs, 0));
        doc_.root.style = styled(Style{}, a);
        children(doc_.root);
        // A view box with zero or negative width or height is invalid, which also keeps render
        // from dividing by zero.
        return !xml_.hasError() && !doc_.viewBox.isEmpty();
    }

private:
    void children(Node& parent)
    {
        // Returns false at the parent's end tag, which ends this level.
        while (xml_.readNextStartElement()) {
            const QString name = xml_.name().toString();
            const Attributes a = attributesOf(xml_);
            // Gradients are collected wherever they appear and never become nodes.
            if (name == u"linearGradient" || name == u"radialGradient") {
                gradient(a, name == u"radialGradient");
                continue;
            }
            Node node;
            // Nodes get the parent's style but only their own transform; transforms stack when
            // painted.
            node.transform = parseTransform(a.value(u"transform"_qs));
            node.opacity = std::clamp(numberOf(a, u"opacity"_qs, 1), 0.0, 1.0);
            node.style = styled(parent.style, a);
            if (name == u"g") {
                children(node);
            } else if (name == u"defs") {
                children(node);  // only its gradients count; its shapes are never drawn
                continue;
            } else if (name == u"text") {
                node.kind = Node::Text;
                // spans reads up to the text element's end tag, so no skip is needed here. x and y
                // default to 0, so the first span always carries a position.
                spans(node.style, node.spans, numberOf(a, u"x"_qs, 0), numberOf(a, u"y"_qs, 0));
                collapseSpaces(node.spans);
            } else {
                node.kind = Node::Shape;
                node.path = shapePath(name, a);
                // Moves the reader past the shape's end tag and anything inside it, so its
                // children are never read as siblings.
                xml_.skipCurrentElement();
                // Unknown elements and shapes without geometry are dropped here.
                if (node.path.isEmpty())
                    continue;
            }
            parent.children.push_back(std::move(node));
        }
    }

    // Every character event, white space between tspans included, becomes a span in the current
    // style. Only the first span after a start tag carries its x and y. Nested tspans recurse with
    // their own styled copy, and other elements inside text are skipped whole.
    void spans(const Style& style, std::vector<Span>& out, std::optional<double> x, std::optional<double> y)
    {
        while (!xml_.atEnd()) {
            switch (xml_.readNext()) {
            case QXmlStreamReader::Characters:
                out.push_back({style, xml_.text().toString(), x, y});
                x = y = std::nullopt;
                break;
            case QXmlStreamReader::StartElement:
                if (xml_.name() == u"tspan") {
                    const Attributes a = attributesOf(xml_);
                    spans(styled(style, a), out, numberOf(a, u"x"_qs), numberOf(a, u"y"_qs));
                } else {
                    xml_.skipCurrentElement();
                }
                break;
            case QXmlStreamReader::EndElement:
                return;
            default:
                break;
            }
        }
    }

    // Defaults: linear from (0,0) to (1,0); radial at (0.5,0.5) with radius 0.5 and the focus on
    // the centre unless fx or fy are given. A gradient without an id is read but not kept.
    void gradient(const Attributes& a, bool radial)
    {
        Gradient g;
        g.radial = radial;
        g.userSpace = a.value(u"gradientUnits"_qs) == u"userSpaceOnUse";
        g.transform = parseTransform(a.value(u"gradientTransform"_qs));
        const auto at = [&](const char16_t* key, double fallback) { return fractionOf(a, QString::fromUtf16(key), fallback); };
        if (radial) {
            g.at[0] = at(u"cx", 0.5);
            g.at[1] = at(u"cy", 0.5);
            g.at[2] = at(u"r", 0.5);
            g.at[3] = at(u"fx", g.at[0]);
            g.at[4] = at(u"fy", g.at[1]);
        } else {
            g.at[0] = at(u"x1", 0);
            g.at[1] = at(u"y1", 0);
            g.at[2] = at(u"x2", 1);
            g.at[3] = at(u"y2", 0);
        }
        while (xml_.readNextStartElement()) {
            if (xml_.name() == u"stop") {
                const Attributes s = attributesOf(xml_);
                // Offsets never go back; the colour's own alpha and stop-opacity multiply.
                double offset = std::clamp(fractionOf(s, u"offset"_qs, 0), 0.0, 1.0);
                if (!g.stops.isEmpty())
                    offset = std::max(offset, g.stops.back().first);
                QColor colour = QColor::fromString(s.value(u"stop-color"_qs, u"black"_qs).trimmed());
                if (!colour.isValid())
                    colour = Qt::black;
                colour.setAlphaF(colour.alphaF() * std::clamp(numberOf(s, u"stop-opacity"_qs, 1), 0.0, 1.0));
                g.stops.append({offset, colour});
            }
            // Skips each child's content and end tag, stop or not.
            xml_.skipCurrentElement();
        }
        if (a.contains(u"id"_qs))
            doc_.gradients.insert(a[u"id"_qs], g);
    }

    QXmlStreamReader xml_;
    Document& doc_;
};

// ---- Drawing

// A paint as a brush; the fill or stroke opacity goes into its colours. Qt spreads an
// objectBoundingBox gradient over what it fills (a stroke's own outline, a text's ink), as Qt Svg
// draws it.
std::optional<QBrush> brushFor(const Document& doc, const Paint& paint, double opacity)
{
    if (paint.kind == Paint::Colour) {
        QColor colour = paint.colour;
        colour.setAlphaF(colour.alphaF() * opacity);
        return QBrush(colour);
    }
    const auto found = doc.gradients.constFind(paint.id);
    // An unknown id, or a gradient without stops, paints nothing, as none does.
    if (paint.kind == Paint::None || found == doc.gradients.cend() || found->stops.isEmpty())
        return std::nullopt;
    const Gradient& g = *found;
    QGradientStops stops = g.stops;
    for (QGradientStop& stop : stops)
        stop.second.setAlphaF(stop.second.alphaF() * opacity);
    // One stop paints its colour flat.
    if (stops.size() == 1)
        return QBrush(stops.front().second);
    QGradient gradient = g.radial ? QGradient(QRadialGradient(QPointF(g.at[0], g.at[1]), g.at[2], QPointF(g.at[3], g.at[4])))
                                  : QGradient(QLinearGradient(g.at[0], g.at[1], g.at[2], g.at[3]));
    gradient.setStops(stops);
    // ObjectMode reads the coordinates as fractions of the filled area's bounds; userSpaceOnUse
    // coordinates are used as they are.
    if (!g.userSpace)
        gradient.setCoordinateMode(QGradient::ObjectMode);
    QBrush brush(gradient);
    brush.setTransform(g.transform);
    return brush;
}

QPen penFor(const Style& s, const QBrush& brush, double width)
{
    QPen pen(brush, width, Qt::SolidLine, s.cap, s.join);
    pen.setMiterLimit(s.miterLimit);
    // Example: width 2 with dashes 6 2 gives Qt's pattern 3 1.
    if (!s.dashes.isEmpty()) {
        QList<qreal> dashes;
        for (const qreal length : s.dashes)
            dashes << length / width;  // Qt counts dashes in pen widths
        pen.setDashPattern(dashes);
    }
    return pen;
}

// The path is a copy, so setting its fill rule leaves the node's path alone. The fill goes first
// and the stroke over it. scale divides the stroke width for callers that have scaled the painter,
// so the stroke keeps its user width.
void paintPath(QPainter& p, const Document& doc, const Style& s, QPainterPath path, double scale = 1)
{
    path.setFillRule(s.fillRule);
    if (const auto fill = brushFor(doc, s.fill, s.fillOpacity))
        p.fillPath(path, *fill);
    if (s.strokeWidth > 0)
        if (const auto stroke = brushFor(doc, s.stroke, s.strokeOpacity))
            p.strokePath(path, penFor(s, *stroke, s.strokeWidth / scale));
}

// Text is laid out at 100 pixels and scaled down, so that small and fractional sizes keep the
// proportions of the large one.
constexpr double LayoutSize = 100;

// fontSize is not used for the size: the font is always 100 pixels, and letter spacing is
// converted to that size. Example: letter-spacing 2 at font-size 20 becomes 10, which shrinks back
// to 2 when scaled by 0.2.
QFont fontFor(const Style& s)
{
    QFont font;
    if (!s.families.isEmpty())
        font.setFamilies(s.families);
    font.setPixelSize(static_cast<int>(LayoutSize));
    font.setWeight(static_cast<QFont::Weight>(s.weight));
    font.setItalic(s.italic);
    if (s.letterSpacing != 0 && s.fontSize > 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, s.letterSpacing * LayoutSize / s.fontSize);
    return font;
}

double advanceOf(const Span& span)
{
    // Example: a run 250 pixels wide at layout size is 50 wide at font-size 20.
    return QFontMetricsF(fontFor(span.style)).horizontalAdvance(span.text) * span.style.fontSize / LayoutSize;
}

// Glyph outlines, as Qt Svg draws text: filled and stroked like any shape, and scaled without
// the font's hinting for one size.
void paintSpan(QPainter& p, const Document& doc, const Span& span, QPointF at)
{
    // The outline's baseline starts at the origin; the painter is moved to `at` and scaled by
    // fontSize/100. Passing that scale on divides the stroke width, so stroke-width 1 at font-size
    // 20 becomes a 5-unit pen that scales back to 1.
    const double scale = span.style.fontSize / LayoutSize;
    QPainterPath outline;
    outline.addText(QPointF(0, 0), fontFor(span.style), span.text);
    p.save();
    p.translate(at);
    p.scale(scale, scale);
    paintPath(p, doc, span.style, outline, scale);
    p.restore();
}

// A span with x starts a chunk, and the spans after it without x join it. The chunk's total
// advance shifts its start for text-anchor, taken from its first span, while y may change per
// span. Example: middle anchoring at x 50 with a chunk 30 wide starts drawing at 35.
void paintText(QPainter& p, const Document& doc, const std::vector<Span>& spans)
{
    // Carries across chunks; the first span always has x and y from its text element.
    QPointF at;
    for (size_t i = 0; i < spans.size();) {
        size_t end = i + 1;
        while (end < spans.size() && !spans[end].x)
            ++end;
        double width = 0;
        for (size_t k = i; k < end; ++k)
            width += advanceOf(spans[k]);
        at.setX(spans[i].x.value_or(at.x()));
        if (spans[i].style.anchor == Qt::AlignHCenter)
            at.rx() -= width / 2;
        else if (spans[i].style.anchor == Qt::AlignRight)
            at.rx() -= width;
        for (size_t k = i; k < end; ++k) {
            at.setY(spans[k].y.value_or(at.y()));
            // Runs of size 0 are not drawn, and their advance is 0 too.
            if (spans[k].style.fontSize > 0)
                paintSpan(p, doc, spans[k], at);
            at.rx() += advanceOf(spans[k]);
        }
        i = end;
    }
}

// A node with opacity 0 is skipped with its whole subtree. Opacity multiplies into the painter,
// with no layer, so overlapping children of a half-transparent group show through each other.
void paintNode(QPainter& p, const Document& doc, const Node& node)
{
    if (node.opacity <= 0)
        return;
    p.save();
    // true combines the node's transform with the parent's.
    p.setTransform(node.transform, true);
    // A group's opacity applies to each of its shapes, as Qt Svg draws it.
    p.setOpacity(p.opacity() * node.opacity);
    switch (node.kind) {
    case Node::Group:
        for (const Node& child : node.children)
            paintNode(p, doc, child);
        break;
    case Node::Shape:
        paintPath(p, doc, node.style, node.path);
        break;
    case Node::Text:
        paintText(p, doc, node.spans);
        break;
    }
    p.restore();
}

}  // namespace

// Keeps the current point, the subpath's start for Z and the last control point for the smooth S
// and T forms. A command letter may be followed by several sets of arguments, each repeating it.
// On a bad command or an absent number the loop stops, and the path built so far is returned. A
// lowercase command's coordinates are offsets from the current point.
QPainterPath parseSvgPathData(QStringView data)
{
    Scanner s(data);
    QPainterPath path;
    QPointF current, start, control;  // control: the last curve's second control point
    QChar command, previous;
    bool closed = false;
    while (!s.atEnd()) {
        if (s.peek().isLetter()) {
            command = s.peek();
            s.advance();
        } else if (command.isNull() || command.toUpper() == u'Z') {
            break;  // numbers with no command to repeat
        }
        const QChar kind = command.toUpper();
        if (path.elementCount() == 0 && kind != u'M')
            break;  // path data starts with a move
        // After Z, a drawing command starts a new subpath at the closed one's start, which is
        // where current now is.
        if (closed && kind != u'M') {
            path.moveTo(current);  // a new subpath from where the last one closed
            closed = false;
        }
        const QPointF base = command.isLower() ? current : QPointF();
        double v[6];
        const auto read = [&](int count) {
            for (int k = 0; k < count; ++k) {
                const auto x = s.number();
                if (!x)
                    return false;
                v[k] = *x;
            }
            return true;
        };
        // After M the command becomes L or l, so "M0 0 10 0 10 10" draws two lines.
        if (kind == u'M' && read(2)) {
            current = start = base + QPointF(v[0], v[1]);
            path.moveTo(current);
            closed = false;
            command = command.isLower() ? u'l' : u'L';  // pairs after a move draw lines
        } else if (kind == u'L' && read(2)) {
            current = base + QPointF(v[0], v[1]);
            path.lineTo(current);
        } else if (kind == u'H' && read(1)) {
            current.setX(base.x() + v[0]);
            path.lineTo(current);
        } else if (kind == u'V' && read(1)) {
            current.setY(base.y() + v[0]);
            path.lineTo(current);
        } else if ((kind == u'C' && read(6)) || (kind == u'S' && read(4))) {
            QPointF first = current;
            if (kind == u'C')
                first = base + QPointF(v[0], v[1]);
            else if (previous == u'C' || previous == u'S')
                first = 2 * current - control;
            const int k = kind == u'C' ? 2 : 0;
            control = base + QPointF(v[k], v[k + 1]);
            current = base + QPointF(v[k + 2], v[k + 3]);
            path.cubicTo(first, control, current);
        } else if ((kind == u'Q' && read(4)) || (kind == u'T' && read(2))) {
            if (kind == u'Q')
                control = base + QPointF(v[0], v[1]);
            else
                control = previous == u'Q' || previous == u'T' ? 2 * current - control : current;
            current = base + (kind == u'Q' ? QPointF(v[2], v[3]) : QPointF(v[0], v[1]));
            path.quadTo(control, current);
        } else if (kind == u'A' && read(3)) {
            const auto large = s.flag();
            const auto sweep = large ? s.flag() : std::nullopt;
            // The radii and angle are copied out of v before read(2) overwrites it with the end
            // point.
            const double rx = v[0], ry = v[1], angle = v[2];
            // Absent flags or end point end the path.
            if (!sweep || !read(2))
                break;
            const QPointF to = base + QPointF(v[0], v[1]);
            arcTo(path, current, rx, ry, angle, *large, *sweep, to);
            current = to;
        } else if (kind == u'Z') {
            path.closeSubpath();
            current = start;
            closed = true;
        } else {
            break;  // an unknown command or a number missing
        }
        previous = kind;
    }
    return path;
}

// The document is kept only on success, so a failed parse leaves the drawing invalid rather than
// half built.
SvgDrawing::SvgDrawing(const QByteArray& svg)
{
    auto doc = std::make_unique<Document>();
    if (Parser(svg, *doc).run())
        doc_ = std::move(doc);
}

SvgDrawing::~SvgDrawing() = default;
SvgDrawing::SvgDrawing(SvgDrawing&&) noexcept = default;
SvgDrawing& SvgDrawing::operator=(SvgDrawing&&) noexcept = default;

bool SvgDrawing::isValid() const { return doc_ != nullptr; }

QRectF SvgDrawing::viewBox() const { return doc_ ? doc_->viewBox : QRectF(); }

// Maps the view box onto target by translating, scaling and translating back, each axis on its
// own. Example: view box 0 0 100 50 onto a 200 by 200 target scales by 2 and 4. The painter's
// state is restored afterwards.
void SvgDrawing::render(QPainter& painter, const QRectF& target) const
{
    if (!doc_)
        return;
    const QRectF& box = doc_->viewBox;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.topLeft());
    painter.scale(target.width() / box.width(), target.height() / box.height());
    painter.translate(-box.topLeft());
    paintNode(painter, *doc_, doc_->root);
    painter.restore();
}

}  // namespace marovel::ui
