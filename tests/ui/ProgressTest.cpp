// The batch progress window and the batch walk behind it: only the progress window is on screen
// while the walk runs, the abort button ends it after the race in hand with the races done written,
// and afterwards the race, the companion windows and the main window are back.

#include "OutputTestSupport.h"

#include "export/IndexFile.h"
#include "ui/uniProgress.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace marovel;
using namespace marovel::test;

namespace {

// What the test saw while the walk ran.
struct WalkWatch {
    bool mainHidden = false;
    bool companionHidden = false;
    bool progressShown = false;
    QList<int> gauge;
};

// Before the first race the walk serves the event queue: this timer fires then and watches the
// progress window; abortAt > 0 presses the abort button once the gauge reaches it.
void watchWalk(SampleWindow& s, WalkWatch& watch, QWidget* companion, int abortAt)
{
    QTimer::singleShot(0, s.window.get(), [&s, &watch, companion, abortAt] {
        ui::TfrmProgress* progress = s.outputs().progressWindow();
        if (!progress)
            return;
        watch.mainHidden = !s.window->isVisible();
        watch.companionHidden = companion && !companion->isVisible();
        watch.progressShown = progress->isVisible();
        auto* gauge = progress->findChild<QProgressBar*>(u"Gauge1"_qs);
        auto* abort = progress->findChild<QPushButton*>(u"btnAbort"_qs);
        QObject::connect(gauge, &QProgressBar::valueChanged, progress, [&watch, abort, abortAt](int value) {
            watch.gauge << value;
            if (abortAt > 0 && value >= abortAt)
                abort->click();
        });
    });
}

}  // namespace

class ProgressTest : public QObject {
    Q_OBJECT

private slots:
    // The window's caption, texts, gauge range, frame without caption buttons; Escape does not close it.
    void looksAsSpecified()
    {
        QWidget main;
        auto* progress = new ui::TfrmProgress(&main);
        int aborts = 0;
        progress->onAbort = [&aborts] { ++aborts; };
        progress->show();
        QCOMPARE(progress->windowTitle(), u"マロベル"_qs);
        QCOMPARE(progress->findChild<QLabel*>(u"Label1"_qs)->text(), u"一括処理中です。しばらくお待ちください..."_qs);
        auto* gauge = progress->findChild<QProgressBar*>(u"Gauge1"_qs);
        QCOMPARE(gauge->minimum(), 0);
        QCOMPARE(gauge->maximum(), 100);
        QCOMPARE(gauge->value(), 0);
        auto* abort = progress->findChild<QPushButton*>(u"btnAbort"_qs);
        QCOMPARE(abort->text(), u"中止する(&A)"_qs);
        const Qt::WindowFlags flags = progress->windowFlags();
        QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QTest::keyClick(progress, Qt::Key_Escape);
        QVERIFY(progress->isVisible());
        abort->click();
        QCOMPARE(aborts, 1);
        QVERIFY(progress->isVisible());  // the walk, not the button, closes the window
    }

    // Closing discards the window and brings the main window back in its normal state.
    void closingShowsTheMainWindow()
    {
        QWidget main;
        main.showMinimized();
        main.hide();
        QPointer<ui::TfrmProgress> progress = new ui::TfrmProgress(&main);
        progress->show();
        progress->close();
        QTRY_VERIFY(progress.isNull());
        QVERIFY(main.isVisible());
        QVERIFY(!main.isMinimized());
    }

    // A full walk: main window and companions hidden while it runs, gauge rising to 100, all back after.
    void walkHidesAndRestores()
    {
        SampleWindow s;
        s.window->ShowRace(5);
        QDialog companion(s.window.get());
        companion.show();
        s.answer = s.file(u"day.idx"_qs);
        WalkWatch watch;
        watchWalk(s, watch, &companion, 0);
        s.outputs().popGaibuShisuClick();
        QVERIFY(watch.mainHidden);
        QVERIFY(watch.companionHidden);
        QVERIFY(watch.progressShown);
        QCOMPARE(watch.gauge.size(), 36);  // one per race; the last is 100 already
        QCOMPARE(watch.gauge.front(), ProgressPercent(1, 36));
        QCOMPARE(watch.gauge.back(), 100);
        QVERIFY(std::is_sorted(watch.gauge.begin(), watch.gauge.end()));
        QTRY_VERIFY(!s.outputs().progressWindow());
        QVERIFY(s.window->isVisible());
        QVERIFY(companion.isVisible());
        QCOMPARE(s.window->currentRace(), 5);
    }

    // Abort pressed during the first race: the file holds the header and race 0 only, the gauge keeps
    // its value and the main window is visible again on the race shown before.
    void abortAfterTheFirstRace()
    {
        SampleWindow s;
        s.window->ShowRace(7);
        s.answer = s.file(u"abort.idx"_qs);
        WalkWatch watch;
        watchWalk(s, watch, nullptr, 1);
        s.outputs().popGaibuShisuClick();
        QCOMPARE(watch.gauge, QList<int>{ProgressPercent(1, 36)});
        QVERIFY(s.outputs().cancelRequested());

        const auto race0 = ComputePlannedRace(s.window->raceDay(), 0, s.box.dataFolder(), RaceModes{});
        QVERIFY(race0.has_value());
        const QList<QByteArray> lines = readAll(s.answer).split('\n');
        QCOMPARE(lines.size() - 1, 1 + static_cast<int>(race0->race.runners.size()));  // last split is empty
        QCOMPARE(lines.back(), QByteArray());
        QVERIFY(lines[1].startsWith(QByteArray(s.window->raceDay().raceLines[0].substr(0, 2).data(), 2)));
        QTRY_VERIFY(!s.outputs().progressWindow());
        QVERIFY(s.window->isVisible());
        QVERIFY(!s.window->isMinimized());
        QCOMPARE(s.window->currentRace(), 7);

        // The next batch command starts with the flag cleared and a new progress window.
        watch = {};
        s.prompter.answer = ui::Prompter::Answer::Yes;
        watchWalk(s, watch, nullptr, 0);
        s.outputs().popGaibuShisuClick();
        QVERIFY(!s.outputs().cancelRequested());
        QCOMPARE(watch.gauge.back(), 100);
    }
};

QTEST_MAIN(ProgressTest)
#include "ProgressTest.moc"
