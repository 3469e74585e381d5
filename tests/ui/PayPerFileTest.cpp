// The pay-per-file path against the local data service: the main window's question, the login
// window (member, guest, refused), the list with prices and the total, the purchase from the
// bottom row up with retries and the charge log, the gauge and the list while files are bought,
// stopping a purchase from a silent server, and the import of the last file bought.
// Screenshots of the two windows go to <build>/screenshots.

#include "ServiceProcess.h"
#include "UiTestSupport.h"

#include "ui/SettingsStore.h"
#include "ui/WindowWorker.h"
#include "ui/uniDownload.h"
#include "ui/uniNinsyo.h"

#include "racedata/FolderLock.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <thread>

using namespace marovel;
using namespace marovel::test;
using marovel::ui::TfrmDownload;
using marovel::ui::TfrmNinsyo;

namespace {

QStringList rowNames(const TfrmDownload& d)
{
    QStringList names;
    auto* list = child<QTreeWidget>(d, "sListView1");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names << list->topLevelItem(i)->text(0);
    return names;
}

// OK, and the purchase's end.
bool purchase(TfrmDownload& d)
{
    QSignalSpy ended(&d, &TfrmDownload::purchaseEnded);
    d.btnOKClick();
    return ended.wait(60000);
}

}  // namespace

class PayPerFileTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ServiceProcess> service_;
    std::unique_ptr<Sandbox> box_;
    RecordingPrompter prompter_;
    int beeps_ = 0;
    std::unique_ptr<TfrmMarovel> w_;

    // The login window filled in; what runs once the download window is open is given as `inside`.
    void logIn(int provider, const QString& user, const QString& password,
               const std::function<void(TfrmDownload&)>& inside, bool* opened = nullptr)
    {
        TfrmNinsyo login(*w_);
        login.show();
        child<QComboBox>(login, "cmbProvider")->setCurrentIndex(provider);
        child<QLineEdit>(login, "txtID")->setText(user);
        child<QLineEdit>(login, "txtPass")->setText(password);
        QVERIFY(child<QPushButton>(login, "btnOK")->isEnabled());
        connect(&login, &TfrmNinsyo::downloadWindowOpened, this, [&](TfrmDownload* d) {
            if (opened)
                *opened = true;
            d->pause = [](std::chrono::milliseconds) {};
            QTimer::singleShot(0, d, [d, &inside] {
                inside(*d);
                if (d->isVisible())
                    d->reject();
            });
        });
        login.btnOKClick();
        QVERIFY(login.busy());
        QTRY_VERIFY_WITH_TIMEOUT(!login.busy(), 60000);
    }
    QString ticketFolder() const { return box_->path(u"zyp"_qs); }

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
        prompter_.answer = RecordingPrompter::Answer::Yes;
        w_ = std::make_unique<TfrmMarovel>(box_->environment(prompter_, beeps_));
        w_->show();
        QVERIFY(QTest::qWaitFor([&] { return w_->hasStarted(); }));
        // The save folder of the download window, as a previous run left it.
        openUserStore(u"Marovel"_qs)->setValue(u"Data/Dir"_qs, ticketFolder());
    }
    void cleanup() { w_.reset(); }

    // The OK button needs provider, ID and password; the account is stored at OK.
    void loginNeedsAllThreeAndStoresThem()
    {
        TfrmNinsyo login(*w_);
        auto* ok = child<QPushButton>(login, "btnOK");
        QVERIFY(!ok->isEnabled());
        child<QComboBox>(login, "cmbProvider")->setCurrentIndex(1);
        child<QLineEdit>(login, "txtID")->setText(u"someone"_qs);
        QVERIFY(!ok->isEnabled());
        child<QLineEdit>(login, "txtPass")->setText(u"wrong"_qs);
        QVERIFY(ok->isEnabled());
        login.show();
        login.btnOKClick();
        QVERIFY(child<QLabel>(login, "lblMes")->isVisibleTo(&login));
        QTRY_VERIFY_WITH_TIMEOUT(!login.busy(), 60000);
        QCOMPARE(prompter_.errors.size(), 1);
        QVERIFY(prompter_.errors.front().startsWith(u"認証できませんでした。ユーザーIDとパスワードをお確かめください。"_qs));
        QCOMPARE(prompter_.lastParent, &login);  // centred on the window on show
        QVERIFY(!child<QLabel>(login, "lblMes")->isVisibleTo(&login));
        QVERIFY(ok->isEnabled());
        QVERIFY(!QFile::exists(QString::fromStdString((w_->folders().dataFolder / "settei.txt").string())));

        TfrmNinsyo again(*w_);  // the stored account comes back, the password deciphered
        QCOMPARE(child<QComboBox>(again, "cmbProvider")->currentText(), u"@nifty"_qs);
        QCOMPARE(child<QLineEdit>(again, "txtID")->text(), u"someone"_qs);
        QCOMPARE(child<QLineEdit>(again, "txtPass")->text(), u"wrong"_qs);
        const QString stored = openUserStore(u"Marovel"_qs)->value(u"Data/Password"_qs).toString();
        QVERIFY(!stored.isEmpty() && stored != u"wrong"_qs);
    }

    // Members and guests of both providers get their membership text and the list with prices.
    void memberAndGuest_data()
    {
        QTest::addColumn<int>("provider");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("memberText");
        QTest::addColumn<QString>("firstPrice");
        QTest::newRow("BIGLOBE member") << 0 << u"member"_qs << u"member-pass"_qs
                                        << u"memberはBIGLOBEメンバーとして認証されています"_qs << u"84円"_qs;
        QTest::newRow("@nifty guest") << 1 << u"guest"_qs << u"guest-pass"_qs
                                      << u"guestは@niftyゲストとして認証されています"_qs << u"105円"_qs;
    }
    void memberAndGuest()
    {
        QFETCH(int, provider);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, memberText);
        QFETCH(QString, firstPrice);
        bool opened = false;
        QString shownMember, shownList, price;
        QStringList names;
        logIn(provider, user, password, [&](TfrmDownload& d) {
            shownMember = child<QLabel>(d, "lblMember")->text();
            shownList = child<QLabel>(d, "lblList")->text();
            names = rowNames(d);
            price = child<QTreeWidget>(d, "sListView1")->topLevelItem(0)->text(2);
            QVERIFY(!child<QPushButton>(d, "btnOK")->isEnabled());
            QCOMPARE(child<QLineEdit>(d, "txtDir")->text(), ticketFolder());
        }, &opened);
        QVERIFY(opened);
        QVERIFY2(prompter_.errors.isEmpty(), qPrintable(prompter_.errors.join(u'\n')));
        QCOMPARE(shownMember, memberText);
        QCOMPARE(shownList, u"ダウンロードしたいファイルにチェックをしてOKボタンを押してください"_qs);
        const QString day = QString::fromStdString(service_->day());
        QCOMPARE(names, (QStringList{u"hb"_qs + day + u".lzh"_qs, u"hz"_qs + day + u".lzh"_qs, u"j"_qs + day + u".lzh"_qs}));
        QCOMPARE(price, firstPrice);
        // The work file goes when the window closes.
        QVERIFY(!QFile::exists(QString::fromStdString((w_->folders().dataFolder / "settei.txt").string())));
    }

    // Ticked prices 105 and 158 are confirmed as 263; answering No buys nothing.
    void totalIsConfirmed()
    {
        prompter_.answer = RecordingPrompter::Answer::No;
        QStringList before;
        bool enabled = false;
        logIn(0, u"guest"_qs, u"guest-pass"_qs, [&](TfrmDownload& d) {
            d.setTicked(0, true);
            d.setTicked(1, true);
            enabled = child<QPushButton>(d, "btnOK")->isEnabled();
            before = rowNames(d);
            d.btnOKClick();
            QCOMPARE(rowNames(d), before);
        });
        QVERIFY(enabled);
        QCOMPARE(prompter_.questions, QStringList(u"チェックされたファイルの合計金額は263円(税込)になります。\r\n\r\nダウンロードしてもよろしいですか？"_qs));
        QVERIFY(!QDir(ticketFolder()).exists(before.value(0)));
    }

    // Three rows, the middle one failing four times: the bottom row is bought, logged and gone,
    // the message for the middle row is shown, the top row stays ticked and nothing is imported.
    void middleRowFailingStopsTheRun()
    {
        const QString day = QString::fromStdString(service_->day());
        QStringList left;
        bool topTicked = false;
        bool buttonsBack = false;
        logIn(0, u"member"_qs, u"member-pass"_qs, [&](TfrmDownload& d) {
            for (int i = 0; i < 3; ++i)
                d.setTicked(i, true);
            service_->setFault("500", 4, 1);
            QVERIFY(purchase(d));
            left = rowNames(d);
            topTicked = child<QTreeWidget>(d, "sListView1")->topLevelItem(0)->checkState(0) == Qt::Checked;
            buttonsBack = child<QPushButton>(d, "btnOK")->isEnabled() && child<QPushButton>(d, "btnCancel")->isEnabled();
            QVERIFY(d.isVisible());
        });
        service_->setFault("500", 0);
        const QString hz = u"hz"_qs + day + u".lzh"_qs;
        QCOMPARE(left, (QStringList{u"hb"_qs + day + u".lzh"_qs, hz}));
        QVERIFY(topTicked);
        QVERIFY(buttonsBack);
        QCOMPARE(prompter_.questions.size(), 2);
        // The specified texts come first, the transfer's reason after them.
        QVERIFY(prompter_.questions.at(1).startsWith(hz + u"がダウンロードできませんでした。\r\n\r\n再度ダウンロードを試みますか？\r\n\r\n"_qs));
        QVERIFY(prompter_.questions.at(1).contains(u"500"_qs));
        QCOMPARE(prompter_.errors.size(), 1);
        QVERIFY(prompter_.errors.front().startsWith(hz + u"がダウンロードできませんでした。\r\n\r\n間をあけて再度ダウンロードを試みてください。"_qs));
        QVERIFY(prompter_.errors.front().contains(u"500"_qs));
        QVERIFY(QFile::exists(ticketFolder() + u"/j"_qs + day + u".lzh"_qs));
        QVERIFY(!QFile::exists(ticketFolder() + u"/"_qs + hz));
        QFile log(QString::fromStdString((w_->folders().dataFolder / "kakin.log").string()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logText = log.readAll();
        QCOMPARE(logText.count("\r\n"), 1);
        QVERIFY2(logText.contains(("    j" + day.toStdString() + ".lzh    ").c_str()), logText.constData());
        QVERIFY(logText.contains("    member@BIGLOBE\r\n"));
        QCOMPARE(w_->currentRace(), -1);
    }

    // A full run fetches the ticked files, closes the window and imports the last file (the top row).
    void fullRunImportsTheLastFile()
    {
        const QString folder = testBuildFolder() + u"/screenshots"_qs;
        QDir().mkpath(folder);
        bool closed = false;
        logIn(0, u"member"_qs, u"member-pass"_qs, [&](TfrmDownload& d) {
            d.setTicked(0, true);
            d.setTicked(2, true);
            QVERIFY(d.grab().save(folder + u"/pay-per-file-download.png"_qs));
            QVERIFY(purchase(d));
            closed = !d.isVisible();
        });
        QVERIFY(closed);
        QVERIFY2(prompter_.errors.isEmpty(), qPrintable(prompter_.errors.join(u'\n')));
        QTRY_COMPARE(w_->currentRace(), 0);
        QVERIFY(w_->raceDay().races.size() > 0);

        TfrmNinsyo login(*w_);
        login.show();
        QVERIFY(login.grab().save(folder + u"/pay-per-file-login.png"_qs));
    }

    // The main window asks first; Abort opens nothing, Yes opens the login window.
    void commandAsksFirst()
    {
        prompter_.answer = RecordingPrompter::Answer::Abort;
        w_->command(u"MenuItem3"_qs)->trigger();
        QCOMPARE(prompter_.questions.size(), 1);
        QVERIFY(prompter_.questions.front().startsWith(u"【ご注意】\r\n"_qs));
        prompter_.answer = RecordingPrompter::Answer::Yes;
        w_->command(u"MenuItem3"_qs)->trigger();
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        QWidget* login = QApplication::activeModalWidget();
        QCOMPARE(login->windowTitle(), u"ユーザー認証"_qs);
        // The command again brings the open login forward instead of asking a second time.
        w_->command(u"MenuItem3"_qs)->trigger();
        QCOMPARE(prompter_.questions.size(), 2);
        QCOMPARE(w_->findChildren<TfrmNinsyo*>().size(), 1);
        login->close();
        QTRY_COMPARE(w_->findChildren<TfrmNinsyo*>().size(), 0);
    }

    // While three rows are bought with the middle one failing: the bottom row leaves the list as
    // soon as it is bought, and the gauge is back at 0 when the retry question comes.
    void gaugeAndListWhileBuying()
    {
        const QString day = QString::fromStdString(service_->day());
        QStringList atQuestion;
        int gaugeAtQuestion = -1;
        int gaugeHighest = 0;
        TfrmDownload* window = nullptr;
        QString transferAtQuestion = u"unset"_qs;
        prompter_.whenAsked = [&](const QString& question) {
            if (!window || !question.contains(u"再度ダウンロード"_qs))
                return;
            atQuestion = rowNames(*window);
            gaugeAtQuestion = child<QProgressBar>(*window, "Gauge1")->value();
            transferAtQuestion = child<QLabel>(*window, "lblTransfer")->text();
            prompter_.answer = RecordingPrompter::Answer::No;
        };
        logIn(0, u"member"_qs, u"member-pass"_qs, [&](TfrmDownload& d) {
            window = &d;
            connect(child<QProgressBar>(d, "Gauge1"), &QProgressBar::valueChanged, this,
                    [&](int v) { gaugeHighest = std::max(gaugeHighest, v); });
            for (int i = 0; i < 3; ++i)
                d.setTicked(i, true);
            service_->setFault("500", 3, 1);
            QVERIFY(purchase(d));
            QVERIFY(d.isVisible());
            QCOMPARE(child<QProgressBar>(d, "Gauge1")->value(), 0);
        });
        service_->setFault("500", 0);
        const QString j = u"j"_qs + day + u".lzh"_qs;
        QCOMPARE(atQuestion, (QStringList{u"hb"_qs + day + u".lzh"_qs, u"hz"_qs + day + u".lzh"_qs}));
        QCOMPARE(gaugeAtQuestion, 0);
        // No byte count or waiting time of the failed attempts stands beside the question.
        QCOMPARE(transferAtQuestion, QString());
        QVERIFY(prompter_.errors.isEmpty());  // No to the question ends the run quietly
        QVERIFY(QFile::exists(ticketFolder() + u"/"_qs + j));
    }

    // No control moves while files are bought: the window keeps its size and OK, キャンセル/中止 and
    // the gauge keep their places while the file name, the byte count and the waiting time grow.
    void nothingMovesWhileBuying()
    {
        QString shot;
        logIn(0, u"member"_qs, u"member-pass"_qs, [&](TfrmDownload& d) {
            auto* ok = child<QPushButton>(d, "btnOK");
            auto* cancel = child<QPushButton>(d, "btnCancel");
            auto* gauge = child<QProgressBar>(d, "Gauge1");
            auto* transfer = child<QLabel>(d, "lblTransfer");
            const auto places = [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                return QList<QRect>{d.geometry(), ok->geometry(), cancel->geometry(), gauge->geometry(),
                                    transfer->geometry()};
            };
            d.setTicked(2, true);
            const QList<QRect> before = places();
            service_->setFault("hang", 3);
            QSignalSpy ended(&d, &TfrmDownload::purchaseEnded);
            d.btnOKClick();
            QCOMPARE(cancel->text(), u"中止(&C)"_qs);
            QCOMPARE(places(), before);
            QTRY_VERIFY_WITH_TIMEOUT(transfer->text().startsWith(u"サーバーの応答を待っています"_qs), 10000);
            QVERIFY(!child<QLabel>(d, "lblDownFile")->text().isEmpty());
            QCOMPARE(places(), before);
            // The longest texts a run can show.
            transfer->setText(u"3回目を試しています：サーバーの応答を待っています（120秒）"_qs);
            child<QLabel>(d, "lblDownFile")->setText(QString(60, u'ｈ') + u".lzhをダウンロード中..."_qs);
            QCOMPARE(places(), before);
            shot = screenshotPath(u"pay-per-file-buying"_qs);
            QVERIFY(d.grab().save(shot));
            d.cancelTransfer();
            QVERIFY(ended.wait(10000));
            QCOMPARE(cancel->text(), u"キャンセル(&C)"_qs);
            QCOMPARE(places(), before);
        });
        service_->setFault("500", 0);
        qInfo("%s", qPrintable(shot));
    }

    // A save folder that cannot be made: the message says why, and nothing is bought.
    void uncreatableFolderGivesTheReason()
    {
        QFile plain(box_->path(u"plain-file"_qs));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        logIn(0, u"member"_qs, u"member-pass"_qs, [&](TfrmDownload& d) {
            child<QLineEdit>(d, "txtDir")->setText(box_->path(u"plain-file/zyp"_qs));
            d.setTicked(0, true);
            d.btnOKClick();
            QVERIFY(!d.busy());
        });
        QCOMPARE(prompter_.errors.size(), 1);
        QVERIFY2(prompter_.errors.front().startsWith(u"フォルダを作成できません: "_qs) &&
                     prompter_.errors.front().endsWith(u"（途中の名前がフォルダではありません）"_qs),
                 qPrintable(prompter_.errors.front()));
        QVERIFY(!QFile::exists(QString::fromStdString((w_->folders().dataFolder / "kakin.log").string())));
    }

    // The log-in window shows that it waits for a silent server, and one close closes it.
    void loginShowsTheWaitAndClosesAtOnce()
    {
        service_->setFault("hang", 1, 0, "config");
        TfrmNinsyo login(*w_);
        login.show();
        child<QComboBox>(login, "cmbProvider")->setCurrentIndex(0);
        child<QLineEdit>(login, "txtID")->setText(u"member"_qs);
        child<QLineEdit>(login, "txtPass")->setText(u"member-pass"_qs);
        login.btnOKClick();
        QTRY_VERIFY_WITH_TIMEOUT(child<QLabel>(login, "lblWait")->text().startsWith(u"サーバーの応答を待っています"_qs),
                                 10000);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(login.close());
        QVERIFY(!login.isVisible());
        QVERIFY(!login.busy());
        QTRY_VERIFY_WITH_TIMEOUT(login.findChildren<TfrmDownload*>().isEmpty(), 10000);
        qInfo("closed after %lld ms", static_cast<long long>(clock.elapsed()));
        QVERIFY(prompter_.errors.isEmpty());
        service_->setFault("500", 0);
    }

    // The transfer text names the attempt after the first, and says nothing between attempts.
    void transferTextNamesTheAttempt_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("attempt");
        QTest::addColumn<qulonglong>("received");
        QTest::addColumn<qulonglong>("announced");
        QTest::addColumn<int>("quietMs");
        QTest::addColumn<QString>("text");
        QTest::newRow("first, bytes") << true << 1 << 1200ull << 3000ull << 0 << u"1,200 / 3,000 バイト受信"_qs;
        QTest::newRow("second, silent") << true << 2 << 0ull << 0ull << 5200
                                        << u"2回目を試しています：サーバーの応答を待っています（5秒）"_qs;
        QTest::newRow("third, no size") << true << 3 << 10ull << 0ull << 0 << u"3回目を試しています：10 バイト受信"_qs;
        QTest::newRow("between attempts") << false << 2 << 0ull << 0ull << 9000 << QString();
    }
    void transferTextNamesTheAttempt()
    {
        QFETCH(bool, running);
        QFETCH(int, attempt);
        QFETCH(qulonglong, received);
        QFETCH(qulonglong, announced);
        QFETCH(int, quietMs);
        QFETCH(QString, text);
        ui::TransferState state;
        state.running = running;
        state.attempt = attempt;
        state.received = received;
        state.announced = announced;
        state.quiet = std::chrono::milliseconds(quietMs);
        QCOMPARE(ui::transferStateText(state), text);
    }

    // Each attempt starts the bytes and the waiting time afresh; a pause or a question between
    // attempts shows no transfer.
    void attemptsStartAfresh()
    {
        QObject window;
        auto* worker = new ui::WindowWorker(&window);
        std::atomic<int> step{0};
        // The job waits for the test's steps, ten seconds at most.
        const auto waitFor = [&](int s) {
            for (int i = 0; i < 2000 && step.load() < s; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
        const TransferProgress progress = worker->progress();
        QVERIFY(worker->start([&, progress] {
            worker->beginAttempt(1);
            progress(700, 1000);
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            step = 1;
            waitFor(2);
            worker->pause(std::chrono::milliseconds(60000)); // ended by the test's cancel
            worker->beginAttempt(2);
            step = 3;
            waitFor(4);
        }));
        QTRY_COMPARE(step.load(), 1);
        ui::TransferState first = worker->transferState();
        QVERIFY(first.running);
        QCOMPARE(first.attempt, 1);
        QCOMPARE(first.received, std::uint64_t(700));
        QVERIFY(first.quiet >= std::chrono::milliseconds(350));
        step = 2;
        QTRY_VERIFY(!worker->transferState().running); // pausing
        worker->cancel();
        QTRY_COMPARE(step.load(), 3);
        const ui::TransferState second = worker->transferState();
        QVERIFY(second.running);
        QCOMPARE(second.attempt, 2);
        QCOMPARE(second.received, std::uint64_t(0));
        QCOMPARE(second.announced, std::uint64_t(0));
        QVERIFY(second.quiet < first.quiet);
        step = 4;
        worker->stop();
    }

    // The kind column shows the whole kind text.
    void kindColumnShowsTheWholeKind()
    {
        logIn(0, u"member"_qs, u"member-pass"_qs, [&](TfrmDownload& d) {
            auto* list = child<QTreeWidget>(d, "sListView1");
            const QFontMetrics metrics(list->font());
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                const QString kind = list->topLevelItem(i)->text(1);
                QVERIFY(!kind.isEmpty());
                QVERIFY2(list->columnWidth(1) >= metrics.horizontalAdvance(kind), qPrintable(kind));
            }
        });
    }

    // A file server that sends nothing: the window says it waits, 中止 is enabled at once and
    // ends the purchase within moments; nothing is bought, logged or reported.
    void stopASilentPurchase()
    {
        QStringList before, after;
        QString stopCaption, cancelCaption;
        qint64 stoppedAfter = -1;
        QString waiting;
        logIn(0, u"member"_qs, u"member-pass"_qs, [&](TfrmDownload& d) {
            before = rowNames(d);
            d.setTicked(2, true);
            service_->setFault("hang", 3);
            QSignalSpy ended(&d, &TfrmDownload::purchaseEnded);
            d.btnOKClick();
            auto* cancel = child<QPushButton>(d, "btnCancel");
            QVERIFY(cancel->isEnabled());
            stopCaption = cancel->text();
            QTRY_VERIFY_WITH_TIMEOUT(!child<QLabel>(d, "lblTransfer")->text().isEmpty() &&
                                         child<QLabel>(d, "lblTransfer")->text().startsWith(u"サーバーの応答を待っています"_qs),
                                     10000);
            waiting = child<QLabel>(d, "lblTransfer")->text();
            QElapsedTimer clock;
            clock.start();
            QTest::mouseClick(cancel, Qt::LeftButton);
            QVERIFY(ended.wait(10000));
            stoppedAfter = clock.elapsed();
            QVERIFY(d.isVisible());
            cancelCaption = cancel->text();
            after = rowNames(d);
        });
        service_->setFault("500", 0);
        qInfo("stopped after %lld ms", static_cast<long long>(stoppedAfter));
        QCOMPARE(stopCaption, u"中止(&C)"_qs);
        QCOMPARE(cancelCaption, u"キャンセル(&C)"_qs);
        QVERIFY(waiting.startsWith(u"サーバーの応答を待っています"_qs));
        QCOMPARE(after, before);
        QVERIFY(prompter_.errors.isEmpty());
        QVERIFY(!QFile::exists(QString::fromStdString((w_->folders().dataFolder / "kakin.log").string())));
    }

    // A price past 32 bits is refused naming the file, before any question; another buyer holding
    // the data folder makes the purchase wait, then fail before anything is paid.
    void badPriceOrABusyDataFolderBuysNothing()
    {
        const QString day = QString::fromStdString(service_->day());
        service_->setPrices("hz=150,2100000000");
        logIn(0, u"member"_qs, u"member-pass"_qs, [&](TfrmDownload& d) {
            d.setTicked(1, true); // the Sunday card
            d.btnOKClick();
            QVERIFY(!d.busy());
        });
        service_->reset();
        QVERIFY(prompter_.questions.isEmpty());
        QCOMPARE(
            prompter_.errors,
            QStringList(u"hz"_qs + day +
                        u".lzhの価格「2205000000円」は0円から100000円までの整数ではないため、購入しませんでした。"_qs));

        prompter_.errors.clear();
        std::error_code ec;
        const FolderLock held = FolderLock::acquire(w_->folders().dataFolder, std::chrono::milliseconds(0), ec);
        QVERIFY(!ec);
        logIn(0, u"member"_qs, u"member-pass"_qs, [&](TfrmDownload& d) {
            d.setTicked(2, true);
            QVERIFY(purchase(d));
            QVERIFY(d.isVisible());
        });
        QCOMPARE(prompter_.errors.size(), 1);
        QVERIFY2(prompter_.errors.front().contains(u"は別の取り込みが使用中です。"_qs),
                 qPrintable(prompter_.errors.front()));
        QVERIFY(!QFile::exists(ticketFolder() + u"/j"_qs + day + u".lzh"_qs));
        QVERIFY(!QFile::exists(QString::fromStdString((w_->folders().dataFolder / "kakin.log").string())));
    }
};

MAROVEL_DESKTOP_TEST_MAIN(PayPerFileTest)
#include "PayPerFileTest.moc"
