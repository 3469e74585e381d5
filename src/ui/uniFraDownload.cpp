/*
 * Lists the flat-rate files on offer, lets the member tick them, downloads the ticked ones on the
 * window's worker, and imports the first race card among the files fetched. Loading and
 * downloading both run as worker jobs. Each job works on copies of the client, options and
 * entries. Only its finish callback, run on the window, writes results back into the window's
 * members. During a download, reports reach the window as posted calls, and the transfer timer
 * polls the worker's state for the status bar. The worker is busy while a job runs, and that
 * blocks a second load, download or import. The stop button, Esc, closing, done and the destructor
 * all end a running job.
 */
#include "ui/uniFraDownload.h"

#include "download/Cipher.h"
#include "download/Endpoint.h"
#include "racedata/FileIo.h"
#include "ui/Artwork.h"
#include "ui/DownloadHost.h"
#include "ui/FitLabel.h"
#include "ui/Prompter.h"
#include "ui/WindowWorker.h"

#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace marovel::ui {

namespace {

// Catalogue names and worker reports arrive as std::string. fromStdString reads their bytes as
// UTF-8.
QString qs(const std::string& text) { return QString::fromStdString(text); }

// The order matches the header labels and the item columns that fillGrid sets. ColumnCount stays
// last, so it equals the number of columns, six.
enum Column { CheckColumn, NameColumn, KindColumn, FolderColumn, ResultColumn, AddressColumn, ColumnCount };

// These are the texts for lblSetsumei, one per stage of loading and downloading.
const QString searching = u" ダウンロード可能なファイルを検索中です。しばらくお待ちください。"_qs;
const QString nothingNew = u" 現在ダウンロード可能な最新データはありません(過去データを検索するにはオプションの変更が必要です)。"_qs;
const QString tickAndStart = u" 必要なファイルにチェックをして、ダウンロード開始ボタンを押してください。"_qs;
const QString downloadDone = u" ダウンロードが完了しました。「データを読み込む」ボタンを押してください。"_qs;
const QString downloadStopped = u" ダウンロードを中止しました。"_qs;
const QString downloading = u" ダウンロード中です。しばらくお待ちください。"_qs;
const QString pageInstead =
    u" サーバーが設定ファイルの代わりにWebページを返しました。時間をおいて再度お試しください。"_qs;

// The new-mark picture follows the name.
class PictureAfterText final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // The base call fills in the option first. Only then is the picture moved to the right, so the
    // new mark follows the name instead of preceding it.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationPosition = QStyleOptionViewItem::Right;
    }
};

// These are the picture names handed to svgPixmap for the result column. The return after the
// switch covers any value that is not among the cases.
const char* resultPicture(FetchResult r)
{
    switch (r) {
    case FetchResult::Fetched: return "result-fetched";
    case FetchResult::Failed: return "result-failed";
    case FetchResult::AlreadyThere: return "result-skipped";
    }
    return "";
}

}  // namespace

