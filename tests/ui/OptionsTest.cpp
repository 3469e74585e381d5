// The options window on the main window's settings: the provider rule, OK writing back every
// setting (the proxy, the race view and the endpoint included), Cancel changing nothing, the
// folder dialog and the Ctrl+T command. Screenshots of the pages go to <build>/screenshots.

#include "UiTestSupport.h"

#include "ui/uniOption.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace marovel;
using namespace marovel::test;
using marovel::ui::TfrmOption;

namespace {

template <typename T>
T* child(const QWidget& w, const char* name)
{
    auto* found = w.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

QString text(const QWidget& w, const char* name) { return child<QLineEdit>(w, name)->text(); }
void type(const QWidget& w, const char* name, const QString& value) { child<QLineEdit>(w, name)->setText(value); }

}  // namespace

class OptionsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Sandbox> box_;
    RecordingPrompter prompter_;
    int beeps_ = 0;

    std::unique_ptr<TfrmMarovel> open()
    {
        auto w = std::make_unique<TfrmMarovel>(box_->environment(prompter_, beeps_));
        w->show();
        if (!QTest::qWaitFor([&] { return w->hasStarted(); }))
            QTest::qFail("the window did not start", __FILE__, __LINE__);
        return w;
    }

private slots:
    void init() { box_ = std::make_unique<Sandbox>(); }

    // BitCash shows the four card fields with the stored groups and hides user ID and password;
    // OCN shows them disabled with their contents kept; the note moves with the provider.
    void providerRule()
    {
        auto w = open();
        auto& z = w->settings().zypNavi;
        z.provider = 5;
        z.course = 1;
        z.userName = u"taro"_qs;
        z.pass = u"secret"_qs;
        z.bitCash = u"あいうえ;かきくけ;さしすせ;たちつて"_qs;
        TfrmOption options(*w, TfrmOption::AccountPage);
        options.show();
        QVERIFY(QTest::qWaitForWindowExposed(&options));

        QCOMPARE(child<QComboBox>(options, "cmbProvider")->currentText(), u"BitCash"_qs);
        QCOMPARE(child<QComboBox>(options, "cmbCourse")->currentText(), u"Bコース"_qs);
        for (const char* name : {"bit1", "bit2", "bit3", "bit4", "lblBit1", "lblBit4"})
            QVERIFY2(child<QWidget>(options, name)->isVisible(), name);
        for (const char* name : {"txtUserName", "txtPassword", "lblID", "lblPass"})
            QVERIFY2(!child<QWidget>(options, name)->isVisible(), name);
        QCOMPARE(text(options, "bit3"), u"さしすせ"_qs);
        auto* note = child<QLabel>(options, "lblMes");
        QCOMPARE(note->text(), u"BitCashのひらがなIDを各行4文字ずつ計16文字ご入力ください。"_qs);
        QCOMPARE(note->y(), 315);

        child<QComboBox>(options, "cmbProvider")->setCurrentIndex(3);  // OCN
        for (const char* name : {"txtUserName", "txtPassword", "lblID", "lblPass"}) {
            QVERIFY2(child<QWidget>(options, name)->isVisible(), name);
            QVERIFY2(!child<QWidget>(options, name)->isEnabled(), name);
        }
        QVERIFY(!child<QWidget>(options, "bit1")->isVisible());
        QCOMPARE(note->y(), 260);
        QCOMPARE(note->text(), u"WebMoney、OCN の場合はユーザーID・パスワードの設定は必要ありません。"_qs);

        child<QComboBox>(options, "cmbProvider")->setCurrentIndex(0);  // BIGLOBE
        QVERIFY(child<QWidget>(options, "txtUserName")->isEnabled());
        QVERIFY(note->text().startsWith(u"上記で選択した月額コース"_qs));

        child<QComboBox>(options, "cmbProvider")->setCurrentIndex(3);
        child<QPushButton>(options, "spSkinButton1")->click();
        QCOMPARE(z.provider, 3);
        QCOMPARE(z.userName, u"taro"_qs);  // hidden or disabled fields are stored as they are
        QCOMPARE(z.pass, u"secret"_qs);
        QCOMPARE(z.bitCash, u"あいうえ;かきくけ;さしすせ;たちつて"_qs);

        const QString folder = testBuildFolder() + u"/screenshots"_qs;
        QDir().mkpath(folder);
        TfrmOption shots(*w);
        shots.show();
        auto* tabs = shots.findChild<QTabWidget*>();
        for (int page = 0; page < 3; ++page) {
            tabs->setCurrentIndex(page);
            QVERIFY(shots.grab().save(folder + u"/options-page%1.png"_qs.arg(page + 1)));
        }
    }

