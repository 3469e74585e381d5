// The flat-rate download window against the local data service: the catalogue of the course,
// ticking, two files with the first failing, a file already there with gOverwrite off, the read
// command importing the first race card, a configuration that cannot be fetched, an empty
// catalogue, the new mark after the name, and stopping a transfer from a silent server.
// A screenshot of the window goes to <build>/screenshots.

#include "ServiceProcess.h"
#include "UiTestSupport.h"

#include "ui/SettingsStore.h"
#include "ui/uniFraDownload.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

using namespace marovel;
using namespace marovel::test;
using marovel::ui::TfraDownload;

namespace {

bool enabled(const QObject& w, const char* name) { return child<QPushButton>(w, name)->isEnabled(); }
QString cell(const TfraDownload& d, int row, int column) { return child<QTableWidget>(d, "grid1")->item(row, column)->text(); }

}  // namespace

class FlatRateWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ServiceProcess> service_;
    std::unique_ptr<Sandbox> box_;
    RecordingPrompter prompter_;
    int beeps_ = 0;
    std::unique_ptr<TfrmMarovel> w_;

    std::unique_ptr<TfraDownload> openWindow()
    {
        auto d = std::make_unique<TfraDownload>(*w_, nullptr, u"BIGLOBE"_qs, u"Aコース"_qs);
        d->show();
        QSignalSpy loaded(d.get(), &TfraDownload::catalogueLoaded);
        d->LoadCatalogue();
        if (!loaded.wait(30000) || !loaded.front().front().toBool())
            return nullptr;
        return d;
    }
    static bool download(TfraDownload& d)
    {
        QSignalSpy ended(&d, &TfraDownload::downloadFinished);
        d.btnDownloadClick();
        return ended.wait(60000);
    }
    void startMain()
    {
        w_ = std::make_unique<TfrmMarovel>(box_->environment(prompter_, beeps_));
        auto& z = w_->settings().zypNavi;
        z.provider = 0;
        z.course = 0;
        z.dir = box_->path(u"My ZypData/"_qs);
        w_->SelectServiceEndpoint();
        w_->show();
        QVERIFY(QTest::qWaitFor([&] { return w_->hasStarted(); }));
    }