// The dialog's parent is the owner when one is given, else the host window. The worker is a child
// of this window.
TfraDownload::TfraDownload(DownloadHost& host, QWidget* owner, const QString& providerText, const QString& courseText)
    : QDialog(owner ? owner : host.hostWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                     Qt::MSWindowsFixedSizeDialogHint),
      host_(host), worker_(new WindowWorker(this))
{
    setObjectName(u"fraDownload"_qs);
    setWindowTitle(u"定額制データ(uq3)のダウンロード"_qs);

    lblSetsumei = new QLabel(searching, this);
    lblSetsumei->setObjectName(u"lblSetsumei"_qs);
    // The table starts with no rows. fillGrid creates one row per catalogue entry.
    grid1 = new QTableWidget(0, ColumnCount, this);
    grid1->setObjectName(u"grid1"_qs);
    grid1->setHorizontalHeaderLabels({QString(), u"ファイル名"_qs, u"データ種別"_qs, u"保存先"_qs, u"結果"_qs, QString()});
    grid1->verticalHeader()->hide();
    grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole-row multi-selection lets updateDownload show every ticked row as selected at once.
    grid1->setSelectionMode(QAbstractItemView::MultiSelection);
    grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid1->setColumnWidth(CheckColumn, 28);
    grid1->setColumnWidth(NameColumn, 190);
    grid1->setColumnWidth(KindColumn, 170);
    grid1->setColumnWidth(FolderColumn, 200);
    grid1->setColumnWidth(ResultColumn, 40);
    grid1->setColumnHidden(AddressColumn, true);  // the address is never seen
    grid1->setIconSize(QSize(30, 14));
    // The delegate serves only the name column, where fillGrid puts the new mark.
    grid1->setItemDelegateForColumn(NameColumn, new PictureAfterText(grid1));

    btnCheckAll = new QPushButton(u"すべてチェックする"_qs, this);
    btnCheckAll->setObjectName(u"btnCheckAll"_qs);
    btnUnCheckAll = new QPushButton(u"すべてチェックを外す"_qs, this);
    btnUnCheckAll->setObjectName(u"btnUnCheckAll"_qs);
    btnDownload = new QPushButton(u"ダウンロード開始"_qs, this);
    btnDownload->setObjectName(u"btnDownload"_qs);
    btnRead = new QPushButton(u"データを読み込む"_qs, this);
    btnRead->setObjectName(u"btnRead"_qs);
    btnStop = new QPushButton(u"中止"_qs, this);
    btnStop->setObjectName(u"btnStop"_qs);
    btnStop->setToolTip(u"実行中の通信を中止します（Esc）"_qs);
    // All buttons start disabled. fillGrid enables the tick buttons, updateDownload the download
    // button, downloadEnded the read button, and setWorking the stop button.
    for (QPushButton* b : {btnCheckAll, btnUnCheckAll, btnDownload, btnRead, btnStop})
        b->setEnabled(false);
    for (QPushButton* b : {btnCheckAll, btnUnCheckAll, btnDownload, btnRead, btnStop})
        b->setAutoDefault(false);  // Enter does not start or stop anything

    auto* status = new QStatusBar(this);
    sta1 = new QLabel(providerText, status);
    sta1->setObjectName(u"sta1"_qs);
    sta2 = new QLabel(courseText, status);
    sta2->setObjectName(u"sta2"_qs);
    // A fixed width: the gauges beside it stay where they are while its text changes.
    staTransfer = new TElideLabel(status);
    staTransfer->setObjectName(u"staTransfer"_qs);
    staTransfer->setFixedWidth(250);
    staTransfer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    bar1 = new QProgressBar(status);
    bar1->setObjectName(u"bar1"_qs);
    // bar1 shows the current file's percentage. bar2 counts finished files. Its 0..1 range keeps
    // it empty until btnDownloadClick sets the real count.
    bar1->setRange(0, 100);
    bar1->setValue(0);
    bar2 = new QProgressBar(status);
    bar2->setObjectName(u"bar2"_qs);
    bar2->setRange(0, 1);
    bar2->setValue(0);
    status->addWidget(sta1);
    status->addWidget(sta2);
    status->addWidget(staTransfer);
    status->addWidget(bar1, 1);
    status->addWidget(bar2, 1);
    status->setSizeGripEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCheckAll);
    buttons->addWidget(btnUnCheckAll);
    buttons->addStretch();
    buttons->addWidget(btnDownload);
    buttons->addWidget(btnRead);
    buttons->addWidget(btnStop);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSetsumei);
    layout->addWidget(grid1, 1);
    layout->addLayout(buttons);
    layout->addWidget(status);
    // The size is fixed, and the window opens at the owner's position when there is an owner.
    setFixedSize(700, 460);
    if (owner)
        move(owner->pos());

    connect(btnCheckAll, &QPushButton::clicked, this, &TfraDownload::btnCheckAllClick);
    connect(btnUnCheckAll, &QPushButton::clicked, this, &TfraDownload::btnUnCheckAllClick);
    connect(btnDownload, &QPushButton::clicked, this, &TfraDownload::btnDownloadClick);
    connect(btnRead, &QPushButton::clicked, this, &TfraDownload::btnReadClick);
    connect(btnStop, &QPushButton::clicked, this, &TfraDownload::btnStopClick);
    // While setWorking(true) is in effect, the timer refreshes the transfer text and bar1 every
    // 200 ms.
    transferTimer_ = new QTimer(this);
    transferTimer_->setInterval(200);
    connect(transferTimer_, &QTimer::timeout, this, &TfraDownload::showTransfer);
    // Only changes to a tick reach updateDownload. fillGrid builds its rows with signals blocked,
    // so creating them fires nothing.
    connect(grid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == CheckColumn)
            updateDownload();
    });

    // The server credentials of the selected endpoint serve every transfer of this window.
    const ServiceEndpoint& endpoint = host_.selectedEndpoint();
    // The credentials are decrypted with the built-in key once. Each job receives its own copy of
    // client_ with them already set.
    client_.setCredentials(DecryptSetting(endpoint.httpUser, SettingKey::BuiltIn),
                           DecryptSetting(endpoint.httpPassword, SettingKey::BuiltIn));
    TransferOptions options;
    options.extraCaFile = host_.deployment().caFile;
    client_.setOptions(options);
    // The overwrite, new-data and date switches are read once, here. Later changes in the store do
    // not reach an open window.
    const auto store = ZypNaviWindowSettings::openStore();
    const ZypNaviWindowSettings switches = ZypNaviWindowSettings::read(*store);
    overwrite_ = switches.overwrite;
    newData_ = switches.newData;
    dateSeigen_ = switches.dateSeigen;
}