    // OK writes every control back: the proxy, the third run shown at once, the account with
    // four card fields always, the endpoint of the new provider and course, folder and newest-only.
    void okWritesEverything()
    {
        auto w = open();
        auto& s = w->settings();
        s.zypNavi.bitCash = u"a;b;c"_qs;  // three groups: the card fields open empty
        s.main.autoResize = false;
        TfrmOption options(*w);
        options.show();
        QCOMPARE(options.findChild<QTabWidget*>()->currentIndex(), 0);
        QVERIFY(child<QRadioButton>(options, "rad2sou")->isChecked());
        QVERIFY(child<QLineEdit>(options, "txtPass")->echoMode() == QLineEdit::Password);
        QCOMPARE(child<QComboBox>(options, "cmbProvider")->currentIndex(), -1);
        QCOMPARE(text(options, "bit1"), QString());

        type(options, "txtAdress", u"proxy.test"_qs);
        child<QSpinBox>(options, "txtPort")->setValue(8080);
        type(options, "txtID", u"pid"_qs);
        type(options, "txtPass", u"ppw"_qs);
        child<QRadioButton>(options, "rad3sou")->setChecked(true);
        child<QCheckBox>(options, "chkResize")->setChecked(true);
        child<QComboBox>(options, "cmbProvider")->setCurrentIndex(2);
        child<QComboBox>(options, "cmbCourse")->setCurrentIndex(1);
        type(options, "txtUserName", u"user"_qs);
        type(options, "txtPassword", u"pw"_qs);
        type(options, "dir", u"/tmp/zyp/"_qs);
        child<QCheckBox>(options, "chkSaisinOnly")->setChecked(false);
        child<QPushButton>(options, "spSkinButton1")->click();
        QCOMPARE(options.result(), int(QDialog::Accepted));

        QCOMPARE(w->proxy().address, std::string("proxy.test"));
        QCOMPARE(w->proxy().port, 8080);
        QCOMPARE(w->proxy().user, std::string("pid"));
        QCOMPARE(w->proxy().password, std::string("ppw"));
        QVERIFY(w->showThirdRun());
        QVERIFY(s.main.autoResize);
        QCOMPARE(s.zypNavi.provider, 2);
        QCOMPARE(s.zypNavi.course, 1);
        QCOMPARE(s.zypNavi.userName, u"user"_qs);
        QCOMPARE(s.zypNavi.pass, u"pw"_qs);
        QCOMPARE(s.zypNavi.bitCash, u";;;"_qs);
        QCOMPARE(s.zypNavi.dir, u"/tmp/zyp/"_qs);
        QVERIFY(!s.zypNavi.saisinOnly);
        QCOMPARE(w->selectedEndpoint().userIdField, std::string("usr_id"));
        QVERIFY(w->selectedEndpoint().loginPage.find("GRP_NO") != std::string::npos);
    }

    // Cancel after editing every page leaves the settings, the proxy and the endpoint unchanged.
    void cancelChangesNothing()
    {
        auto w = open();
        w->proxy().address = "old.test";
        const AppSettings before = w->settings();
        TfrmOption options(*w);
        options.show();
        type(options, "txtAdress", u"new.test"_qs);
        child<QRadioButton>(options, "rad3sou")->setChecked(true);
        child<QComboBox>(options, "cmbProvider")->setCurrentIndex(1);
        child<QComboBox>(options, "cmbCourse")->setCurrentIndex(0);
        type(options, "txtUserName", u"x"_qs);
        child<QPushButton>(options, "spSkinButton2")->click();
        QCOMPARE(options.result(), int(QDialog::Rejected));
        QCOMPARE(w->proxy().address, std::string("old.test"));
        QVERIFY(!w->showThirdRun());
        QCOMPARE(w->settings().zypNavi.provider, before.zypNavi.provider);
        QCOMPARE(w->settings().zypNavi.course, before.zypNavi.course);
        QCOMPARE(w->settings().zypNavi.userName, before.zypNavi.userName);
        QVERIFY(w->selectedEndpoint().loginPage.empty());
    }

    // A stored コルヴァン provider and course C show as extra items and survive OK untouched.
    void unofferedProviderAndCourseAreKept()
    {
        auto w = open();
        w->settings().zypNavi.provider = 6;
        w->settings().zypNavi.course = 2;
        TfrmOption options(*w, TfrmOption::AccountPage);
        QCOMPARE(child<QComboBox>(options, "cmbProvider")->currentText(), u"コルヴァン"_qs);
        QCOMPARE(child<QComboBox>(options, "cmbCourse")->currentText(), u"Cコース"_qs);
        options.btnOKClick();
        QCOMPARE(w->settings().zypNavi.provider, 6);
        QCOMPARE(w->settings().zypNavi.course, 2);
        QCOMPARE(w->selectedEndpoint().userIdField, std::string("uid"));
    }

    // The folder dialog starts at an existing folder and replaces the text; cancelling keeps it.
    void folderDialog()
    {
        auto w = open();
        w->settings().zypNavi.dir = box_->path();
        TfrmOption options(*w, TfrmOption::AccountPage);
        QString title, start;
        QString answer = u"/chosen/folder"_qs;
        options.chooseFolder = [&](QWidget*, const QString& t, const QString& s) {
            title = t;
            start = s;
            return answer;
        };
        options.btnDirClick();
        QCOMPARE(title, u"ZYPデータの保存先フォルダを指定してください"_qs);
        QCOMPARE(start, box_->path());
        QCOMPARE(text(options, "dir"), u"/chosen/folder"_qs);
        answer.clear();
        options.btnDirClick();
        QCOMPARE(start, QString());  // that folder does not exist
        QCOMPARE(text(options, "dir"), u"/chosen/folder"_qs);
    }

    // Ctrl+T opens the options window modally on its first page instead of the placeholder.
    void commandOpensWindow()
    {
        auto w = open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QString caption;
        int page = -1;
        QTimer::singleShot(0, w.get(), [&] {
            QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
            auto* dialog = qobject_cast<TfrmOption*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            caption = dialog->windowTitle();
            page = dialog->findChild<QTabWidget*>()->currentIndex();
            dialog->reject();
        });
        QTest::keyClick(w.get(), Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(caption, u"オプション"_qs);
        QCOMPARE(page, 0);
        QVERIFY(prompter_.informations.isEmpty());
    }
};

MAROVEL_DESKTOP_TEST_MAIN(OptionsTest)
#include "OptionsTest.moc"
