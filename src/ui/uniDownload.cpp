/*
 * The dialog in which a member picks files to buy. It logs in and fetches the catalogue, lists the
 * rows with tick boxes, and on OK confirms the total, makes the save folder and runs the purchase.
 * The log-in and the purchase both run as WindowWorker jobs, which reach the window only through
 * posted calls (fileStarting(), and askRetry() through ask()) and through the closing call
 * (listArrived() or purchaseArrived()). While a job runs, a 200 ms timer polls transferState()
 * into the byte text and the gauge. listing_.rows and the tree's top-level items are kept in the
 * same order, which rowsWithTicks() and fileStarting() rely on.
 */
#include "ui/uniDownload.h"

#include "download/ChargeLog.h"
#include "download/FlatRateTransfer.h"
#include "racedata/DataFolder.h"
#include "ui/DownloadHost.h"
#include "ui/FitLabel.h"
#include "ui/Prompter.h"
#include "ui/WindowWorker.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace marovel::ui {

namespace {

// Reads the std::string as UTF-8.
QString qs(const std::string& text) { return QString::fromStdString(text); }

const QString folderTitle = u"ZYPデータの保存先フォルダを指定してください"_qs;
const QString listReady = u"ダウンロードしたいファイルにチェックをしてOKボタンを押してください"_qs;
const QString listEmpty = u"現在ダウンロードできるファイルはありません"_qs;
const QString cancelText = u"キャンセル(&C)"_qs;
const QString stopText = u"中止(&C)"_qs;

// Column indexes of the tree; PathColumn holds the row's address.
enum Column { NameColumn, KindColumn, PriceColumn, PathColumn };

}  // namespace

TfrmDownload::TfrmDownload(DownloadHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), main_(host), worker_(new WindowWorker(this))
{
    setObjectName(u"frmDownload"_qs);
    setWindowTitle(u"ZYPデータのダウンロード"_qs);
    // A member, so another chooser can be put in its place; btnDirClick() always goes through it.
    chooseFolder = [](QWidget* p, const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(p, title, start);
    };

    lblMember = new TElideLabel(this);
    lblMember->setObjectName(u"lblMember"_qs);
    txtDir = new QLineEdit(this);
    txtDir->setObjectName(u"txtDir"_qs);
    btnDir = new QToolButton(this);
    btnDir->setObjectName(u"btnDir"_qs);
    btnDir->setText(u"..."_qs);
    btnDir->setToolTip(u"保存先のフォルダを指定"_qs);
    lblList = new QLabel(this);
    lblList->setObjectName(u"lblList"_qs);
    sListView1 = new QTreeWidget(this);
    sListView1->setObjectName(u"sListView1"_qs);
    sListView1->setRootIsDecorated(false);
    sListView1->setHeaderLabels({u"ファイル名"_qs, u"種別"_qs, u"価格(税込)"_qs, u"パス"_qs});
    sListView1->header()->setStretchLastSection(false);
    sListView1->setColumnWidth(NameColumn, 200);
    sListView1->setColumnWidth(KindColumn, 150);
    sListView1->setColumnWidth(PriceColumn, 90);
    sListView1->setColumnHidden(PathColumn, true);  // the server folder is never seen
    lblDownFile = new TElideLabel(this);
    lblDownFile->setObjectName(u"lblDownFile"_qs);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(u"Gauge1"_qs);
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    // Hidden until the first transfer, its place kept so that nothing moves when it shows.
    QSizePolicy gaugePolicy = Gauge1->sizePolicy();
    gaugePolicy.setRetainSizeWhenHidden(true);
    Gauge1->setSizePolicy(gaugePolicy);
    Gauge1->hide();
    lblTransfer = new TElideLabel(this);
    lblTransfer->setObjectName(u"lblTransfer"_qs);
    btnOK = new QPushButton(u"&OK"_qs, this);
    btnOK->setObjectName(u"btnOK"_qs);
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(stopText, this);
    btnCancel->setObjectName(u"btnCancel"_qs);
    // The button is as wide as its longer caption, so that neither it nor OK moves when it turns
    // from キャンセル to 中止.
    const int stopWidth = btnCancel->sizeHint().width();
    btnCancel->setText(cancelText);
    btnCancel->setFixedWidth(std::max(stopWidth, btnCancel->sizeHint().width()));
    btnOK->setFixedWidth(btnOK->sizeHint().width());

    auto* folder = new QHBoxLayout;
    folder->addWidget(new QLabel(u"保存先："_qs, this));
    folder->addWidget(txtDir, 1);
    folder->addWidget(btnDir);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMember);
    layout->addLayout(folder);
    layout->addWidget(lblList);
    layout->addWidget(sListView1, 1);
    layout->addWidget(lblDownFile);
    layout->addWidget(Gauge1);
    layout->addWidget(lblTransfer);
    layout->addLayout(buttons);
    // A window that spends money keeps every control in its place while it works: a fixed size,
    // and the texts that grow (file name, bytes, waiting time) are cut to their labels.
    setFixedSize(520, 420);

    const auto store = AppSettings::openStore();
    txtDir->setText(PayPerFileAccountSettings::read(*store, fromPath(main_.folders().dataFolder / "ZYP")).dir);

    connect(btnDir, &QToolButton::clicked, this, &TfrmDownload::btnDirClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmDownload::btnOKClick);
    // Cancel goes through reject(), which only cancels while a job runs.
    connect(btnCancel, &QPushButton::clicked, this, &TfrmDownload::reject);
    // Ticking a row or editing the folder re-evaluates whether OK is enabled.
    connect(sListView1, &QTreeWidget::itemChanged, this, &TfrmDownload::updateOK);
    connect(txtDir, &QLineEdit::textChanged, this, &TfrmDownload::updateOK);
    transferTimer_ = new QTimer(this);
    transferTimer_->setInterval(200);
    connect(transferTimer_, &QTimer::timeout, this, &TfrmDownload::showTransfer);
}

