// Our own SVG code without Qt Svg: the artwork renderer drawn against Qt Svg on every file of
// resources/art, its path data on tricky strings and odd files, and the map's SVG writer (well
// formed, titled, its texts as text, drawn back like the PNG file).

#include "UiTestSupport.h"

#include "bets/PlannedRace.h"
#include "racedata/RaceDay.h"
#include "ui/Artwork.h"
#include "ui/MapPainter.h"
#include "ui/SvgDrawing.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#ifdef MAROVEL_TEST_QT_SVG
#include <QSvgRenderer>
#endif

#include <cmath>

using namespace marovel;
using namespace marovel::test;

namespace {

#ifdef MAROVEL_TEST_QT_SVG
// Two pictures of one size: the mean absolute difference per channel (0-255) over the whole
// picture and over the worst square block, which shows a shape missing or misplaced even when
// the rest of a large picture matches.
struct Difference {
    double mean = 0;
    double worstBlock = 0;
};

Difference difference(const QImage& a, const QImage& b, int block)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Difference d;
    double total = 0;
    for (int by = 0; by < x.height(); by += block)
        for (int bx = 0; bx < x.width(); bx += block) {
            double sum = 0;
            int pixels = 0;
            for (int py = by; py < std::min(by + block, x.height()); ++py)
                for (int px = bx; px < std::min(bx + block, x.width()); ++px, ++pixels) {
                    const QRgb p = x.pixel(px, py), q = y.pixel(px, py);
                    sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) +
                           std::abs(qAlpha(p) - qAlpha(q));
                }
            d.worstBlock = std::max(d.worstBlock, sum / (4.0 * pixels));
            total += sum;
        }
    d.mean = total / (4.0 * x.width() * x.height());
    return d;
}
#endif

QString artFolder() { return testSourceFolder() + u"/resources/art"_qs; }

#ifdef MAROVEL_TEST_QT_SVG
// Where Qt Svg 6.4 departs from SVG, both renderers get the drawing without that feature: Qt Svg
// takes a font-family list as one name (so it never finds the family), ignores letter-spacing,
// draws a text's stroke at a hundredth of the font size times its width, and aligns italic text
// on its ink rather than its advance. The text features test checks those on our side.
QByteArray comparable(const QByteArray& svg)
{
    QString text = QString::fromUtf8(svg);
    static const QRegularExpression dropped(u" (letter-spacing|font-style)=\"[^\"]*\""_qs);
    static const QRegularExpression textStroke(u"(<text[^>]*) stroke(-width)?=\"[^\"]*\""_qs);
    static const QRegularExpression family(u"font-family=\"([^\"]*)\""_qs);
    text.remove(dropped);
    while (text.contains(textStroke))
        text.replace(textStroke, u"\\1"_qs);
    QString out;
    qsizetype done = 0;
    for (auto it = family.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QStringList names = m.captured(1).remove(u'\'').split(u',');
        for (QString& name : names)
            name = name.trimmed();
        QString pick = names.front();
        for (const QString& name : names)
            if (QFontDatabase::hasFamily(name)) {
                pick = name;
                break;
            }
        out += text.mid(done, m.capturedStart() - done) + u"font-family=\""_qs + pick + u'"';
        done = m.capturedEnd();
    }
    out += text.mid(done);
    return out.toUtf8();
}
#endif

// One text element drawn by our renderer 4 times enlarged, and its ink in view box units.
QImage drawnText(const QString& textElement)
{
    const ui::SvgDrawing drawing(
        (u"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 40\">"_qs + textElement + u"</svg>"_qs).toUtf8());
    QImage image(400, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawing.render(painter, QRectF(0, 0, 400, 160));
    return image;
}

QRectF inkOf(const QImage& image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 64)
                ink |= QRect(x, y, 1, 1);
    return QRectF(ink.x() / 4.0, ink.y() / 4.0, ink.width() / 4.0, ink.height() / 4.0);
}

QString dump(const QPainterPath& path)
{
    const auto n = [](double v) { return QString::number(std::round(v * 100) / 100); };
    QStringList out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& e = path.elementAt(i);
        const QString at = n(e.x) + u',' + n(e.y);
        if (e.isMoveTo())
            out << u'M' + at;
        else if (e.isLineTo())
            out << u'L' + at;
        else if (e.isCurveTo())
            out << u'C' + at;
        else
            out.last() += u' ' + at;
    }
    return out.join(u' ');
}

}  // namespace