TfraDownload::~TfraDownload()
{
    // The worker's job refers to this window: it ends before anything of the window goes.
    worker_->stop();
}

bool TfraDownload::busy() const
{
    return worker_->busy();
}

// Stopping clears the transfer text and bar1, so nothing from a finished job stays on screen.
void TfraDownload::setWorking(bool working)
{
    btnStop->setEnabled(working);
    if (working) {
        transferTimer_->start();
    } else {
        transferTimer_->stop();
        staTransfer->clear();
        bar1->setValue(0);
    }
}

void TfraDownload::showTransfer()
{
    const TransferState state = worker_->transferState();
    staTransfer->setText(transferStateText(state));
    // When no transfer runs, the bar shows zero instead of a stale percentage.
    bar1->setValue(state.running ? ProgressPercent(state.received, state.announced) : 0);
}

// A new load is ignored while a job runs. Otherwise it empties the grid and disables the buttons
// that act on rows.
void TfraDownload::LoadCatalogue()
{
    if (worker_->busy())
        return;
    grid1->setRowCount(0);
    for (QPushButton* b : {btnCheckAll, btnUnCheckAll, btnDownload})
        b->setEnabled(false);
    lblSetsumei->setText(searching);

    // The options come from the host's account settings, the window's date switch, and the current
    // year and month.
    const ZypNaviSettings& account = host_.settings().zypNavi;
    FlatRateOptions options;
    options.course = account.course;
    options.saisinOnly = account.saisinOnly;
    options.dateSeigen = dateSeigen_;
    options.dataFolder = utf8Name(toPath(account.dir));
    const QDate today = QDate::currentDate();
    options.today = YearMonth{today.year(), today.month()};
    const std::string address = flatRateConfigAddress(host_.deployment(), newData_);
    const auto workFile = host_.folders().dataFolder / kFlatRateConfigName;
    const std::string failure(flatRateConfigFailure(newData_));
    // The job works on copies; the window takes the result when it arrives.
    auto loaded = std::make_shared<std::optional<Result<FlatRateCatalogue>>>();
    setWorking(true);
    // The job captures only copies, never this. Only the finish callback touches the window.
    worker_->start(
        [loaded, client = client_, address, workFile, options, failure, progress = worker_->progress()] {
            *loaded = LoadFlatRateCatalogue(client, address, workFile, options, failure, progress);
        },
        [this, loaded] { catalogueArrived(std::move(**loaded)); });
}

// A cancellation closes the window without a message. Any other error is shown first. In both
// cases done runs before catalogueLoaded(false), so receivers find the window already finished.
void TfraDownload::catalogueArrived(Result<FlatRateCatalogue> loaded)
{
    setWorking(false);
    if (!loaded) {
        // Stopped by the member: nothing to tell, and nothing to show either.
        if (loaded.error().code != ErrorCode::Cancelled)
            host_.prompter().error(this, qs(loaded.error().message));
        done(QDialog::Rejected);
        emit catalogueLoaded(false);
        return;
    }
    catalogue_ = std::move(*loaded);
    fillGrid();
    emit catalogueLoaded(true);
}

