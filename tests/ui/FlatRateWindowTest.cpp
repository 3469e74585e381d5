// The flat-rate download window against the local data service: the catalogue of the course,
// ticking, two files with the first failing, a file already there with gOverwrite off, the read
// command importing the first race card, and a configuration that cannot be fetched.
// A screenshot of the window goes to <build>/screenshots.

#include "ServiceProcess.h"
#include "UiTestSupport.h"

#include "ui/uniFraDownload.h"

#include <QDir>
#include <QFile>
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
        if (!d->LoadCatalogue())
            return nullptr;
        d->show();
        return d;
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

        const QString folder = QString::fromUtf8(MAROVEL_BINARY_DIR) + u"/screenshots"_qs;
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
        d->btnDownloadClick();
        QCOMPARE(d->resultOf(0), std::optional(FetchResult::Failed));
        QCOMPARE(d->resultOf(1), std::optional(FetchResult::Fetched));
        QCOMPARE(highest, 2);
        QCOMPARE(bar2->maximum(), 2);
        QCOMPARE(bar2->value(), 0);
        QCOMPARE(child<QProgressBar>(*d, "bar1")->value(), 0);
        QCOMPARE(d->lstSuccess().size(), std::size_t(1));
        QVERIFY(!enabled(*d, "btnDownload"));  // both rows unticked
        QVERIFY(enabled(*d, "btnRead"));
        QCOMPARE(child<QLabel>(*d, "lblSetsumei")->text(), u" ダウンロードが完了しました。「データを読み込む」ボタンを押してください。"_qs);
        if (!cell(*d, 1, 1).startsWith(u"uq3_hb"_qs) && !cell(*d, 1, 1).startsWith(u"uq3_hz"_qs)) {
            d->btnReadClick();
            QCOMPARE(prompter_.informations.size(), 1);
            QVERIFY(d->isVisible());
        }
    }

    // With gOverwrite off a file already there is not fetched again: 既 and not in lstSuccess, so
    // a read finds no race card; with it on, the read imports the first race card fetched.
    void overwriteAndRead()
    {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, u"ZypNavi"_qs).setValue(u"frmZypNavi/gOverwrite"_qs, u"0"_qs);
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
        d->btnDownloadClick();
        QCOMPARE(d->resultOf(card), std::optional(FetchResult::AlreadyThere));
        QVERIFY(d->lstSuccess().empty());
        d->btnReadClick();
        QCOMPARE(prompter_.informations,
                 QStringList(u"ダウンロードしたデータに出走表+競走馬データがありません。\r\n読み込み可能なデータがないので処理を中止します"_qs));
        d.reset();

        QSettings(QSettings::NativeFormat, QSettings::UserScope, u"ZypNavi"_qs).setValue(u"frmZypNavi/gOverwrite"_qs, u"1"_qs);
        d = openWindow();
        QSignalSpy closed(d.get(), &TfraDownload::closed);
        d->btnCheckAllClick();
        d->btnDownloadClick();
        QCOMPARE(d->resultOf(card), std::optional(FetchResult::Fetched));
        d->btnReadClick();
        QCOMPARE(closed.size(), 1);
        QVERIFY(!d->isVisible());
        QTRY_COMPARE(w_->currentRace(), 0);
    }

    // A configuration that cannot be fetched: the message, and the window closes.
    void configurationNotFetched()
    {
        w_.reset();
        qunsetenv("MAROVEL_SERVICE_CONFIG");  // the built-in hosts never resolve
        startMain();
        TfraDownload d(*w_, nullptr, u"BIGLOBE"_qs, u"Aコース"_qs);
        QSignalSpy closed(&d, &TfraDownload::closed);
        QVERIFY(!d.LoadCatalogue());
        QCOMPARE(prompter_.errors, QStringList(u"設定ファイル2が取得できませんでした。処理を中止します。"_qs));
        QCOMPARE(closed.size(), 1);
    }
};

MAROVEL_DESKTOP_TEST_MAIN(FlatRateWindowTest)
#include "FlatRateWindowTest.moc"