TfrmDownload::~TfrmDownload()
{
    // The worker's job refers to this window: it ends before anything of the window goes.
    worker_->stop();
    // Also after a failed log-in, when the window never opened.
    std::error_code ec;
    std::filesystem::remove(main_.folders().dataFolder / kPayPerFileConfigName, ec);
}

PayPerFileSettings TfrmDownload::transferSettings() const
{
    PayPerFileSettings settings;
    settings.proxy = main_.proxy();
    settings.options.extraCaFile = main_.deployment().caFile;
    return settings;
}

bool TfrmDownload::busy() const
{
    return worker_->busy();
}

TransferState TfrmDownload::transferState() const
{
    return worker_->transferState();
}

void TfrmDownload::cancelTransfer()
{
    worker_->cancel();
}

void TfrmDownload::stopTransfers()
{
    worker_->stop();
    setWorking(false);
}

void TfrmDownload::setWorking(bool working)
{
    if (working) {
        btnOK->setEnabled(false);
        btnCancel->setText(stopText);
        transferTimer_->start();
    } else {
        btnCancel->setText(cancelText);
        transferTimer_->stop();
        lblTransfer->clear();
        Gauge1->setValue(0);
    }
}

void TfrmDownload::showTransfer()
{
    const TransferState state = worker_->transferState();
    // The text is empty when no transfer is running.
    lblTransfer->setText(transferStateText(state));
    // Every attempt starts its gauge afresh; between attempts it stands at 0.
    if (!fetching_.isEmpty())
        Gauge1->setValue(state.running ? ProgressPercent(state.received, state.announced) : 0);
}

void TfrmDownload::LogInAndList(const QString& provider, const QString& user, const QString& password)
{
    // Everything the job needs is copied here by value, so no widget is read on the job's thread.
    const PayPerFileAccount account{provider.toStdString(), user.toStdString(), password.toStdString()};
    const std::string configAddress = main_.deployment().payPerFileConfig;
    const auto workFolder = main_.folders().dataFolder;
    const auto saveFolder = toPath(txtDir->text());
    const PayPerFileSettings settings = transferSettings();
    // The job writes the result here and the closing call reads it; the shared_ptr keeps it alive
    // across both threads.
    auto result = std::make_shared<std::optional<Result<PayPerFileListing>>>();
    WindowWorker* worker = worker_;
    // A pause function that has been set replaces the worker's cancellable wait.
    const PauseFunction wait = pause ? pause : PauseFunction([worker](auto ms) { worker->pause(ms); });
    // No wait begins once cancel() has been asked.
    const PauseFunction between = [worker, wait](std::chrono::milliseconds ms) {
        if (!worker->cancelled())
            wait(ms);
    };
    const AttemptReport attempting = [worker](int attempt) { worker->beginAttempt(attempt); };
    const bool started = worker_->start(
        [result, account, configAddress, workFolder, saveFolder, settings, between, attempting,
         progress = worker_->progress()] {
            *result = PayPerFileLogInAndList(account, configAddress, workFolder, saveFolder, settings, between,
                                             progress, attempting);
        },
        [this, result, account] { listArrived(std::move(**result), account); });
    // A worker still busy refuses the start, and listed(false) then tells the caller at once.
    if (!started)
        emit listed(false);
}

void TfrmDownload::listArrived(Result<PayPerFileListing> result, const PayPerFileAccount& account)
{
    if (!result) {
        // Stopped by the member: the login window is back already, nothing to tell.
        if (!worker_->cancelled())
            main_.prompter().error(isVisible() ? this : parentWidget(), qs(result.error().message));
        emit listed(false);
        return;
    }
    account_ = account;
    listing_ = std::move(*result);
    lblMember->setText(qs(listing_.memberText));
    fillList();
    emit listed(true);
}