void TfraDownload::fillGrid()
{
    // Blocking signals keeps each new check item from firing itemChanged and running
    // updateDownload once per row.
    const QSignalBlocker quiet(grid1);
    grid1->setRowCount(static_cast<int>(catalogue_.entries.size()));
    // results_ gets one empty slot per entry, matching the rows that resultOf and setResult index.
    results_.assign(catalogue_.entries.size(), std::nullopt);
    const QPixmap newMark = svgPixmap(u"mark-new"_qs, QSize(30, 14));
    for (int r = 0; r < grid1->rowCount(); ++r) {
        const CatalogueEntry& e = catalogue_.entries[static_cast<std::size_t>(r)];
        auto* check = new QTableWidgetItem;
        // The tick is checkable and selectable. The table's edit triggers are off, so no cell can
        // be edited.
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        check->setCheckState(Qt::Unchecked);
        check->setTextAlignment(Qt::AlignCenter);
        grid1->setItem(r, CheckColumn, check);
        auto* name = new QTableWidgetItem(qs(e.name));
        if (catalogue_.hasNewMark(e.name))
            name->setData(Qt::DecorationRole, newMark);
        grid1->setItem(r, NameColumn, name);
        grid1->setItem(r, KindColumn, new QTableWidgetItem(qs(e.kind)));
        grid1->setItem(r, FolderColumn, new QTableWidgetItem(qs(e.saveFolder)));
        auto* result = new QTableWidgetItem;
        result->setTextAlignment(Qt::AlignCenter);
        grid1->setItem(r, ResultColumn, result);
        grid1->setItem(r, AddressColumn, new QTableWidgetItem(qs(e.address)));
    }
    // With no entries the tick buttons stay disabled. When the server returned a page in place of
    // the configuration, that text follows on a second line.
    if (catalogue_.entries.empty()) {
        // The text stays; a page in place of the configuration (maintenance) is named after it.
        lblSetsumei->setText(catalogue_.pageInstead ? nothingNew + u"\n"_qs + pageInstead : nothingNew);
    } else {
        btnCheckAll->setEnabled(true);
        btnUnCheckAll->setEnabled(true);
        lblSetsumei->setText(tickAndStart);
    }
}