private slots:
    void initTestCase()
    {
        service_ = std::make_unique<ServiceProcess>();
        QVERIFY2(service_->running(), "the local data service did not start");
    }
    void cleanupTestCase() { service_.reset(); }
    void init()
    {
        box_ = std::make_unique<Sandbox>();
        prompter_ = RecordingPrompter{};
        startMain();
    }
    void cleanup()
    {
        w_.reset();
        service_->setFault("500", 0);
    }

    // The course's files are listed unticked; check all then unticking by hand disables download.
    void catalogueAndTicking()
    {
        auto d = openWindow();
        QVERIFY(d);
        auto* grid = child<QTableWidget>(*d, "grid1");
        QVERIFY(grid->rowCount() >= 2);
        QVERIFY(cell(*d, 0, 1).startsWith(u"uq3_"_qs));
        QCOMPARE(child<QLabel>(*d, "lblSetsumei")->text(), u" 必要なファイルにチェックをして、ダウンロード開始ボタンを押してください。"_qs);
        QCOMPARE(child<QLabel>(*d, "sta1")->text(), u"BIGLOBE"_qs);
        QVERIFY(enabled(*d, "btnCheckAll") && enabled(*d, "btnUnCheckAll"));
        QVERIFY(!enabled(*d, "btnDownload") && !enabled(*d, "btnRead"));
        QVERIFY(!QFile::exists(QString::fromStdString((w_->folders().dataFolder / "settei.tmp").string())));

        d->btnCheckAllClick();
        QVERIFY(enabled(*d, "btnDownload"));
        QVERIFY(grid->item(0, 2)->isSelected());  // a ticked row is shown selected
        for (int r = 0; r < grid->rowCount(); ++r)
            d->setTicked(r, false);
        QVERIFY(!enabled(*d, "btnDownload"));
        QVERIFY(!grid->item(0, 2)->isSelected());

        const QString folder = testBuildFolder() + u"/screenshots"_qs;
        QDir().mkpath(folder);
        d->setTicked(0, true);
        QVERIFY(d->grab().save(folder + u"/flat-rate-download.png"_qs));
    }

    // Two ticked files with the first failing: a cross and a check mark, bar2 reaches its maximum
    // before both gauges return to 0; the read finds no race card among the files fetched.
    void firstOfTwoFails()
    {
        auto d = openWindow();
        QVERIFY(d);
        d->setTicked(0, true);
        d->setTicked(1, true);
        auto* bar2 = child<QProgressBar>(*d, "bar2");
        int highest = 0;
        connect(bar2, &QProgressBar::valueChanged, this, [&](int v) { highest = std::max(highest, v); });
        service_->setFault("500", 1);
        QVERIFY(download(*d));
        QCOMPARE(d->resultOf(0), std::optional(FetchResult::Failed));
        // The cross tells why; the label keeps its text and adds how many failed.
        QVERIFY(child<QTableWidget>(*d, "grid1")->item(0, 4)->toolTip().contains(u"500"_qs));
        QVERIFY(child<QTableWidget>(*d, "grid1")->item(1, 4)->toolTip().isEmpty());
        QCOMPARE(d->resultOf(1), std::optional(FetchResult::Fetched));
        QCOMPARE(highest, 2);
        QCOMPARE(bar2->maximum(), 2);
        QCOMPARE(bar2->value(), 0);
        QCOMPARE(child<QProgressBar>(*d, "bar1")->value(), 0);
        QCOMPARE(d->lstSuccess().size(), std::size_t(1));
        QVERIFY(!enabled(*d, "btnDownload"));  // both rows unticked
        QVERIFY(enabled(*d, "btnRead"));
        QCOMPARE(child<QLabel>(*d, "lblSetsumei")->text(),
                 u" ダウンロードが完了しました。「データを読み込む」ボタンを押してください。（取得できなかったファイル：1件）"_qs);
        if (!cell(*d, 1, 1).startsWith(u"uq3_hb"_qs) && !cell(*d, 1, 1).startsWith(u"uq3_hz"_qs)) {
            d->btnReadClick();
            QCOMPARE(prompter_.informations.size(), 1);
            QVERIFY(d->isVisible());
        }

        // The next run starts clean and counts only its own files: the earlier cross goes, and
        // a run without failure adds no count.
        d->setTicked(1, true);
        QSignalSpy ended(d.get(), &TfraDownload::downloadFinished);
        d->btnDownloadClick();
        QCOMPARE(child<QLabel>(*d, "lblSetsumei")->text(), u" ダウンロード中です。しばらくお待ちください。"_qs);
        QCOMPARE(d->resultOf(0), std::nullopt);
        QVERIFY(child<QTableWidget>(*d, "grid1")->item(0, 4)->data(Qt::DecorationRole).isNull());
        QVERIFY(ended.wait(60000));
        QCOMPARE(d->resultOf(0), std::nullopt);
        QCOMPARE(d->resultOf(1), std::optional(FetchResult::Fetched));
        QCOMPARE(child<QLabel>(*d, "lblSetsumei")->text(),
                 u" ダウンロードが完了しました。「データを読み込む」ボタンを押してください。"_qs);
    }

    // With gOverwrite off a file already there is not fetched again: 既 and not in lstSuccess, so
    // a read finds no race card; with it on, the read imports the first race card fetched.
    void overwriteAndRead()
    {
        openUserStore(u"ZypNavi"_qs)->setValue(u"frmZypNavi/gOverwrite"_qs, u"0"_qs);
        auto d = openWindow();
        QVERIFY(d);
        int card = -1;
        for (int r = 0; r < child<QTableWidget>(*d, "grid1")->rowCount() && card < 0; ++r)
            if (cell(*d, r, 1).startsWith(u"uq3_hb"_qs))
                card = r;
        QVERIFY(card >= 0);
        QDir().mkpath(cell(*d, card, 3));
        {
            QFile present(QDir(cell(*d, card, 3)).filePath(cell(*d, card, 1)));
            QVERIFY(present.open(QIODevice::WriteOnly));
        }
        d->setTicked(card, true);
        QVERIFY(download(*d));
        QCOMPARE(d->resultOf(card), std::optional(FetchResult::AlreadyThere));
        QVERIFY(d->lstSuccess().empty());
        d->btnReadClick();
        QCOMPARE(prompter_.informations,
                 QStringList(u"ダウンロードしたデータに出走表+競走馬データがありません。\r\n読み込み可能なデータがないので処理を中止します"_qs));
        d.reset();

        openUserStore(u"ZypNavi"_qs)->setValue(u"frmZypNavi/gOverwrite"_qs, u"1"_qs);
        d = openWindow();
        QSignalSpy closed(d.get(), &TfraDownload::closed);
        d->btnCheckAllClick();
        QVERIFY(download(*d));
        QCOMPARE(d->resultOf(card), std::optional(FetchResult::Fetched));
        QCOMPARE(child<QLabel>(*d, "lblSetsumei")->text(), u" ダウンロードが完了しました。「データを読み込む」ボタンを押してください。"_qs);
        d->btnReadClick();
        QCOMPARE(closed.size(), 1);
        QVERIFY(!d->isVisible());
        QTRY_COMPARE(w_->currentRace(), 0);
    }

    // A configuration that cannot be fetched: the message, and the window closes.
    void configurationNotFetched()
    {
        w_.reset();
        const QByteArray service = qgetenv("MAROVEL_SERVICE_CONFIG");
        qunsetenv("MAROVEL_SERVICE_CONFIG");  // the built-in hosts never resolve
        startMain();
        qputenv("MAROVEL_SERVICE_CONFIG", service);
        TfraDownload d(*w_, nullptr, u"BIGLOBE"_qs, u"Aコース"_qs);
        QSignalSpy closed(&d, &TfraDownload::closed);
        QSignalSpy loaded(&d, &TfraDownload::catalogueLoaded);
        d.LoadCatalogue();
        QVERIFY(loaded.wait(60000));
        QCOMPARE(loaded.front().front().toBool(), false);
        // The specified text first, the transfer's reason on the next line.
        QCOMPARE(prompter_.errors.size(), 1);
        const QString fixed = u"設定ファイル2が取得できませんでした。処理を中止します。\r\n"_qs;
        QVERIFY2(prompter_.errors.front().startsWith(fixed) && prompter_.errors.front().size() > fixed.size(),
                 qPrintable(prompter_.errors.front()));
        QCOMPARE(closed.size(), 1);
    }

    // While the configuration loads the window is on show with the searching label, and the
    // stop button is the only one enabled.
    void searchingLabelWhileLoading()
    {
        TfraDownload d(*w_, nullptr, u"BIGLOBE"_qs, u"Aコース"_qs);
        d.show();
        QSignalSpy loaded(&d, &TfraDownload::catalogueLoaded);
        d.LoadCatalogue();
        QVERIFY(d.isVisible());
        QCOMPARE(child<QLabel>(d, "lblSetsumei")->text(), u" ダウンロード可能なファイルを検索中です。しばらくお待ちください。"_qs);
        QVERIFY(enabled(d, "btnStop"));
        QVERIFY(!enabled(d, "btnCheckAll") && !enabled(d, "btnDownload"));
        QVERIFY(loaded.wait(30000));
        QVERIFY(!enabled(d, "btnStop"));
    }

    // A date limit that leaves no file: the label says so and every button stays disabled.
    void emptyCatalogue()
    {
        // The day's files are all of one date class, so one of the two limits leaves none.
        int emptyRuns = 0;
        for (const char* limit : {"1", "2"}) {
            openUserStore(u"ZypNavi"_qs)->setValue(u"frmZypNavi/gDateSeigen"_qs, QString::fromLatin1(limit));
            auto d = openWindow();
            QVERIFY(d);
            if (child<QTableWidget>(*d, "grid1")->rowCount() > 0)
                continue;
            ++emptyRuns;
            QCOMPARE(child<QLabel>(*d, "lblSetsumei")->text(),
                     u" 現在ダウンロード可能な最新データはありません(過去データを検索するにはオプションの変更が必要です)。"_qs);
            for (const char* button : {"btnCheckAll", "btnUnCheckAll", "btnDownload", "btnRead", "btnStop"})
                QVERIFY2(!enabled(*d, button), button);
            d->btnCheckAllClick();
            QVERIFY(!enabled(*d, "btnDownload"));
        }
        QCOMPARE(emptyRuns, 1);
    }

    // A maintenance page in place of the configuration: the empty-catalogue text stays and the
    // label adds that the server answered with a page.
    void pageInPlaceOfTheConfiguration()
    {
        service_->setFault("html", 1, 0, "config");
        auto d = openWindow();
        QVERIFY(d);
        QCOMPARE(child<QTableWidget>(*d, "grid1")->rowCount(), 0);
        QCOMPARE(
            child<QLabel>(*d, "lblSetsumei")->text(),
            u" 現在ダウンロード可能な最新データはありません(過去データを検索するにはオプションの変更が必要です)。\n"
            u" サーバーが設定ファイルの代わりにWebページを返しました。時間をおいて再度お試しください。"_qs);
        QVERIFY(!enabled(*d, "btnCheckAll"));
    }

    // The new mark is drawn after the file name, not before it.
    void newMarkFollowsTheName()
    {
        auto d = openWindow();
        QVERIFY(d);
        auto* grid = child<QTableWidget>(*d, "grid1");
        QVERIFY(!grid->item(0, 1)->data(Qt::DecorationRole).isNull());
        const QRect cell = grid->visualItemRect(grid->item(0, 1));
        const QImage shot = grid->viewport()->grab(cell).toImage();
        int firstRed = -1;
        for (int x = 0; x < shot.width() && firstRed < 0; ++x)
            for (int y = 0; y < shot.height(); ++y) {
                const QColor c = shot.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 90 && c.blue() < 90) {
                    firstRed = x;
                    break;
                }
            }
        QVERIFY2(firstRed >= 0, "no new mark painted");
        const int textWidth = QFontMetrics(grid->font()).horizontalAdvance(grid->item(0, 1)->text());
        QVERIFY2(firstRed >= textWidth, qPrintable(u"mark at %1, text %2 wide"_qs.arg(firstRed).arg(textWidth)));
    }

    // A server that sends nothing: the window says it waits for the server; 中止 ends the transfer
    // at once, the row keeps its tick and gets no result, and the window stays usable.
    void stopASilentTransfer()
    {
        auto d = openWindow();
        QVERIFY(d);
        d->setTicked(0, true);
        service_->setFault("hang", 1);
        QSignalSpy ended(d.get(), &TfraDownload::downloadFinished);
        d->btnDownloadClick();
        QVERIFY(d->busy());
        QVERIFY(enabled(*d, "btnStop"));
        QTRY_VERIFY_WITH_TIMEOUT(child<QLabel>(*d, "staTransfer")->text().startsWith(u"サーバーの応答を待っています"_qs), 10000);
        // The gauges keep their places whatever the transfer text says.
        auto* bar1 = child<QProgressBar>(*d, "bar1");
        auto* bar2 = child<QProgressBar>(*d, "bar2");
        const QList<QRect> gauges{bar1->geometry(), bar2->geometry()};
        for (const QString& text :
             {u"1 バイト受信"_qs, u"2回目を試しています：サーバーの応答を待っています（120秒）"_qs,
              u"123,456,789 / 123,456,789 バイト受信"_qs}) {
            child<QLabel>(*d, "staTransfer")->setText(text);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCOMPARE((QList<QRect>{bar1->geometry(), bar2->geometry()}), gauges);
            // The text has a place of its own, left of the gauges.
            QVERIFY(child<QLabel>(*d, "staTransfer")->geometry().right() < bar1->geometry().left());
        }
        QVERIFY(d->grab().save(screenshotPath(u"flat-rate-waiting"_qs)));
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(child<QPushButton>(*d, "btnStop"), Qt::LeftButton);
        QVERIFY(ended.wait(10000));
        qInfo("stopped after %lld ms", static_cast<long long>(clock.elapsed()));
        QCOMPARE(d->resultOf(0), std::nullopt);
        QCOMPARE(child<QLabel>(*d, "lblSetsumei")->text(), u" ダウンロードを中止しました。"_qs);
        QVERIFY(child<QLabel>(*d, "staTransfer")->text().isEmpty());
        QCOMPARE((QList<QRect>{bar1->geometry(), bar2->geometry()}), gauges);
        QVERIFY(!enabled(*d, "btnStop"));
        QVERIFY(enabled(*d, "btnDownload"));  // the row is still ticked
        QVERIFY(prompter_.errors.isEmpty());
        // No partial file is left in the save folder.
        const QDir folder(cell(*d, 0, 3));
        QVERIFY(folder.entryList(QDir::Files | QDir::Hidden).filter(u"part"_qs).isEmpty());
    }

    // Esc stops a transfer and leaves the window open; closing during a transfer ends the
    // transfer before the window goes.
    void escapeAndCloseStop()
    {
        auto d = openWindow();
        QVERIFY(d);
        d->setTicked(0, true);
        service_->setFault("hang", 2);
        QSignalSpy ended(d.get(), &TfraDownload::downloadFinished);
        d->btnDownloadClick();
        QTest::keyClick(d.get(), Qt::Key_Escape);
        QVERIFY(ended.wait(10000));
        QVERIFY(d->isVisible());

        QSignalSpy closed(d.get(), &TfraDownload::closed);
        d->btnDownloadClick();
        QVERIFY(d->busy());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(d->close());
        QVERIFY(!d->busy());
        QCOMPARE(closed.size(), 1);
        qInfo("closed after %lld ms", static_cast<long long>(clock.elapsed()));
        QTest::qWait(200);  // nothing of the stopped run arrives later
        QCOMPARE(ended.size(), 1);
    }
};

MAROVEL_DESKTOP_TEST_MAIN(FlatRateWindowTest)
#include "FlatRateWindowTest.moc"
