#include "ui/uniFraDownload.h"

#include "app/AppFolders.h"
#include "app/uniMarovel.h"
#include "download/Cipher.h"
#include "download/Endpoint.h"
#include "ui/Artwork.h"
#include "ui/OffThread.h"
#include "ui/Prompter.h"

#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace marovel::ui {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

enum Column { CheckColumn, NameColumn, KindColumn, FolderColumn, ResultColumn, AddressColumn, ColumnCount };

const QString searching = u" ダウンロード可能なファイルを検索中です。しばらくお待ちください。"_qs;
const QString nothingNew = u" 現在ダウンロード可能な最新データはありません(過去データを検索するにはオプションの変更が必要です)。"_qs;
const QString tickAndStart = u" 必要なファイルにチェックをして、ダウンロード開始ボタンを押してください。"_qs;
const QString downloadDone = u" ダウンロードが完了しました。「データを読み込む」ボタンを押してください。"_qs;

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

TfraDownload::TfraDownload(TfrmMarovel& mainWindow, QWidget* owner, const QString& providerText,
                           const QString& courseText)
    : QDialog(owner ? owner : &mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                               Qt::MSWindowsFixedSizeDialogHint),
      main_(mainWindow)
{
    setObjectName(u"fraDownload"_qs);
    setWindowTitle(u"定額制データ(uq3)のダウンロード"_qs);

    lblSetsumei = new QLabel(searching, this);
    lblSetsumei->setObjectName(u"lblSetsumei"_qs);
    grid1 = new QTableWidget(0, ColumnCount, this);
    grid1->setObjectName(u"grid1"_qs);
    grid1->setHorizontalHeaderLabels({QString(), u"ファイル名"_qs, u"データ種別"_qs, u"保存先"_qs, u"結果"_qs, QString()});
    grid1->verticalHeader()->hide();
    grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid1->setSelectionMode(QAbstractItemView::MultiSelection);
    grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid1->setColumnWidth(CheckColumn, 28);
    grid1->setColumnWidth(NameColumn, 190);
    grid1->setColumnWidth(KindColumn, 170);
    grid1->setColumnWidth(FolderColumn, 200);
    grid1->setColumnWidth(ResultColumn, 40);
    grid1->setColumnHidden(AddressColumn, true);  // the address is never seen
    grid1->setIconSize(QSize(30, 14));

    btnCheckAll = new QPushButton(u"すべてチェックする"_qs, this);
    btnCheckAll->setObjectName(u"btnCheckAll"_qs);
    btnUnCheckAll = new QPushButton(u"すべてチェックを外す"_qs, this);
    btnUnCheckAll->setObjectName(u"btnUnCheckAll"_qs);
    btnDownload = new QPushButton(u"ダウンロード開始"_qs, this);
    btnDownload->setObjectName(u"btnDownload"_qs);
    btnRead = new QPushButton(u"データを読み込む"_qs, this);
    btnRead->setObjectName(u"btnRead"_qs);
    for (QPushButton* b : {btnCheckAll, btnUnCheckAll, btnDownload, btnRead})
        b->setEnabled(false);

    auto* status = new QStatusBar(this);
    sta1 = new QLabel(providerText, status);
    sta1->setObjectName(u"sta1"_qs);
    sta2 = new QLabel(courseText, status);
    sta2->setObjectName(u"sta2"_qs);
    bar1 = new QProgressBar(status);
    bar1->setObjectName(u"bar1"_qs);
    bar1->setRange(0, 100);
    bar1->setValue(0);
    bar2 = new QProgressBar(status);
    bar2->setObjectName(u"bar2"_qs);
    bar2->setRange(0, 1);
    bar2->setValue(0);
    status->addWidget(sta1);
    status->addWidget(sta2);
    status->addWidget(bar1, 1);
    status->addWidget(bar2, 1);
    status->setSizeGripEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCheckAll);
    buttons->addWidget(btnUnCheckAll);
    buttons->addStretch();
    buttons->addWidget(btnDownload);
    buttons->addWidget(btnRead);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSetsumei);
    layout->addWidget(grid1, 1);
    layout->addLayout(buttons);
    layout->addWidget(status);
    setFixedSize(700, 460);
    if (owner)
        move(owner->pos());

    connect(btnCheckAll, &QPushButton::clicked, this, &TfraDownload::btnCheckAllClick);
    connect(btnUnCheckAll, &QPushButton::clicked, this, &TfraDownload::btnUnCheckAllClick);
    connect(btnDownload, &QPushButton::clicked, this, &TfraDownload::btnDownloadClick);
    connect(btnRead, &QPushButton::clicked, this, &TfraDownload::btnReadClick);
    connect(grid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == CheckColumn)
            updateDownload();
    });

    // The server credentials of the selected endpoint serve every transfer of this window.
    const ServiceEndpoint& endpoint = main_.selectedEndpoint();
    client_.setCredentials(DecryptSetting(endpoint.httpUser, SettingKey::BuiltIn),
                           DecryptSetting(endpoint.httpPassword, SettingKey::BuiltIn));
    TransferOptions options;
    options.extraCaFile = main_.deployment().caFile;
    client_.setOptions(options);
    const auto store = ZypNaviWindowSettings::openStore();
    const ZypNaviWindowSettings switches = ZypNaviWindowSettings::read(*store);
    overwrite_ = switches.overwrite;
    newData_ = switches.newData;
    dateSeigen_ = switches.dateSeigen;
}

