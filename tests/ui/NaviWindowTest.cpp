// The navigation window against the local data service: the login page filled and not
// submitted, the member page reached by submitting it opening the download window exactly once,
// and the first-use question when no provider is set. A screenshot goes to <build>/screenshots.

#include "ServiceProcess.h"
#include "UiTestSupport.h"

#include "ui/EmbeddedBrowser.h"
#include "ui/uniFraDownload.h"
#include "ui/uniZypNavi.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace marovel;
using namespace marovel::test;
using marovel::ui::TfrmZypNavi;

namespace {

QVariant evaluate(ui::EmbeddedBrowser* view, const QString& script)
{
    QVariant result;
    bool done = false;
    view->runJavaScript(script, [&](const QVariant& v) {
        result = v;
        done = true;
    });
    return QTest::qWaitFor([&] { return done; }, 10000) ? result : QVariant();
}

}  // namespace

class NaviWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ServiceProcess> service_;
    std::unique_ptr<Sandbox> box_;
    RecordingPrompter prompter_;
    int beeps_ = 0;
    std::unique_ptr<TfrmMarovel> w_;

    void startMain(int provider, int course)
    {
        w_ = std::make_unique<TfrmMarovel>(box_->environment(prompter_, beeps_));
        auto& z = w_->settings().zypNavi;
        z.provider = provider;
        z.course = course;
        z.userName = u"member"_qs;
        z.pass = u"member-pass"_qs;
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
    }
    void cleanup() { w_.reset(); }

    // BIGLOBE: the stored ID and password are filled in and nothing is submitted; submitting the
    // form reaches the member page and opens the download window once, late events change nothing.
    void userIdProviderFillsAndOpensOnce()
    {
        MAROVEL_NEEDS_EMBEDDED_BROWSER();
        startMain(0, 0);
        w_->OpenZypNavi();
        TfrmZypNavi* navi = w_->naviWindow();
        QVERIFY(navi && navi->browser());
        QSignalSpy handled(navi, &TfrmZypNavi::pageHandled);
        QVERIFY(handled.wait(20000));
        QCOMPARE(navi->findChild<QLabel*>(u"lblSetsumei"_qs)->text(),
                 u" ユーザーIDとパスワードを入力し、[ログイン]ボタンを押してください。"_qs);
        QCOMPARE(evaluate(navi->browser(), u"document.getElementsByName('BiglobeId')[0].value"_qs).toString(), u"member"_qs);
        QCOMPARE(evaluate(navi->browser(), u"document.getElementsByName('BiglobePwd')[0].value"_qs).toString(), u"member-pass"_qs);
        QCOMPARE(navi->downloadOpenings(), 0);
        const QString folder = testBuildFolder() + u"/screenshots"_qs;
        QDir().mkpath(folder);
        navi->grab().save(folder + u"/navigation-login.png"_qs);

        evaluate(navi->browser(), u"document.forms[0].submit(); 1"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(navi->downloadWindow() != nullptr, 20000);
        QVERIFY(navi->isDone());
        QTRY_VERIFY_WITH_TIMEOUT(navi->downloadWindow()->isVisible(), 20000);
        QTest::qWait(1500);  // late events of the browser
        QCOMPARE(navi->downloadOpenings(), 1);
        QVERIFY(!navi->isVisible());
    }

    // @nifty: the member address (the login page itself) opens nothing; the success title after
    // submitting does.
    void niftyOpensByTitleOnly()
    {
        MAROVEL_NEEDS_EMBEDDED_BROWSER();
        startMain(1, 0);
        w_->OpenZypNavi();
        TfrmZypNavi* navi = w_->naviWindow();
        QSignalSpy handled(navi, &TfrmZypNavi::pageHandled);
        QVERIFY(handled.wait(20000));
        QCOMPARE(evaluate(navi->browser(), u"document.getElementsByName('CRSRED')[0].value"_qs).toString(), u"member"_qs);
        QTest::qWait(500);
        QCOMPARE(navi->downloadOpenings(), 0);
        evaluate(navi->browser(), u"document.forms[0].submit(); 1"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(navi->downloadOpenings(), 1, 20000);
    }

    // BitCash with three stored groups fills no card field; the result page saying the card is
    // valid opens the download window.
    void bitCashResultPage()
    {
        MAROVEL_NEEDS_EMBEDDED_BROWSER();
        startMain(5, 0);
        w_->settings().zypNavi.bitCash = u"ABCD;EFGH;IJKL"_qs;
        w_->OpenZypNavi();
        TfrmZypNavi* navi = w_->naviWindow();
        QSignalSpy handled(navi, &TfrmZypNavi::pageHandled);
        QVERIFY(handled.wait(20000));
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(evaluate(navi->browser(), u"document.getElementsByName('CARD_NUMBER%1')[0].value"_qs.arg(i)).toString(), QString());
        evaluate(navi->browser(), u"var c=['ABCD','EFGH','IJKL','MNOP'];for(var i=0;i<4;i++)"
                                  u"document.getElementsByName('CARD_NUMBER'+(i+1))[0].value=c[i];document.forms[0].submit();1"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(navi->downloadOpenings(), 1, 20000);
    }

    // A login page whose inputs sit in a frame: only the top document is filled, so the frame's
    // inputs stay empty.
    void framePageFillsTopOnly()
    {
        MAROVEL_NEEDS_EMBEDDED_BROWSER();
        startMain(2, 0);
        w_->OpenZypNavi();
        TfrmZypNavi* navi = w_->naviWindow();
        QSignalSpy handled(navi, &TfrmZypNavi::pageHandled);
        QVERIFY(handled.wait(20000));
        const QString frameField = u"(function(){var f=document.querySelector('iframe');var d=f&&f.contentDocument;"
                                   u"var e=d&&d.getElementsByName('usr_id')[0];return e?('['+e.value+']'):'';})()"_qs;
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(navi->browser(), frameField).toString(), u"[]"_qs, 10000);
        QTest::qWait(500);
        QCOMPARE(evaluate(navi->browser(), frameField).toString(), u"[]"_qs);
        QCOMPARE(navi->downloadOpenings(), 0);
    }

    // The desktop program starts without Qt WebEngine: only the browser module beside it links it.
    void programLinksNoBrowserEngine()
    {
        MAROVEL_NEEDS_EMBEDDED_BROWSER();
        QProcess readelf;
        readelf.start(u"readelf"_qs, {u"-d"_qs, appProgramPath()});
        QVERIFY(readelf.waitForFinished(20000));
        const QString needed = QString::fromUtf8(readelf.readAllStandardOutput());
        QVERIFY2(needed.contains(u"libQt6Widgets"_qs), qPrintable(needed));
        QVERIFY2(!needed.contains(u"WebEngine"_qs), qPrintable(needed));
    }

    // Provider not set: the question, no browser, no page; the window is gone afterwards.
    void providerNotSetAsksFirst()
    {
        startMain(-1, 0);
        w_->OpenZypNavi();
        QCOMPARE(prompter_.questions, QStringList(u"最初に定額制のプロバイダとコースの設定をしてください。\r\n\r\nいますぐ設定をはじめますか？"_qs));
        QTRY_VERIFY(w_->naviWindow() == nullptr);
    }
};

int main(int argc, char** argv)
{
    marovel::test::useDesktopScreens();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    NaviWindowTest tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "NaviWindowTest.moc"
