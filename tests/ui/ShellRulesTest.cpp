// The shell's plain rules, as tables of cases.

#include "ui/ShellRules.h"

#include <QTest>

using namespace marovel::shell;

class ShellRulesTest : public QObject {
    Q_OBJECT

private slots:
    // Previous and next give the race to show, or nothing where the system beeps.
    void stepping_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("previous");  // -1: beep
        QTest::addColumn<int>("next");
        QTest::newRow("no data") << -1 << 0 << -1 << -1;
        QTest::newRow("loaded, nothing shown") << -1 << 36 << -1 << 0;
        QTest::newRow("first race") << 0 << 36 << -1 << 1;
        QTest::newRow("middle") << 11 << 36 << 10 << 12;
        QTest::newRow("last race") << 35 << 36 << 34 << -1;
        QTest::newRow("single race") << 0 << 1 << -1 << -1;
    }
    void stepping()
    {
        QFETCH(int, current);
        QFETCH(int, count);
        QFETCH(int, previous);
        QFETCH(int, next);
        QCOMPARE(previousRace(current).value_or(-1), previous);
        QCOMPARE(nextRace(current, count).value_or(-1), next);
    }

    // Stored texts: decimal numbers, anything else reads as the default; booleans are numbers.
    void storedValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("integer");
        QTest::addColumn<bool>("boolean");
        QTest::newRow("number") << u"853"_qs << 853 << true;
        QTest::newRow("negative") << u"-1"_qs << -1 << true;
        QTest::newRow("zero") << u"0"_qs << 0 << false;
        QTest::newRow("spaces") << u" 12 "_qs << 12 << true;
        QTest::newRow("empty") << QString() << 7 << true;
        QTest::newRow("text") << u"wide"_qs << 7 << true;
        QTest::newRow("trailing junk") << u"12px"_qs << 7 << true;
        QTest::newRow("too large") << u"99999999999"_qs << 7 << true;
    }
    void storedValues()
    {
        QFETCH(QString, text);
        QFETCH(int, integer);
        QFETCH(bool, boolean);
        QCOMPARE(parseIntSetting(text.toStdString(), 7), integer);
        QCOMPARE(parseBoolSetting(text.toStdString(), true), boolean);
    }

    // A height below 100 is the rolled-up window: the full height comes from Height2.
    void rolledUpHeight()
    {
        QCOMPARE(restoredHeight(30, 640), 640);
        QCOMPARE(restoredHeight(99, 640), 640);
        QCOMPARE(restoredHeight(100, 640), 100);
        QCOMPARE(restoredHeight(700, 700), 700);
        QCOMPARE(centredOrigin(1024, 700), 162);
        QCOMPARE(centredOrigin(1281, 691), 640 - 345);
    }

    // Only the exact lower-case extension ".lzh" is taken from a drop.
    void dropFilter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("imported");
        QTest::newRow("lower case") << u"/tmp/uq3_hb261213.lzh"_qs << true;
        QTest::newRow("capitals") << u"/tmp/x.LZH"_qs << false;
        QTest::newRow("mixed") << u"/tmp/x.Lzh"_qs << false;
        QTest::newRow("zip") << u"/tmp/x.zip"_qs << false;
        QTest::newRow("no extension") << u"/tmp/lzh"_qs << false;
        QTest::newRow("dot in folder") << u"/tmp/a.lzh/file"_qs << false;
        QTest::newRow("windows path") << u"C:\\data\\hb261213.lzh"_qs << true;
        QTest::newRow("double extension") << u"x.lzh.txt"_qs << false;
    }
    void dropFilter()
    {
        QFETCH(QString, name);
        QFETCH(bool, imported);
        QCOMPARE(isImportableDrop(name.toStdString()), imported);
    }

    // The fade-in rises by 20 up to 240, then jumps to 255 and stays there.
    void fadeSteps()
    {
        QList<int> steps;
        for (int o = 0; o != 255;)
            steps << (o = nextFadeOpacity(o));
        QCOMPARE(steps, (QList<int>{20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 255}));
        QCOMPARE(nextFadeOpacity(255), 255);
    }
};

QTEST_APPLESS_MAIN(ShellRulesTest)
#include "ShellRulesTest.moc"
