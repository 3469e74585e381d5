// The version window's outline: runs of non-transparent pixels, and the rectangular fallback.

#include "ui/WindowShape.h"
#include "ui/uniAbout.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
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

    // The window follows the shield outline of the artwork: the corners under its rounded bottom
    // and the strips beside its straight sides are cut away, the turf inside stays.
    void shapeFollowsTheShield()
    {
        TfrmAbout about;
        const QRegion shape = about.mask();
        for (const QPoint outside :
             {QPoint(3, 200), QPoint(436, 200), QPoint(220, 290), QPoint(15, 285), QPoint(425, 285)})
            QVERIFY2(!shape.contains(outside), qPrintable(u"%1,%2"_qs.arg(outside.x()).arg(outside.y())));
        for (const QPoint inside : {QPoint(20, 200), QPoint(420, 200), QPoint(220, 250), QPoint(220, 150)})
            QVERIFY2(shape.contains(inside), qPrintable(u"%1,%2"_qs.arg(inside.x()).arg(inside.y())));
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

    // On an X server the last step reaches the window's opacity property, although nothing
    // follows the fade (run on xcb only: the offscreen platform has no such property).
    void fadeInReachesTheWindowSystem()
    {
        if (QGuiApplication::platformName() != u"xcb"_qs)
            QSKIP("needs an X server");
        if (QStandardPaths::findExecutable(u"xprop"_qs).isEmpty())
            QSKIP("needs xprop");
        for (int round = 0; round < 5; ++round) {
            auto* about = new TfrmAbout;
            about->startFadeIn();
            about->show();
            QTRY_COMPARE(about->windowOpacity(), 1.0);
            QTest::qWait(100);
            QProcess xprop;
            xprop.start(u"xprop"_qs, {u"-id"_qs, QString::number(about->winId()), u"_NET_WM_WINDOW_OPACITY"_qs});
            QVERIFY(xprop.waitForFinished(10000));
            const QByteArray answer = xprop.readAllStandardOutput();
            // Fully opaque is the largest value, or no property at all.
            QVERIFY2(answer.contains("4294967295") || answer.contains("not found"), answer.constData());
            about->close();
            delete about;
        }
    }
};

QTEST_MAIN(AboutTest)
#include "AboutTest.moc"
