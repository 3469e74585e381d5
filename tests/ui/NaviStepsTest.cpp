// The navigation window's other steps against the local data service: a BitCash card not yet
// registered offers the registration page in the user's browser, the portal provider goes on to
// the portal page without opening the download window, the window comes back where the member
// left it, and without an embedded browser the member logs in in their own browser.

#include "ServiceProcess.h"
#include "UiTestSupport.h"

#include "ui/EmbeddedBrowser.h"
#include "ui/SettingsStore.h"
#include "ui/uniZypNavi.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace marovel;
using namespace marovel::test;
using marovel::ui::TfrmZypNavi;

class NaviStepsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ServiceProcess> service_;
    std::unique_ptr<Sandbox> box_;
    RecordingPrompter prompter_;
    int beeps_ = 0;
    QList<QUrl> opened_;
    std::unique_ptr<TfrmMarovel> w_;

    void startMain(int provider)
    {
        ShellEnvironment env = box_->environment(prompter_, beeps_);
        env.openUrl = [this](const QUrl& address) {
            opened_ << address;
            return true;
        };
        w_ = std::make_unique<TfrmMarovel>(env);
        auto& z = w_->settings().zypNavi;
        z.provider = provider;
        z.course = 0;
        z.userName = u"member"_qs;
        z.pass = u"member-pass"_qs;
        z.dir = box_->path(u"My ZypData/"_qs);
        w_->SelectServiceEndpoint();
        w_->show();
        QVERIFY(QTest::qWaitFor([&] { return w_->hasStarted(); }));
    }
    TfrmZypNavi* openOnLoginPage()
    {
        w_->OpenZypNavi();
        TfrmZypNavi* navi = w_->naviWindow();
        if (!navi)
            return nullptr;
        QSignalSpy handled(navi, &TfrmZypNavi::pageHandled);
        return handled.wait(20000) ? navi : nullptr;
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
        opened_.clear();
    }
    void cleanup() { w_.reset(); }

    // Four groups the service does not know: the registration question; Yes opens the
    // registration page in the user's browser and the download window stays closed.
    void bitCashNotRegisteredOffersRegistration()
    {
        MAROVEL_NEEDS_EMBEDDED_BROWSER();
        startMain(5);
        prompter_.answer = RecordingPrompter::Answer::Yes;
        TfrmZypNavi* navi = openOnLoginPage();
        QVERIFY(navi);
        QSignalSpy handled(navi, &TfrmZypNavi::pageHandled);
        navi->browser()->runJavaScript(
            u"for(var i=1;i<=4;i++)document.getElementsByName('CARD_NUMBER'+i)[0].value='ZZZZ';document.forms[0].submit();1"_qs, {});
        QTRY_COMPARE_WITH_TIMEOUT(prompter_.questions.size(), 1, 20000);
        QCOMPARE(prompter_.questions.front(),
                 u"このIDでまだ会員登録していない場合は、先に会員登録が必要になります。\r\n\r\n今すぐ登録ページを開きますか？"_qs);
        QCOMPARE(opened_.size(), 1);
        QVERIFY(opened_.front().toString().endsWith(u"/bitcash/regist.html"_qs));
        QCOMPARE(navi->downloadOpenings(), 0);
        QVERIFY(!navi->isDone());
    }

    // The portal provider: its member page leads on to the portal page, which opens nothing.
    void portalProviderGoesOnToThePortal()
    {
        MAROVEL_NEEDS_EMBEDDED_BROWSER();
        startMain(6);
        TfrmZypNavi* navi = openOnLoginPage();
        QVERIFY(navi);
        navi->browser()->runJavaScript(u"document.forms[0].submit(); 1"_qs, {});
        QTRY_VERIFY_WITH_TIMEOUT(navi->browser()->url().toString().endsWith(u"/zyp/Facade.php?pid=1400"_qs), 20000);
        QTest::qWait(500);
        QCOMPARE(navi->downloadOpenings(), 0);
        QVERIFY(navi->isVisible());
    }

    // Without the browser module the login page opens in the member's own browser, and the
    // button that says the login is done opens the download window once, which loads the
    // catalogue from the service. The module is found again afterwards.
    void ownBrowserWhenNoneIsEmbedded()
    {
        startMain(0);
        ui::setBrowserModuleFolder(box_->path(u"program"_qs));
        w_->OpenZypNavi();
        ui::setBrowserModuleFolder(browserModuleFolder());
        TfrmZypNavi* navi = w_->naviWindow();
        QVERIFY(navi && navi->isVisible());
        QVERIFY(!navi->browser());
        const QUrl login(QString::fromStdString(w_->selectedEndpoint().loginPage));
        QCOMPARE(opened_, QList<QUrl>{login});
        QCOMPARE(child<QLabel>(*navi, "lblSetsumei")->text(),
                 u" ブラウザでログインしてから、[ログインしました]ボタンを押してください。"_qs);
        QVERIFY(child<QLabel>(*navi, "lblOwnBrowser")->text().startsWith(u"ログインページをお使いのブラウザで開きました。"_qs));
        const QString folder = testBuildFolder() + u"/screenshots"_qs;
        QDir().mkpath(folder);
        navi->grab().save(folder + u"/navigation-own-browser.png"_qs);

        QTest::mouseClick(child<QPushButton>(*navi, "btnOpenLogin"), Qt::LeftButton);
        QCOMPARE(opened_, (QList<QUrl>{login, login}));
        QCOMPARE(navi->downloadOpenings(), 0);
        auto* loggedIn = child<QPushButton>(*navi, "btnLoggedIn");
        QCOMPARE(loggedIn->text(), u"ログインしました"_qs);
        QTest::mouseClick(loggedIn, Qt::LeftButton);
        QVERIFY(navi->isDone() && navi->downloadWindow());
        QCOMPARE(child<QLabel>(*navi, "sta1")->text(), u"BIGLOBE"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(child<QTableWidget>(*navi->downloadWindow(), "grid1")->rowCount() >= 2, 30000);
        QVERIFY(navi->downloadWindow()->isVisible());
        QVERIFY(!navi->isVisible());
        loggedIn->click();  // a late press
        QCOMPARE(navi->downloadOpenings(), 1);

        navi->downloadWindow()->close();
        QTRY_VERIFY(w_->naviWindow() == nullptr);
        w_->OpenZypNavi();
        QVERIFY(w_->naviWindow());
#ifdef MAROVEL_TEST_EMBEDDED_BROWSER
        QVERIFY(w_->naviWindow()->browser());  // the module is found again
#endif
    }

    // Closing stores the position; the next window opens there.
    void positionIsKept()
    {
        MAROVEL_NEEDS_EMBEDDED_BROWSER();
        startMain(0);
        TfrmZypNavi* navi = openOnLoginPage();
        QVERIFY(navi);
        navi->move(123, 145);
        const QPoint placed = navi->pos();
        navi->close();
        QTRY_VERIFY(w_->naviWindow() == nullptr);
        const auto store = openUserStore(u"ZypNavi"_qs);
        QCOMPARE(store->value(u"frmZypNavi/Left"_qs).toString(), QString::number(placed.x()));
        QCOMPARE(store->value(u"frmZypNavi/Top"_qs).toString(), QString::number(placed.y()));
        w_->OpenZypNavi();
        QVERIFY(w_->naviWindow());
        QCOMPARE(w_->naviWindow()->pos(), placed);
    }
};

int main(int argc, char** argv)
{
    marovel::test::useDesktopScreens();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    NaviStepsTest tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "NaviStepsTest.moc"
