// The main window's download commands while a transfer runs, against the local data service:
// the flat-rate command again brings the running download window forward (it once destroyed the
// window under its transfer), and closing the main window stops the transfer at once (it once
// left a process waiting for ever).

#include "ServiceProcess.h"
#include "UiTestSupport.h"

#include "ui/EmbeddedBrowser.h"
#include "ui/uniFraDownload.h"
#include "ui/uniZypNavi.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace marovel;
using namespace marovel::test;
using marovel::ui::TfraDownload;
using marovel::ui::TfrmZypNavi;

class DownloadCommandsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ServiceProcess> service_;
    std::unique_ptr<Sandbox> box_;
    RecordingPrompter prompter_;
    int beeps_ = 0;
    std::unique_ptr<TfrmMarovel> w_;

    // Logs in through the navigation window and starts fetching the first file from a server
    // that answers nothing.
    QPointer<TfraDownload> startSilentDownload()
    {
        w_->command(u"MenuItem1"_qs)->trigger();
        TfrmZypNavi* navi = w_->naviWindow();
        if (!navi)
            return nullptr;
        if (navi->browser()) {
            QSignalSpy handled(navi, &TfrmZypNavi::pageHandled);
            if (!handled.wait(20000))
                return nullptr;
            navi->browser()->runJavaScript(u"document.forms[0].submit(); 1"_qs, {});
        } else {
            // Without an embedded browser the member logs in in their own and says so.
            child<QPushButton>(*navi, "btnLoggedIn")->click();
        }
        if (!QTest::qWaitFor([&] { return navi->downloadWindow() != nullptr; }, 20000))
            return nullptr;
        QPointer<TfraDownload> d = navi->downloadWindow();
        if (!QTest::qWaitFor([&] { return d && !d->busy(); }, 30000) || !d->isVisible())
            return nullptr;
        d->setTicked(0, true);
        service_->setFault("hang", 5);
        d->btnDownloadClick();
        return d->busy() ? d : nullptr;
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
        w_ = std::make_unique<TfrmMarovel>(box_->environment(prompter_, beeps_));
        auto& z = w_->settings().zypNavi;
        z.provider = 0;
        z.course = 0;
        z.userName = u"member"_qs;
        z.pass = u"member-pass"_qs;
        z.dir = box_->path(u"My ZypData/"_qs);
        w_->SelectServiceEndpoint();
        w_->show();
        QVERIFY(QTest::qWaitFor([&] { return w_->hasStarted(); }));
    }
    void cleanup()
    {
        w_.reset();
        service_->setFault("500", 0);
    }

    // Ctrl+3 during a download: the same windows stay, the transfer goes on and can be stopped.
    void flatRateCommandAgainKeepsTheRunningWindow()
    {
        QPointer<TfraDownload> d = startSilentDownload();
        QVERIFY(d);
        QPointer<TfrmZypNavi> navi = w_->naviWindow();
        w_->command(u"MenuItem1"_qs)->trigger();
        QTest::qWait(300);
        QVERIFY(navi && d);
        QCOMPARE(w_->naviWindow(), navi.data());
        QVERIFY(d->isVisible());
        QVERIFY(d->busy());
        QSignalSpy ended(d.data(), &TfraDownload::downloadFinished);
        d->btnStopClick();
        QVERIFY(ended.wait(10000));
        QCOMPARE(d->resultOf(0), std::nullopt);
    }

    // Closing the main window during a download stops the transfer and lets every window go
    // at once: nothing is left waiting.
    void closingTheMainWindowStopsTheTransfer()
    {
        QPointer<TfraDownload> d = startSilentDownload();
        QVERIFY(d);
        QPointer<TfrmZypNavi> navi = w_->naviWindow();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(w_->close());
        QVERIFY(!d || !d->busy());
        w_.reset();
        const qint64 took = clock.elapsed();
        qInfo("main window gone after %lld ms", static_cast<long long>(took));
        QVERIFY(!d && !navi);
        // A waiting worker would have held this for the server's 120 s.
        QVERIFY2(took < 5000, qPrintable(QString::number(took)));
    }
};

int main(int argc, char** argv)
{
    marovel::test::useDesktopScreens();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    DownloadCommandsTest tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "DownloadCommandsTest.moc"