void TfrmDownload::fillList()
{
    // Signals are blocked so that building the items does not run updateOK() for each check state;
    // it runs once at the end.
    const QSignalBlocker quiet(sListView1);
    sListView1->clear();
    for (const CatalogueEntry& row : listing_.rows) {
        // The price gets 円 appended: for example, a price of "500" is shown as "500円".
        auto* item = new QTreeWidgetItem(sListView1, {qs(row.name), qs(row.kind), qs(row.price) + u"円"_qs, qs(row.address)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(NameColumn, row.checked ? Qt::Checked : Qt::Unchecked);
        item->setTextAlignment(PriceColumn, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The kind is read whole, however long.
    sListView1->resizeColumnToContents(KindColumn);
    lblList->setText(listing_.rows.empty() ? listEmpty : listReady);
    updateOK();
}

std::vector<CatalogueEntry> TfrmDownload::rowsWithTicks() const
{
    std::vector<CatalogueEntry> rows = listing_.rows;
    // Bounded by both counts, and item i is taken to match row i.
    for (int i = 0; i < sListView1->topLevelItemCount() && i < static_cast<int>(rows.size()); ++i)
        rows[static_cast<std::size_t>(i)].checked = sListView1->topLevelItem(i)->checkState(NameColumn) == Qt::Checked;
    return rows;
}

void TfrmDownload::setTicked(int row, bool ticked)
{
    // row must be an index within the tree's top-level items.
    sListView1->topLevelItem(row)->setCheckState(NameColumn, ticked ? Qt::Checked : Qt::Unchecked);
}

void TfrmDownload::updateOK()
{
    // While a job runs, setWorking() has turned OK off, and it stays off.
    if (busy())
        return;
    const auto rows = rowsWithTicks();
    const bool anyTicked = std::any_of(rows.begin(), rows.end(), [](const CatalogueEntry& r) { return r.checked; });
    btnOK->setEnabled(anyTicked && !txtDir->text().isEmpty());
}

void TfrmDownload::btnDirClick()
{
    const QString current = txtDir->text();
    // The chooser starts in the current folder only if that folder exists. An empty choice, as
    // from a cancelled dialog, keeps the current text.
    const QString chosen = chooseFolder(this, folderTitle, !current.isEmpty() && QDir(current).exists() ? current : QString());
    if (!chosen.isEmpty())
        txtDir->setText(chosen);
}

void TfrmDownload::btnOKClick()
{
    if (busy())
        return;
    std::vector<CatalogueEntry> rows = rowsWithTicks();
    Prompter& prompter = main_.prompter();
    // The total of the ticked rows. On an error the message is shown and nothing is bought.
    const auto total = PayPerFileTotal(rows);
    if (!total) {
        prompter.error(this, qs(total.error().message));
        return;
    }
    if (prompter.confirm(this, qs(PayPerFileConfirmation(*total)), Prompter::Buttons::YesNo) != Prompter::Answer::Yes)
        return;
    const QString folder = txtDir->text();
    // The save folder is made before anything is paid for.
    if (const auto made = CreateSaveFolder(toPath(folder)); !made) {
        prompter.error(this, qs(made.error().message));
        return;
    }

    // The job reports by queued calls; it waits only for the retry question, which cancel answers.
    WindowWorker* worker = worker_;
    PurchaseCallbacks callbacks;
    // This callback runs on the job's thread; it posts the row's name so that fileStarting() runs
    // on the window's thread.
    callbacks.starting = [this, worker](const CatalogueEntry& row) {
        worker->post([this, name = qs(row.name)] { fileStarting(name); });
    };
    callbacks.attempting = [worker](int attempt) { worker->beginAttempt(attempt); };
    callbacks.progress = worker_->progress();
    // Blocks the job until the member answers on the window's thread, or until cancel() answers
    // no.
    callbacks.retryAgain = [this, worker](const CatalogueEntry&, const std::string& question) {
        return worker->ask([this, text = qs(question)] { return askRetry(text); });
    };
    const PauseFunction wait = pause ? pause : PauseFunction([worker](auto ms) { worker->pause(ms); });
    callbacks.pause = [worker, wait](std::chrono::milliseconds ms) {
        if (!worker->cancelled())
            wait(ms);
    };

    struct Run {
        std::vector<CatalogueEntry> rows;
        PurchaseOutcome outcome;
    };
    // The rows go into the job and come back through run, so purchaseArrived() gets them as the
    // purchase left them.
    auto run = std::make_shared<Run>(Run{std::move(rows), {}});
    const PayPerFileAccount account = account_;
    const std::string memberText = listing_.memberText;
    const auto saveFolder = toPath(folder);
    const auto dataFolder = main_.folders().dataFolder;
    const PayPerFileSettings settings = transferSettings();
    // An empty fetching_ keeps the first fileStarting() from removing a row.
    fetching_.clear();
    setWorking(true);
    // busy() was checked on entry, so this start() is not refused.
    worker_->start(
        [=] {
            // The data folder's lock for the whole purchase: a morning or a command-line purchase
            // running meanwhile makes this one wait, then fail before paying.
            auto lock = OpenDataFolder(dataFolder);
            // Failing to get the lock ends the job before PayPerFilePurchase runs, and the lock's
            // error becomes the outcome.
            if (!lock) {
                run->outcome.error = lock.error();
                return;
            }
            run->outcome = PayPerFilePurchase(run->rows, account, memberText, saveFolder, dataFolder / kChargeLogName,
                                              settings, callbacks);
        },
        [this, run] { purchaseArrived(std::move(run->rows), run->outcome); });
}

void TfrmDownload::fileStarting(const QString& name)
{
    // The run goes on to the next row only after the previous one was bought: its row leaves the list.
    if (!fetching_.isEmpty()) {
        // The row is matched by its name column, and the first match is removed from both the tree
        // and listing_.rows at the same index. For example, when "B" starts after "A", A's row
        // goes and "B" is recorded.
        for (int i = 0; i < sListView1->topLevelItemCount(); ++i)
            if (sListView1->topLevelItem(i)->text(NameColumn) == fetching_) {
                const QSignalBlocker quiet(sListView1);
                delete sListView1->takeTopLevelItem(i);
                auto& rows = listing_.rows;
                rows.erase(rows.begin() + i);
                break;
            }
    }
    fetching_ = name;
    Gauge1->show();
    Gauge1->setValue(0);
    lblDownFile->setText(name + u"をダウンロード中..."_qs);
}

bool TfrmDownload::askRetry(const QString& question)
{
    // The gauge and the waiting time of the failed file go before the question.
    transferTimer_->stop();
    Gauge1->setValue(0);
    lblTransfer->clear();
    // The window may be gone when the question returns. alive is null then, and the timer restarts
    // only for a window that is still alive and busy.
    const QPointer<TfrmDownload> alive(this);
    const bool again = main_.prompter().confirm(this, question, Prompter::Buttons::YesNo) == Prompter::Answer::Yes;
    if (alive && busy())
        transferTimer_->start();
    return again;
}

void TfrmDownload::purchaseArrived(std::vector<CatalogueEntry> rows, const PurchaseOutcome& outcome)
{
    // Read first, before anything else: whether the job was asked to end, by the member or by a
    // close.
    const bool stopped = worker_->cancelled();
    fetching_.clear();
    setWorking(false);
    lblDownFile->clear();

    // Bought files leave the list; the rows still ticked stay ticked.
    listing_.rows = std::move(rows);
    fillList();
    Prompter& prompter = main_.prompter();
    if (outcome.logError)
        prompter.error(this, qs(UnloggedPurchasesMessage(outcome)));
    // A failed or stopped purchase keeps the window open with the rows that remain. A Cancelled
    // error code or a stop by the member shows no message.
    if (outcome.error || stopped) {
        if (outcome.error && outcome.error->code != ErrorCode::Cancelled && !stopped)
            prompter.error(this, qs(outcome.error->message));
        updateOK();
        emit purchaseEnded();
        return;
    }
    // On success the window hides before the last file is imported, then closes with accept().
    hide();
    if (outcome.lastFile && std::filesystem::exists(*outcome.lastFile))
        main_.ImportArchive(fromPath(*outcome.lastFile));
    emit purchaseEnded();
    accept();
}

void TfrmDownload::reject()
{
    // While a job runs, Cancel and Escape only ask it to end; the window stays open until the
    // job's end is delivered.
    if (busy()) {
        cancelTransfer();
        return;
    }
    QDialog::reject();
}

void TfrmDownload::closeEvent(QCloseEvent* event)
{
    // Closing stops a purchase at once; what was bought stays bought and logged.
    stopTransfers();
    QDialog::closeEvent(event);
}

void TfrmDownload::done(int result)
{
    // done() can be reached more than once, through accept, reject or close; closed_ makes the
    // saving and the cleanup run only once.
    if (!closed_) {
        closed_ = true;
        stopTransfers();
        const auto store = AppSettings::openStore();
        PayPerFileAccountSettings folder;
        folder.dir = txtDir->text();
        folder.writeDir(*store);
        std::error_code ec;
        std::filesystem::remove(main_.folders().dataFolder / kPayPerFileConfigName, ec);
    }
    QDialog::done(result);
}

void TfrmDownload::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres this frame on the host window's frame. The last term adds back the offset between
    // pos() and the frame's top-left corner.
    move(main_.hostWindow()->frameGeometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2) +
         (pos() - frameGeometry().topLeft()));
}

}  // namespace marovel::ui
