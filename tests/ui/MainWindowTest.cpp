// The main window on a temporary settings store and data folder: first start, settings written
// at close and read back, the race list, previous/next, the modes and dropped files.

#include "UiTestSupport.h"

#include "ui/ShellRules.h"
#include "racedata/FileIo.h"
#include "index/RaceView.h"
#include "ui/RaceGrid.h"
#include "ui/uniKaime.h"
#include "racedata/SampleArchives.h"
#include "racedata/SampleDay.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QTimer>

using namespace marovel;
using namespace marovel::test;

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Sandbox> box_;
    std::unique_ptr<RecordingPrompter> prompter_;
    int beeps_ = 0;

    static QString label(const TfrmMarovel& w, const char* name)
    {
        return w.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    // Opens the main window on this test's sandbox and waits until it has started.
    std::unique_ptr<TfrmMarovel> open()
    {
        auto w = std::make_unique<TfrmMarovel>(box_->environment(*prompter_, beeps_));
        w->show();
        if (!QTest::qWaitFor([&] { return w->hasStarted(); }))
            QTest::qFail("the window did not start", __FILE__, __LINE__);
        QTest::qWait(0);
        return w;
    }
    static void activate(TfrmMarovel& w)
    {
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    static bool showsContent(const TfrmMarovel& w)
    {
        return w.findChild<QWidget*>(u"pnlClient"_qs)->isVisible() &&
               !w.findChild<QWidget*>(u"pnlRollUp"_qs)->isVisible();
    }
    static void drop(TfrmMarovel& w, const QString& file)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &enter);
        QDropEvent event(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &event);
    }

