// The version window's outline: runs of non-transparent pixels, and the rectangular fallback.

#include "ui/WindowShape.h"
#include "ui/uniAbout.h"

#include <QTest>

using namespace marovel::ui;

class AboutTest : public QObject {
    Q_OBJECT

private:
    // Rows of '#' (picture) and '.' (transparent colour) as a picture.
    static QImage picture(const QStringList& rows)
    {
        QImage image(int(rows.front().size()), int(rows.size()), QImage::Format_RGB32);
        for (int y = 0; y < rows.size(); ++y)
            for (int x = 0; x < rows[y].size(); ++x)
                image.setPixel(x, y, rows[y][x] == u'.' ? AboutTransparentColour : qRgb(10, 20, 30));
        return image;
    }

private slots:
    // Each row gives one rectangle per run, one pixel high, right edge one past the run.
    void runsOfAPicture()
    {
        const std::vector<std::uint8_t> mask = {
            1, 0, 0, 1, 0,  //
            1, 1, 1, 1, 1,  //
            0, 0, 0, 0, 0,  //
        };
        const std::vector<ShapeRect> expected = {{1, 0, 3, 1}, {4, 0, 5, 1}, {0, 2, 5, 3}};
        QVERIFY(opaqueRuns(5, 3, mask) == expected);
        QVERIFY(opaqueRuns(0, 0, {}).empty());
        QVERIFY(opaqueRuns(5, 3, std::span(mask).first(4)).empty());  // too short a mask
    }

    // Without any transparent pixel the shape is the whole picture; all transparent gives none.
    void shapeOfWholeAndEmptyPictures()
    {
        QCOMPARE(shapeOfPicture(picture({u"###"_qs, u"###"_qs}), AboutTransparentColour), QRegion(0, 0, 3, 2));
        QVERIFY(shapeOfPicture(picture({u"..."_qs, u"..."_qs}), AboutTransparentColour).isEmpty());
        QVERIFY(shapeOfPicture(QImage(), AboutTransparentColour).isEmpty());
        const QRegion cut = shapeOfPicture(picture({u".#."_qs, u"###"_qs}), AboutTransparentColour);
        QVERIFY(!cut.contains(QPoint(0, 0)));
        QVERIFY(cut.contains(QPoint(1, 0)));
        QVERIFY(cut.contains(QPoint(0, 1)));
    }

    // The real artwork has corners of the transparent colour: the window is cut, its centre kept.
    void artworkGivesAShapedWindow()
    {
        TfrmAbout about;
        QVERIFY(about.hasShape());
        QVERIFY(!about.mask().contains(QPoint(0, 0)));
        QVERIFY(about.mask().contains(about.rect().center()));
        QCOMPARE(about.size(), aboutPicture().size());
    }

    // The fade-in starts transparent and ends opaque.
    void fadeInReachesFullOpacity()
    {
        auto* about = new TfrmAbout;
        about->startFadeIn();
        QCOMPARE(about->windowOpacity(), 0.0);
        about->show();
        QTRY_COMPARE(about->windowOpacity(), 1.0);
        about->close();
    }
};

QTEST_MAIN(AboutTest)
#include "AboutTest.moc"