class SvgTest : public QObject {
    Q_OBJECT

private slots:
    // Every artwork file at its own size and at another, by our renderer and by Qt Svg.
    void artworkLooksAsQtSvgDrawsIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        const QStringList files = QDir(artFolder()).entryList({u"*.svg"_qs}, QDir::Files, QDir::Name);
        QVERIFY(files.size() >= 30);
        for (const QString& file : files) {
            const QString name = file.chopped(4);
            QFile f(QDir(artFolder()).filePath(file));
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The ticket banners take their width from the picture; 117 is their height.
            const QByteArray svg = f.readAll();
            const QSizeF own =
                svg.contains("{w}") ? QSizeF(120, 117) : ui::SvgDrawing(ui::drawingForWidth(svg, 0)).viewBox().size();
            QVERIFY2(!own.isEmpty(), qPrintable(file));
            QTest::addRow("%s@1", qPrintable(name)) << name << own.toSize();
            QTest::addRow("%s@2.5", qPrintable(name)) << name << (own * 2.5).toSize();
        }
    }
    void artworkLooksAsQtSvgDrawsIt()
    {
#ifndef MAROVEL_TEST_QT_SVG
        QSKIP("Qt Svg is not installed: nothing to compare with");
#else
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFile file(QDir(artFolder()).filePath(name + u".svg"_qs));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray svg = comparable(ui::drawingForWidth(file.readAll(), size.width()));
        QImage ours(size, QImage::Format_ARGB32_Premultiplied), theirs = ours;
        ours.fill(Qt::transparent);
        theirs.fill(Qt::transparent);
        {
            QPainter painter(&ours);
            ui::SvgDrawing(svg).render(painter, QRectF(QPointF(0, 0), size));
        }
        {
            QSvgRenderer renderer(svg);
            QVERIFY(renderer.isValid());
            QPainter painter(&theirs);
            renderer.render(&painter, QRectF(QPointF(0, 0), size));
        }
        const Difference d = difference(ours, theirs, 8);
        qInfo("%s %dx%d: mean %.2f, worst 8x8 block %.2f", qPrintable(name), size.width(), size.height(), d.mean,
              d.worstBlock);
        // Measured: shapes and text match to a mean of 0.31 and a worst block of 4.8 (the plates:
        // Qt Svg rounds a corner radius down to a whole percent of the side). The smallest shape
        // of all, glyph-output's green light (a circle of radius 1.5), left out makes its block
        // differ by 7.3 at the glyph's own size.
        QVERIFY2(d.mean < 0.5, qPrintable(u"mean difference %1"_qs.arg(d.mean)));
        QVERIFY2(d.worstBlock < 6.0, qPrintable(u"worst block %1"_qs.arg(d.worstBlock)));
#endif
    }

    // Path data: relative and absolute commands, implicit repeats, numbers that touch, reflected
    // control points, arcs (flags that touch, radii too small) and errors that end the path.
    void pathData_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("elements");  // empty: only the bounds are checked
        QTest::addColumn<QRectF>("bounds");
        QTest::newRow("relative lines and close") << u"M10 10 h5 v5 h-5 z"_qs << u"M10,10 L15,10 L15,15 L10,15 L10,10"_qs
                                                  << QRectF(10, 10, 5, 5);
        QTest::newRow("pairs after a move are lines") << u"M0 0 10 0 10 10"_qs << u"M0,0 L10,0 L10,10"_qs << QRectF();
        QTest::newRow("relative move repeats relative") << u"m1 1 2 2 3 3"_qs << u"M1,1 L3,3 L6,6"_qs << QRectF();
        QTest::newRow("commas and repeats") << u"M0,0L1,2,3,4"_qs << u"M0,0 L1,2 L3,4"_qs << QRectF();
        QTest::newRow("numbers that touch") << u"M1e-3-.5.5.5"_qs << u"M0,-0.5 L0.5,0.5"_qs << QRectF();
        QTest::newRow("exponent and sign") << u"M1E1+2e+0L-1e-1,3"_qs << u"M10,2 L-0.1,3"_qs << QRectF();
        QTest::newRow("smooth cubic reflects") << u"M0 0 C10 0 20 10 20 20 S30 40 40 40"_qs
                                               << u"M0,0 C10,0 20,10 20,20 C20,30 30,40 40,40"_qs << QRectF();
        QTest::newRow("smooth quadratic reflects") << u"M0 0 Q10 10 20 0 T40 0"_qs
                                                   << u"M0,0 C6.67,6.67 13.33,6.67 20,0 C26.67,-6.67 33.33,-6.67 40,0"_qs
                                                   << QRectF();
        QTest::newRow("S after a line keeps the point") << u"M0 0 L10 0 s10 10 20 0"_qs
                                                        << u"M0,0 L10,0 C10,0 20,10 30,0"_qs << QRectF();
        QTest::newRow("arc up, clockwise") << u"M0 0 A10 10 0 0 1 20 0"_qs << QString() << QRectF(0, -10, 20, 10);
        QTest::newRow("arc radii grow to reach") << u"M0 0 A1 1 0 0 0 20 0"_qs << QString() << QRectF(0, 0, 20, 10);
        QTest::newRow("arc flags touch") << u"M0 0a10 10 0 1020 0"_qs << QString() << QRectF(0, 0, 20, 10);
        QTest::newRow("large arc of a rotated ellipse") << u"M0 0 A20 10 90 1 1 0 20"_qs << QString()
                                                        << QRectF(0, -10, 18.66, 40);
        QTest::newRow("zero radius is a line") << u"M0 0 A0 5 0 0 1 10 10"_qs << u"M0,0 L10,10"_qs << QRectF();
        QTest::newRow("after close, from the start") << u"M10 10 l5 0 z l0 5"_qs
                                                     << u"M10,10 L15,10 L10,10 M10,10 L10,15"_qs << QRectF();
        QTest::newRow("a pair cut short ends the path") << u"M0 0 L10"_qs << u"M0,0"_qs << QRectF();
        QTest::newRow("no move first: nothing") << u"L10 10"_qs << QString() << QRectF();
        QTest::newRow("unknown command ends the path") << u"M0 0 L10 10 X 5 L0 0"_qs << u"M0,0 L10,10"_qs << QRectF();
        QTest::newRow("numbers after close are an error") << u"M0 0 L5 0 Z 3 4"_qs << u"M0,0 L5,0 L0,0"_qs << QRectF();
    }
    void pathData()
    {
        QFETCH(QString, data);
        QFETCH(QString, elements);
        QFETCH(QRectF, bounds);
        const QPainterPath path = ui::parseSvgPathData(data);
        if (!elements.isEmpty() || bounds.isNull())
            QCOMPARE(dump(path), elements);
        if (!bounds.isNull()) {
            const QRectF got = path.boundingRect();
            QVERIFY2(std::abs(got.left() - bounds.left()) < 0.05 && std::abs(got.top() - bounds.top()) < 0.05 &&
                         std::abs(got.right() - bounds.right()) < 0.05 && std::abs(got.bottom() - bounds.bottom()) < 0.05,
                     qPrintable(u"%1,%2 %3x%4"_qs.arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
        }
    }

    // What the renderer does not know is skipped: an unknown element or attribute, a gradient
    // that does not exist, broken path data. Text that is no SVG draws nothing.
    void oddDrawingsDrawWhatTheyCan()
    {
        const ui::SvgDrawing odd("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
                                 "<foo bar='1'><rect width='10' height='10' fill='#00f'/></foo>"
                                 "<rect width='10' height='10' fill='url(#missing)'/>"
                                 "<rect width='5' height='5' style='fill: #f00; stroke: none' bogus='1'><animate/></rect>"
                                 "<g fill='#0f0' transform='rotate(oops)'><rect x='5' y='5' width='5' height='5'/></g>"
                                 "<path d='M0 10 L'/><circle r='-1'/><text>  </text></svg>");
        QVERIFY(odd.isValid());
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            odd.render(painter, QRectF(0, 0, 10, 10));
        }
        QCOMPARE(image.pixel(2, 2), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(7, 7), qRgb(0, 255, 0));  // a broken transform counts as none
        QCOMPARE(qAlpha(image.pixel(7, 2)), 0);
        for (const char* text : {"", "<html/>", "<svg viewBox=\"0 0 10 10\"><rect", "<svg/>", "not xml at all"})
            QVERIFY2(!ui::SvgDrawing(text).isValid(), text);
    }

    // What Qt Svg 6.4 leaves out, drawn as SVG says: the first family of a list that exists, a
    // letter-spacing after every letter, a text's stroke as wide as given, and text-anchor="end"
    // on the advance of italic text, whose ink may reach past it.
    void textFeaturesQtSvgLacks()
    {
        const auto text = [](const QString& attributes, const QString& content = u"MAROVEL"_qs) {
            return u"<text x=\"10\" y=\"30\" font-size=\"10\" %1>%2</text>"_qs.arg(attributes, content);
        };
        const QImage plain = drawnText(text(u"font-family=\"VL PGothic\""_qs));
        const QRectF ink = inkOf(plain);
        QVERIFY(ink.width() > 30 && ink.right() < 70);
        QCOMPARE(drawnText(text(u"font-family=\"No Such Family, 'VL PGothic', sans-serif\""_qs)), plain);
        QVERIFY(drawnText(text(u"font-family=\"No Such Family, DejaVu Sans, 'VL PGothic'\""_qs)) != plain);

        const QRectF spaced = inkOf(drawnText(text(u"font-family=\"VL PGothic\" letter-spacing=\"3\""_qs)));
        QVERIFY2(std::abs(spaced.width() - ink.width() - 6 * 3) < 0.75, qPrintable(u"%1 %2"_qs.arg(spaced.width()).arg(ink.width())));

        const QRectF stroked =
            inkOf(drawnText(text(u"font-family=\"VL PGothic\" stroke=\"#000\" stroke-width=\"2\""_qs)));
        QVERIFY2(std::abs(stroked.width() - ink.width() - 2) < 0.75, qPrintable(QString::number(stroked.width())));

        const auto rightEdge = [&](const QString& style) {
            return inkOf(drawnText(u"<text x=\"90\" y=\"30\" font-size=\"20\" font-family=\"Nimbus Sans\" "
                                   "font-weight=\"bold\" text-anchor=\"end\" %1>2</text>"_qs.arg(style)))
                .right();
        };
        QVERIFY2(rightEdge(QString()) <= 90, qPrintable(QString::number(rightEdge(QString()))));
        QVERIFY2(rightEdge(u"font-style=\"italic\""_qs) > 90.5, qPrintable(QString::number(rightEdge(u"font-style=\"italic\""_qs))));
    }

    // The map as an SVG file: well-formed, titled, its captions, region names, legend and labels
    // as text (escaped where needed), and drawn back it looks like the PNG file.
    void mapSvgFileKeepsTextAndLooksLikeThePng()
    {
        Sandbox box;
        box.writeSampleDay(1);
        RaceDayData day;
        QVERIFY(LoadDataSet(day, box.dataFolder()));
        const auto planned = ComputePlannedRace(day, 0, box.dataFolder(), RaceModes{});
        QVERIFY(planned.has_value());
        QTemporaryDir dir;
        for (const MapMode mode : {MapMode::Point, MapMode::Pattern}) {
            MapModel model = BuildMapModel(planned->race.runners, mode);
            QVERIFY(!model.legend.empty() && !model.points.empty());
            model.legend[0].text += " <&\"'>";
            QString message;
            QVERIFY(ui::WriteMapImage(dir.filePath(u"map.svg"_qs), model, &message));
            QVERIFY(ui::WriteMapImage(dir.filePath(u"map.png"_qs), model, &message));
            QFile file(dir.filePath(u"map.svg"_qs));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray svg = file.readAll();
            qInfo("map SVG (%s): %lld bytes", mode == MapMode::Point ? "points" : "labels", static_cast<long long>(svg.size()));

            QXmlStreamReader xml(svg);
            QStringList texts;
            QString title;
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == u"svg") {
                    QCOMPARE(xml.attributes().value(u"width"_qs), u"730"_qs);
                    QCOMPARE(xml.attributes().value(u"height"_qs), u"550"_qs);
                    QCOMPARE(xml.attributes().value(u"viewBox"_qs), u"0 0 730 550"_qs);
                } else if (xml.name() == u"title") {
                    title = xml.readElementText();
                } else if (xml.name() == u"text") {
                    texts << xml.readElementText();
                }
            }
            QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
            QCOMPARE(title, u"展開マップ"_qs);
            QStringList expected{u"勝利ポイント"_qs, u"回収ポイント"_qs};
            for (const MapRegion& region : MapRegions)
                if (!region.type.empty())
                    expected << QString::fromUtf8(region.type.data(), qsizetype(region.type.size()));
            for (const MapLegendEntry& entry : model.legend)
                expected << QString::fromStdString(entry.text);
            if (mode == MapMode::Pattern)
                for (const MapPoint& point : model.points)
                    expected << QString::fromStdString(point.label);
            for (const QString& text : expected)
                QVERIFY2(texts.contains(text), qPrintable(text));

#ifdef MAROVEL_TEST_QT_SVG
            QImage png, back(ui::MapImageSize(), QImage::Format_RGB32);
            QVERIFY(png.load(dir.filePath(u"map.png"_qs)));
            back.fill(Qt::white);
            {
                QSvgRenderer renderer(comparable(svg));  // the family Qt Svg would not find in the list
                QVERIFY(renderer.isValid());
                QPainter painter(&back);
                renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(ui::MapImageSize())));
            }
            const Difference d = difference(png, back, 16);
            qInfo("map drawn back: mean %.2f, worst 16x16 block %.2f", d.mean, d.worstBlock);
            // Measured: a mean of 0.36 to 0.58 and a worst block of 17 to 18, from text alone: the
            // PNG file's glyphs are hinted, Qt Svg fills their outlines. A marker or region left
            // out or misplaced makes its block differ by far more.
            QVERIFY2(d.mean < 1.0, qPrintable(u"mean difference %1"_qs.arg(d.mean)));
            QVERIFY2(d.worstBlock < 28.0, qPrintable(u"worst block %1"_qs.arg(d.worstBlock)));
#endif
        }
    }
};

QTEST_MAIN(SvgTest)
#include "SvgTest.moc"