bool TfraDownload::LoadCatalogue()
{
    grid1->setRowCount(0);
    for (QPushButton* b : {btnCheckAll, btnUnCheckAll, btnDownload})
        b->setEnabled(false);
    lblSetsumei->setText(searching);
    lblSetsumei->repaint();

    const ZypNaviSettings& account = main_.settings().zypNavi;
    FlatRateOptions options;
    options.course = account.course;
    options.saisinOnly = account.saisinOnly;
    options.dateSeigen = dateSeigen_;
    options.dataFolder = toPath(account.dir).string();
    const QDate today = QDate::currentDate();
    options.today = YearMonth{today.year(), today.month()};
    const std::string address = flatRateConfigAddress(main_.deployment(), newData_);
    const auto workFile = main_.folders().dataFolder / kFlatRateConfigName;
    const std::string failure(flatRateConfigFailure(newData_));
    std::optional<Result<FlatRateCatalogue>> loaded;
    runOffUiThread([&] {
        loaded = LoadFlatRateCatalogue(client_, address, workFile, options, failure, [this](auto got, auto size) {
            const int percent = ProgressPercent(got, size);
            QMetaObject::invokeMethod(bar1, [this, percent] { bar1->setValue(percent); }, Qt::QueuedConnection);
            return true;
        });
    });
    QCoreApplication::sendPostedEvents(bar1);
    bar1->setValue(0);
    if (!*loaded) {
        main_.prompter().error(this, qs(loaded->error().message));
        done(QDialog::Rejected);
        return false;
    }
    catalogue_ = std::move(**loaded);
    fillGrid();
    return true;
}

void TfraDownload::fillGrid()
{
    const QSignalBlocker quiet(grid1);
    grid1->setRowCount(static_cast<int>(catalogue_.entries.size()));
    results_.assign(catalogue_.entries.size(), std::nullopt);
    const QPixmap newMark = svgPixmap(u"mark-new"_qs, QSize(30, 14));
    for (int r = 0; r < grid1->rowCount(); ++r) {
        const CatalogueEntry& e = catalogue_.entries[static_cast<std::size_t>(r)];
        auto* check = new QTableWidgetItem;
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
    if (catalogue_.entries.empty()) {
        lblSetsumei->setText(nothingNew);
    } else {
        btnCheckAll->setEnabled(true);
        btnUnCheckAll->setEnabled(true);
        lblSetsumei->setText(tickAndStart);
    }
}

void TfraDownload::setTicked(int row, bool ticked)
{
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
    if (!busy_)
        btnDownload->setEnabled(any);
}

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

void TfraDownload::setResult(int row, FetchResult result)
{
    results_[static_cast<std::size_t>(row)] = result;
    grid1->item(row, ResultColumn)->setData(Qt::DecorationRole, svgPixmap(QString::fromLatin1(resultPicture(result)), QSize(16, 16)));
    setTicked(row, false);
}

std::optional<FetchResult> TfraDownload::resultOf(int row) const
{
    return row >= 0 && row < static_cast<int>(results_.size()) ? results_[static_cast<std::size_t>(row)] : std::nullopt;
}

void TfraDownload::btnDownloadClick()
{
    if (busy_)
        return;
    busy_ = true;
    lstSuccess_.clear();
    btnDownload->setEnabled(false);
    int ticked = 0;
    for (int r = 0; r < grid1->rowCount(); ++r) {
        const bool on = grid1->item(r, CheckColumn)->checkState() == Qt::Checked;
        catalogue_.entries[static_cast<std::size_t>(r)].checked = on;
        ticked += on ? 1 : 0;
    }
    bar2->setRange(0, std::max(1, ticked));
    bar2->setValue(0);

    FlatRateRunCallbacks callbacks;
    callbacks.starting = [this](std::size_t row) {
        onThreadOf(this, [this, row] { grid1->setCurrentCell(static_cast<int>(row), NameColumn, QItemSelectionModel::NoUpdate); });
    };
    callbacks.progress = [this](std::uint64_t got, std::uint64_t size) {
        const int percent = ProgressPercent(got, size);
        QMetaObject::invokeMethod(bar1, [this, percent] { bar1->setValue(percent); }, Qt::QueuedConnection);
        return true;
    };
    callbacks.finished = [this](std::size_t row, FetchResult result) {
        onThreadOf(this, [this, row, result] { setResult(static_cast<int>(row), result); });
    };
    callbacks.folderMissing = [this](const std::string& message) {
        const QString text = qs(message);
        onThreadOf(this, [this, text] { main_.prompter().error(this, text); });
    };
    callbacks.advanced = [this] {
        onThreadOf(this, [this] { bar2->setValue(bar2->value() + 1); });
    };
    std::vector<CatalogueEntry> entries = catalogue_.entries;
    std::vector<std::filesystem::path> fetched;
    runOffUiThread([&] { fetched = FlatRateDownload(entries, client_, overwrite_, callbacks); });
    QCoreApplication::sendPostedEvents(bar1);
    catalogue_.entries = std::move(entries);
    lstSuccess_ = std::move(fetched);

    busy_ = false;
    bar1->setValue(0);
    bar2->setValue(0);
    updateDownload();
    lblSetsumei->setText(downloadDone);
    btnRead->setEnabled(true);
}

void TfraDownload::btnReadClick()
{
    if (const auto card = FirstRaceCard(lstSuccess_)) {
        main_.ImportArchive(fromPath(*card));
        done(QDialog::Accepted);
        return;
    }
    main_.prompter().information(this, QString::fromUtf8(kNoRaceCardMessage));
}

void TfraDownload::closeEvent(QCloseEvent* event)
{
    if (busy_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfraDownload::done(int result)
{
    if (busy_)
        return;
    QDialog::done(result);
    if (!closedOnce_) {
        closedOnce_ = true;
        emit closed();
    }
}

}  // namespace marovel::ui