private slots:
    // Every test starts on its own empty sandbox with nothing recorded.
    void init()
    {
        box_ = std::make_unique<Sandbox>();
        prompter_ = std::make_unique<RecordingPrompter>();
        beeps_ = 0;
    }

    // With an empty store the window is 690 x 700 and centred, shows no race and has both modes off.
    void firstStartUsesDefaults()
    {
        auto w = open();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(w->frameGeometry().size(), QSize(690, 700));
        QCOMPARE(w->frameGeometry().topLeft(), QPoint(screen.width() / 2 - 345, screen.height() / 2 - 350));
        QCOMPARE(w->currentRace(), -1);
        QVERIFY(w->findChild<QTableView*>(u"Grid1"_qs)->isHidden());
        QVERIFY(!w->userOddsMode());
        QVERIFY(!w->filterMode());
        QCOMPARE(label(*w, "staUserOdds"), QString());
        QVERIFY(w->raceMenu()->actions().isEmpty());
        QVERIFY(!w->command(u"popFennec"_qs)->isVisible());
        QVERIFY(!w->command(u"popBar1"_qs)->isVisible());
    }

    // Closing writes every value as text; the next start reads them back, modes and size included.
    void settingsRoundTrip()
    {
        {
            auto w = open();
            w->ToggleUserOddsMode();
            w->ToggleFilterMode();
            QCOMPARE(label(*w, "staUserOdds"), u"人気手入力モード"_qs);
            w->setOuterSize(800, 600);
            w->move(40, 50);
            w->close();
        }
        const auto store = box_->openStore();
        QCOMPARE(store->value(u"frmMain/Width"_qs).toString(), u"800"_qs);
        QCOMPARE(store->value(u"frmMain/Height"_qs).toString(), u"600"_qs);
        QCOMPARE(store->value(u"frmMain/Height2"_qs).toString(), u"600"_qs);
        QCOMPARE(store->value(u"frmMain/Left"_qs).toString(), u"40"_qs);
        QCOMPARE(store->value(u"frmMain/UserOddsMode"_qs).toString(), u"1"_qs);
        QCOMPARE(store->value(u"frmMain/Nigeana"_qs).toString(), u"1"_qs);
        QCOMPARE(store->value(u"frmMain/AutoResize"_qs).toString(), u"1"_qs);
        QCOMPARE(store->value(u"frmMain/Show3Sou"_qs).toString(), u"0"_qs);
        QCOMPARE(store->value(u"frmZypNavi/gProvider"_qs).toString(), u"-1"_qs);
        QCOMPARE(store->value(u"frmZypNavi/gDir"_qs).toString(), box_->path(u"My ZypData/"_qs));
        QCOMPARE(store->value(u"frmZypNavi/gSaisinOnly"_qs).toString(), u"1"_qs);
        // Empty secrets are stored as empty cipher texts.
        QCOMPARE(store->value(u"frmZypNavi/gPass"_qs).toString(), QString());
        QCOMPARE(store->value(u"frmZypNavi/gBitCash"_qs).toString(), QString());

        auto again = open();
        QCOMPARE(again->frameGeometry(), QRect(40, 50, 800, 600));
        QVERIFY(again->userOddsMode());
        QVERIFY(again->filterMode());
        QCOMPARE(label(*again, "staUserOdds"), u"人気手入力モード"_qs);
    }

    // The stored provider and course select their endpoint, course 2 included; unset ones select nothing.
    void storedProviderSelectsItsEndpoint()
    {
        {
            auto w = open();
            QCOMPARE(w->selectedEndpoint().loginPage, std::string());
            QVERIFY(w->deployment().sites.mainSite.ends_with(".invalid"));
            QVERIFY(w->deploymentError().empty());
        }
        {
            const auto store = box_->openStore();
            store->setValue(u"frmZypNavi/gProvider"_qs, u"3"_qs);
            store->setValue(u"frmZypNavi/gCourse"_qs, u"2"_qs);
        }
        auto w = open();
        QVERIFY(w->selectedEndpoint().memberPage.ends_with("/corvane/m4-member/index.html"));
        QCOMPARE(w->selectedEndpoint().userIdField, std::string("ID"));
    }

    // Closed while rolled up: Height is the small height, Height2 the full one, used at the next start.
    void rolledUpCloseReopensAtFullHeight()
    {
        {
            auto w = open();
            w->setOuterSize(700, 640);
            w->setRolledUp(true);
            QVERIFY(w->frameGeometry().height() < 100);
            w->close();
        }
        const auto store = box_->openStore();
        QVERIFY(store->value(u"frmMain/Height"_qs).toString().toInt() < 100);
        QCOMPARE(store->value(u"frmMain/Height2"_qs).toString(), u"640"_qs);
        auto again = open();
        QCOMPARE(again->frameGeometry().height(), 640);
    }

    // Bad stored texts read as defaults; the ini's developer mode shows the bulk bet-file item.
    void badValuesAndDeveloperMode()
    {
        {
            const auto store = box_->openStore();
            store->setValue(u"frmMain/Width"_qs, u"wide"_qs);
            store->setValue(u"frmMain/Height"_qs, u""_qs);
            QSettings ini(box_->path(u"program/marovel.ini"_qs), QSettings::IniFormat);
            ini.setValue(u"Option/DeveloperMode"_qs, u"1"_qs);
        }
        auto w = open();
        QCOMPARE(w->frameGeometry().size(), QSize(690, 700));
        QVERIFY(w->command(u"popFennec"_qs)->isVisible());
        QVERIFY(w->command(u"popBar1"_qs)->isVisible());
        QVERIFY(!w->command(u"FennecK1"_qs)->isVisible());
    }

    // Without data, choosing a race, previous and next only beep.
    void noDataOnlyBeeps()
    {
        auto w = open();
        w->ChooseRace();
        w->PreviousRace();
        w->NextRace();
        QCOMPARE(beeps_, 3);
        QCOMPARE(w->currentRace(), -1);
    }

    // The stored race day comes back at start: 36 menu items with their captions, race 0 shown,
    // the window fitted, the ends of the day beep, and a menu item shows its race.
    void raceListAndStepping()
    {
        box_->writeSampleDay(36);
        auto w = open();
        QTRY_COMPARE(w->currentRace(), 0);
        const QList<QAction*> items = w->raceMenu()->actions();
        QCOMPARE(items.size(), 36);
        for (int k = 0; k < 36; ++k)
            QCOMPARE(items[k]->text(), QString::fromStdString(w->raceDay().races[k].menuCaption));
        QCOMPARE(label(*w, "lblTitle1"), QString::fromStdString(w->raceDay().races[0].title1));
        QVERIFY(w->findChild<QTableView*>(u"Grid1"_qs)->isVisible());
        const int runners = w->raceDay().runnerRange(0)->count;
        QCOMPARE(w->frameGeometry().size(), QSize(fittedWidth(*w), (runners + 1) * 41 + 156));

        w->PreviousRace();
        QCOMPARE(beeps_, 1);
        items[11]->trigger();
        QCOMPARE(w->currentRace(), 11);
        QCOMPARE(label(*w, "lblTitle2"), QString::fromStdString(w->raceDay().races[11].title2));
        w->PreviousRace();
        QCOMPARE(w->currentRace(), 10);
        items[35]->trigger();
        w->NextRace();
        QCOMPARE(beeps_, 2);
        QCOMPARE(w->currentRace(), 35);
        w->command(u"P1"_qs)->trigger();
        QCOMPARE(w->currentRace(), 34);

        w->grab().save(testBuildFolder() + u"/marovel-main-window.png"_qs);
    }

    // A day longer than 39 races is cut, and the status bar says how many races and lines were left out.
    void droppedRacesShownInTheStatusBar()
    {
        box_->writeSampleDay(39);
        const auto raceFile = box_->dataFolder() / std::string(RaceFileName);
        const std::string races = readFile(raceFile).value();
        const std::string first = races.substr(0, races.find("\r\n") + 2);
        QVERIFY(writeFileAtomic(raceFile, races + first + first));
        auto w = open();
        QTRY_COMPARE(w->currentRace(), 0);
        QCOMPARE(w->raceMenu()->actions().size(), 39);
        QCOMPARE(w->statusBar()->currentMessage(),
                 u"レース数が上限の39を超えています。40番目以降の2レースを読み込みませんでした（計2行）。"_qs);
    }

    // Only a first file ending exactly in ".lzh" is imported; the import's own message is shown.
    void dropImportsLowerCaseLzhOnly()
    {
        auto w = open();
        for (const QString& name : {u"x.LZH"_qs, u"x.lzh"_qs}) {
            QFile f(box_->path(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not an archive");
        }
        drop(*w, box_->path(u"x.LZH"_qs));
        QVERIFY(prompter_->errors.isEmpty());
        drop(*w, box_->path(u"x.lzh"_qs));
        QCOMPARE(prompter_->errors.size(), 1);
        QVERIFY(!prompter_->errors.front().isEmpty());
        QCOMPARE(w->currentRace(), -1);
    }

    // A race-day file that cannot be read is named at start with the reason; no race is shown.
    void unreadableDayFileIsNamedAtStart()
    {
        box_->writeSampleDay(2);
        const auto horses = box_->dataFolder() / std::string(HorseFileName);
        std::filesystem::remove(horses);
        std::filesystem::create_directories(horses);
        auto w = open();
        QCOMPARE(prompter_->errors,
                 QStringList(u"ファイルを読み込めません: "_qs + QString::fromStdString(horses.string()) + u"（フォルダです）"_qs));
        QCOMPARE(w->currentRace(), -1);
    }

    // A drop that arrives while an import runs (its gauge serves the event queue) is imported
    // after it, not thrown away: the second day is the one left on screen.
    void dropDuringImportIsImportedAfterIt()
    {
        auto w = open();
        QString archives[2];
        for (int k = 0; k < 2; ++k) {
            const auto folder = std::filesystem::path(box_->path(QString::number(k)).toStdString());
            const auto written = WriteSampleArchives(MakeSampleDay({std::uint32_t(k + 1), 3 + 2 * k}), folder, false);
            QVERIFY(written.has_value());
            archives[k] = QString::fromStdString(written->raceCard.string());
        }
        QTimer::singleShot(0, w.get(), [&] { drop(*w, archives[1]); });
        drop(*w, archives[0]);
        QVERIFY2(prompter_->errors.isEmpty(), qPrintable(prompter_->errors.join(u"\n"_qs)));
        QCOMPARE(w->raceDay().raceCount, 5);
        QCOMPARE(w->raceMenu()->actions().size(), 5);
        QCOMPARE(w->currentRace(), 0);
    }

    // Without provider and course the flat-rate command asks for them first; pay per file asks
    // first too, and Abort ends both.
    void downloadCommandsAskFirst()
    {
        auto w = open();
        w->command(u"MenuItem1"_qs)->trigger();
        QCOMPARE(prompter_->questions.size(), 1);
        QVERIFY(prompter_->questions.front().startsWith(u"最初に定額制のプロバイダとコースの設定をしてください。"_qs));
        QTRY_VERIFY(w->naviWindow() == nullptr);
        w->command(u"MenuItem3"_qs)->trigger();
        QCOMPARE(prompter_->questions.size(), 2);
        QVERIFY(prompter_->questions.back().startsWith(u"【ご注意】\r\n"_qs));
        QVERIFY(prompter_->informations.isEmpty());
    }

    // The banner, the bar left by the roll-up and Ctrl+U each roll the window up or down again;
    // unrolled, it comes back at its full height with its content.
    void rollUpIsReversible()
    {
        box_->writeSampleDay(3);
        auto w = open();
        QTRY_COMPARE(w->currentRace(), 0);
        const QRect full = w->frameGeometry();
        auto* banner = w->findChild<QWidget*>(u"pnlHeader"_qs);
        auto* bar = w->findChild<QWidget*>(u"pnlRollUp"_qs);

        QTest::mouseDClick(banner, Qt::LeftButton, {}, QPoint(300, 119));
        QVERIFY(w->isRolledUp());
        QVERIFY(!showsContent(*w));
        QVERIFY(w->frameGeometry().height() < 100);
        QCOMPARE(w->frameGeometry().topLeft(), full.topLeft());
        QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(20, 10));
        QVERIFY(!w->isRolledUp());
        QVERIFY(showsContent(*w));
        QCOMPARE(w->frameGeometry(), full);

        activate(*w);
        QTest::keyClick(w.get(), Qt::Key_U, Qt::ControlModifier);
        QVERIFY(w->isRolledUp());
        QTest::keyClick(w.get(), Qt::Key_U, Qt::ControlModifier);
        QVERIFY(!w->isRolledUp());
        QCOMPARE(w->frameGeometry(), full);
        // A race change while rolled up leaves it rolled up, the bar naming the new race.
        w->setRolledUp(true);
        w->NextRace();
        QVERIFY(w->isRolledUp());
        QCOMPARE(qobject_cast<QLabel*>(bar)->text(), QString::fromStdString(w->raceDay().races[1].title1));
    }

    // Resizing or maximising a rolled-up window brings the content back at the new size.
    void resizingOrMaximisingUnrolls()
    {
        auto w = open();
        w->setRolledUp(true);
        w->resize(w->width(), 500);
        QVERIFY(!w->isRolledUp());
        QVERIFY(showsContent(*w));
        QCOMPARE(w->height(), 500);

        w->setRolledUp(true);
        w->showMaximized();
        QTRY_VERIFY(w->isMaximized());
        QVERIFY(!w->isRolledUp());
        QVERIFY(showsContent(*w));
    }

    // An 18-runner race fits to 935 pixels and moves up to stay on a 1024-pixel screen; on a
    // 768-pixel screen the window is capped to the screen and the grid scrolls.
    void tallRaceStaysOnScreen()
    {
        box_->writeSampleDay(36);
        auto w = open();
        QTRY_COMPARE(w->currentRace(), 0);
        int tall = -1;
        for (int k = 0; k < w->raceDay().raceCount && tall < 0; ++k)
            if (w->raceDay().runnerRange(k)->count == 18)
                tall = k;
        QVERIFY(tall >= 0);

        w->setOuterGeometry(QRect(295, 162, 690, 700));
        w->ShowRace(tall);
        const int width = fittedWidth(*w);
        QCOMPARE(w->frameGeometry(), QRect(std::min(295, 1280 - width), 1024 - 935, width, 935));

        const QRect small = QGuiApplication::screens().at(1)->availableGeometry();
        QCOMPARE(small, QRect(1280, 0, 1024, 768));
        w->setOuterGeometry(QRect(1300, 100, 690, 700));
        w->ShowRace(tall);
        // Moved left as far as the screen's edge, and narrowed to the screen if still too wide.
        QCOMPARE(w->frameGeometry(), QRect(std::max(1280, std::min(1300, 2304 - width)), 0, std::min(width, 1024), 768));
        QTRY_VERIFY(w->raceGrid()->verticalScrollBar()->maximum() > 0);
    }

    // The stored frame is restored whole even when it reaches past the screen: it comes back
    // inside the available area, the width held to 503..1170.
    void storedFrameIsKeptOnScreen()
    {
        {
            const auto store = box_->openStore();
            store->setValue(u"frmMain/Width"_qs, u"2000"_qs);
            store->setValue(u"frmMain/Height"_qs, u"600"_qs);
            store->setValue(u"frmMain/Left"_qs, u"-300"_qs);
            store->setValue(u"frmMain/Top"_qs, u"900"_qs);
        }
        auto w = open();
        QCOMPARE(w->frameGeometry(), QRect(0, 1024 - 600, 1170, 600));
    }

    // Pop-up items show the keys of their commands; where a menu-bar item carries the same keys
    // the key still acts exactly once.
    void popupItemsShowTheirShortcuts()
    {
        const std::pair<const char16_t*, const char16_t*> items[] = {
            {u"popPrint", u"Ctrl+P"}, {u"popNyx", u"Ctrl+G"}, {u"popGaibuShisu", u"Ctrl+I"},
            {u"popFennec", u"Ctrl+K"}, {u"popHtml", u"Ctrl+H"}, {u"popOption", u"Ctrl+T"},
            {u"popKaime", u"Ctrl+W"}, {u"popHelp", u"F1"}, {u"MenuItem1", u"Ctrl+3"}, {u"MenuItem3", u"Ctrl+2"},
            {u"popURL1", u""}, {u"popVersion", u""},
        };
        box_->writeSampleDay(1);  // the bet window opens only on a race
        auto w = open();
        QTRY_COMPARE(w->currentRace(), 0);
        for (const auto& [name, keys] : items) {
            const QAction* item = w->command(QString::fromUtf16(name));
            QCOMPARE(item->shortcut(), QKeySequence(QString::fromUtf16(keys)));
            QVERIFY(item->isShortcutVisibleInContextMenu());  // the menus open at the pointer
        }
        activate(*w);
        QTest::keyClick(w.get(), Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(w->betWindow()->isVisible());
        activate(*w);
        QTest::keyClick(w.get(), Qt::Key_3, Qt::ControlModifier);
        QCOMPARE(prompter_->questions.size(), 1);  // the flat-rate command, exactly once
    }

    // Hints come after 250 ms, the next one after 250 ms as well, and stay 8000 ms: on the
    // buttons and on the grid's column headers, whose hints come from the model.
    void hintTimes()
    {
        box_->writeSampleDay(1);
        auto w = open();
        QTRY_COMPARE(w->currentRace(), 0);
        QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 250);
        QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_FallAsleepDelay), 0);
        activate(*w);

        auto* button = w->findChild<QWidget*>(u"ImgBtn2"_qs);
        QHelpEvent onButton(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(button, &onButton);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), u"レースの選択 (Ctrl+S)"_qs);
        QCOMPARE(button->toolTipDuration(), 8000);

        QHeaderView* header = w->raceGrid()->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(ColTotal) + 5, 5);
        QHelpEvent onHeader(QEvent::ToolTip, at, header->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(header->viewport(), &onHeader);
        QTRY_COMPARE(QToolTip::text(), u"合計ポイントでソート"_qs);
        QToolTip::hideText();
    }

    // The shortcuts of the hidden menu bar act on the window.
    void shortcutsReachCommands()
    {
        box_->writeSampleDay(3);
        auto w = open();
        QTRY_COMPARE(w->currentRace(), 0);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(w->currentRace(), 1);
        QTest::keyClick(w.get(), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(w->currentRace(), 0);
        QTest::keyClick(w.get(), Qt::Key_R, Qt::ControlModifier);
        QVERIFY(w->userOddsMode());
        QTest::keyClick(w.get(), Qt::Key_A, Qt::ControlModifier);
        QVERIFY(w->filterMode());
    }
};

MAROVEL_DESKTOP_TEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