void TfraDownload::setTicked(int row, bool ticked)
{
    // Changing the check state fires itemChanged, which runs updateDownload, so this behaves like
    // a click on the tick.
    grid1->item(row, CheckColumn)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TfraDownload::updateDownload()
{
    bool any = false;
    const QSignalBlocker quiet(grid1);
    for (int r = 0; r < grid1->rowCount(); ++r) {
        const bool ticked = grid1->item(r, CheckColumn)->checkState() == Qt::Checked;
        any = any || ticked;
        // A ticked row is shown selected.
        for (int c = 0; c < ColumnCount; ++c)
            if (QTableWidgetItem* item = grid1->item(r, c))
                item->setSelected(ticked);
    }
    // While a job runs, the download button keeps its state.
    if (!busy())
        btnDownload->setEnabled(any);
}

// Each setTicked fires itemChanged, so updateDownload runs once per row.
void TfraDownload::btnCheckAllClick()
{
    if (catalogue_.entries.empty())
        return;
    for (int r = 0; r < grid1->rowCount(); ++r)
        setTicked(r, true);
}

void TfraDownload::btnUnCheckAllClick()
{
    if (catalogue_.entries.empty())
        return;
    for (int r = 0; r < grid1->rowCount(); ++r)
        setTicked(r, false);
}

// The row is unticked as soon as its result is known. After a run, only rows without a report stay
// ticked.
void TfraDownload::setResult(int row, FetchResult result, const QString& reason)
{
    results_[static_cast<std::size_t>(row)] = result;
    QTableWidgetItem* item = grid1->item(row, ResultColumn);
    item->setData(Qt::DecorationRole, svgPixmap(QString::fromLatin1(resultPicture(result)), QSize(16, 16)));
    item->setToolTip(reason);
    setTicked(row, false);
}

// results_ is resized to the current row count before the pictures and tooltips are cleared.
void TfraDownload::clearResults()
{
    results_.assign(static_cast<std::size_t>(grid1->rowCount()), std::nullopt);
    const QSignalBlocker quiet(grid1);
    for (int r = 0; r < grid1->rowCount(); ++r)
        if (QTableWidgetItem* item = grid1->item(r, ResultColumn)) {
            item->setData(Qt::DecorationRole, QVariant());
            item->setToolTip(QString());
        }
}

std::optional<FetchResult> TfraDownload::resultOf(int row) const
{
    // A row outside the table gives the same answer as a row without a result yet.
    return row >= 0 && row < static_cast<int>(results_.size()) ? results_[static_cast<std::size_t>(row)] : std::nullopt;
}

// A report posted while a box is open is appended and returns at once. The running loop then shows
// it in turn.
void TfraDownload::showMessage(const QString& text)
{
    // One box at a time: reports that arrive meanwhile wait their turn.
    messages_ << text;
    if (showingMessage_)
        return;
    showingMessage_ = true;
    // If the window is deleted while a box is open, the loop ends without touching any member.
    const QPointer<TfraDownload> alive(this);
    while (alive && !messages_.isEmpty())
        host_.prompter().error(this, messages_.takeFirst());
    if (alive)
        showingMessage_ = false;
}

void TfraDownload::btnDownloadClick()
{
    if (busy())
        return;
    lstSuccess_.clear();
    btnDownload->setEnabled(false);
    // The ticks are copied into each entry's checked flag, which is what the download job reads,
    // and counted for bar2.
    int ticked = 0;
    for (int r = 0; r < grid1->rowCount(); ++r) {
        const bool on = grid1->item(r, CheckColumn)->checkState() == Qt::Checked;
        catalogue_.entries[static_cast<std::size_t>(r)].checked = on;
        ticked += on ? 1 : 0;
    }
    // For example, three ticked files give a range of 0..3, filled one step per advanced report.
    // The max keeps the range at 0..1 when nothing is ticked.
    bar2->setRange(0, std::max(1, ticked));
    bar2->setValue(0);
    // A run starts clean: no result or text of an earlier run stays.
    clearResults();
    lblSetsumei->setText(downloading);

    // Every report travels to the window as a queued call; the job never waits for the window.
    WindowWorker* worker = worker_;
    FlatRateRunCallbacks callbacks;
    // Each file starts a new attempt on the worker. Moving the current cell with NoUpdate leaves
    // the selection, which mirrors the ticks, untouched.
    callbacks.starting = [this, worker](std::size_t row) {
        worker->beginAttempt(1);
        worker->post([this, row] { grid1->setCurrentCell(static_cast<int>(row), NameColumn, QItemSelectionModel::NoUpdate); });
    };
    callbacks.progress = worker_->progress();
    // The reason is converted to a QString before the post, so the queued call holds its own text.
    callbacks.finished = [this, worker](std::size_t row, FetchResult result, const std::string& reason) {
        worker->post([this, row, result, reason = qs(reason)] { setResult(static_cast<int>(row), result, reason); });
    };
    callbacks.folderMissing = [this, worker](const std::string& message) {
        worker->post([this, text = qs(message)] { showMessage(text); });
    };
    callbacks.advanced = [this, worker] { worker->post([this] { bar2->setValue(bar2->value() + 1); }); };

    struct Run {
        std::vector<CatalogueEntry> entries;
        std::vector<std::filesystem::path> fetched;
    };
    // The job works on its own copy of the entries. The finish callback hands the copy, with its
    // changes, back to the window.
    auto run = std::make_shared<Run>(Run{catalogue_.entries, {}});
    setWorking(true);
    worker_->start(
        [run, client = client_, overwrite = overwrite_, callbacks] {
            run->fetched = FlatRateDownload(run->entries, client, overwrite, callbacks);
        },
        [this, run] { downloadEnded(std::move(run->entries), std::move(run->fetched)); });
}

void TfraDownload::downloadEnded(std::vector<CatalogueEntry> entries, std::vector<std::filesystem::path> fetched)
{
    // The cancelled state is read before anything else, while it still describes this job.
    const bool stopped = worker_->cancelled();
    catalogue_.entries = std::move(entries);
    lstSuccess_ = std::move(fetched);
    setWorking(false);
    bar2->setValue(0);
    updateDownload();
    // Failures are counted from the results the posted reports recorded. For example, two failed
    // files add a count of 2 to the final text.
    const auto failed = std::count(results_.begin(), results_.end(), std::optional(FetchResult::Failed));
    QString text = stopped ? downloadStopped : downloadDone;
    if (failed > 0)
        text += u"（取得できなかったファイル：%1件）"_qs.arg(failed);
    lblSetsumei->setText(text);
    // Reading is enabled even when nothing was fetched. btnReadClick then reports that no race
    // card exists.
    btnRead->setEnabled(true);
    emit downloadFinished();
}

void TfraDownload::btnReadClick()
{
    if (busy())
        return;
    // The first race card among the fetched files is imported, and the window closes as accepted.
    if (const auto card = FirstRaceCard(lstSuccess_)) {
        host_.ImportArchive(fromPath(*card));
        done(QDialog::Accepted);
        return;
    }
    host_.prompter().information(this, QString::fromUtf8(kNoRaceCardMessage));
}

void TfraDownload::btnStopClick()
{
    if (busy())
        worker_->cancel();
}

// The first Esc stops a running transfer. Only when no job runs does the window close.
void TfraDownload::reject()
{
    // Esc stops a transfer first; pressed again it closes the window.
    if (busy()) {
        btnStopClick();
        return;
    }
    QDialog::reject();
}

void TfraDownload::closeEvent(QCloseEvent* event)
{
    // The job is stopped before the base class handles the close.
    worker_->stop();
    QDialog::closeEvent(event);
}

void TfraDownload::done(int result)
{
    // The job is stopped before the result is set, so no finish callback runs into a finished
    // window.
    worker_->stop();
    setWorking(false);
    QDialog::done(result);
    // done can run more than once, for example after a failed load and then a close. closed is
    // emitted only the first time.
    if (!closedOnce_) {
        closedOnce_ = true;
        emit closed();
    }
}

}  // namespace marovel::ui
