#include "ui/uniDownload.h"

#include "app/uniMarovel.h"
#include "download/ChargeLog.h"
#include "ui/OffThread.h"
#include "ui/Prompter.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <thread>

namespace marovel::ui {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

const QString folderTitle = u"ZYPデータの保存先フォルダを指定してください"_qs;
const QString listReady = u"ダウンロードしたいファイルにチェックをしてOKボタンを押してください"_qs;
const QString listEmpty = u"現在ダウンロードできるファイルはありません"_qs;

enum Column { NameColumn, KindColumn, PriceColumn, PathColumn };

}  // namespace

TfrmDownload::TfrmDownload(TfrmMarovel& mainWindow, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), main_(mainWindow)
{
    setObjectName(u"frmDownload"_qs);
    setWindowTitle(u"ZYPデータのダウンロード"_qs);
    chooseFolder = [](QWidget* p, const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(p, title, start);
    };

    lblMember = new QLabel(this);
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
    lblDownFile = new QLabel(this);
    lblDownFile->setObjectName(u"lblDownFile"_qs);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(u"Gauge1"_qs);
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->hide();
    btnOK = new QPushButton(u"&OK"_qs, this);
    btnOK->setObjectName(u"btnOK"_qs);
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(u"キャンセル(&C)"_qs, this);
    btnCancel->setObjectName(u"btnCancel"_qs);

    auto* folder = new QHBoxLayout;
    folder->addWidget(new QLabel(u"保存先："_qs, this));
    folder->addWidget(txtDir, 1);
    folder->addWidget(btnDir);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblDownFile, 1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMember);
    layout->addLayout(folder);
    layout->addWidget(lblList);
    layout->addWidget(sListView1, 1);
    layout->addWidget(Gauge1);
    layout->addLayout(buttons);
    resize(520, 420);

    const auto store = AppSettings::openStore();
    txtDir->setText(PayPerFileAccountSettings::read(*store, fromPath(main_.folders().dataFolder / "ZYP")).dir);

    connect(btnDir, &QToolButton::clicked, this, &TfrmDownload::btnDirClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmDownload::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmDownload::reject);
    connect(sListView1, &QTreeWidget::itemChanged, this, &TfrmDownload::updateOK);
    connect(txtDir, &QLineEdit::textChanged, this, &TfrmDownload::updateOK);
}

TfrmDownload::~TfrmDownload()
{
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

bool TfrmDownload::LogInAndList(const QString& provider, const QString& user, const QString& password)
{
    const PayPerFileAccount account{provider.toStdString(), user.toStdString(), password.toStdString()};
    const std::string configAddress = main_.deployment().payPerFileConfig;
    const auto workFolder = main_.folders().dataFolder;
    const auto saveFolder = toPath(txtDir->text());
    const PayPerFileSettings settings = transferSettings();
    std::optional<Result<PayPerFileListing>> result;
    runOffUiThread([&] {
        result = PayPerFileLogInAndList(account, configAddress, workFolder, saveFolder, settings, pause);
    });
    if (!*result) {
        main_.prompter().error(this, qs(result->error().message));
        return false;
    }
    account_ = account;
    listing_ = std::move(**result);
    lblMember->setText(qs(listing_.memberText));
    fillList();
    return true;
}

void TfrmDownload::fillList()
{
    const QSignalBlocker quiet(sListView1);
    sListView1->clear();
    for (const CatalogueEntry& row : listing_.rows) {
        auto* item = new QTreeWidgetItem(sListView1, {qs(row.name), qs(row.kind), qs(row.price) + u"円"_qs, qs(row.address)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(NameColumn, row.checked ? Qt::Checked : Qt::Unchecked);
        item->setTextAlignment(PriceColumn, Qt::AlignRight | Qt::AlignVCenter);
    }
    lblList->setText(listing_.rows.empty() ? listEmpty : listReady);
    updateOK();
}

std::vector<CatalogueEntry> TfrmDownload::rowsWithTicks() const
{
    std::vector<CatalogueEntry> rows = listing_.rows;
    for (int i = 0; i < sListView1->topLevelItemCount() && i < static_cast<int>(rows.size()); ++i)
        rows[static_cast<std::size_t>(i)].checked = sListView1->topLevelItem(i)->checkState(NameColumn) == Qt::Checked;
    return rows;
}

void TfrmDownload::setTicked(int row, bool ticked)
{
    sListView1->topLevelItem(row)->setCheckState(NameColumn, ticked ? Qt::Checked : Qt::Unchecked);
}

void TfrmDownload::updateOK()
{
    if (busy_)
        return;
    const auto rows = rowsWithTicks();
    const bool anyTicked = std::any_of(rows.begin(), rows.end(), [](const CatalogueEntry& r) { return r.checked; });
    btnOK->setEnabled(anyTicked && !txtDir->text().isEmpty());
}

void TfrmDownload::btnDirClick()
{
    const QString current = txtDir->text();
    const QString chosen = chooseFolder(this, folderTitle, !current.isEmpty() && QDir(current).exists() ? current : QString());
    if (!chosen.isEmpty())
        txtDir->setText(chosen);
}

void TfrmDownload::btnOKClick()
{
    if (busy_)
        return;
    std::vector<CatalogueEntry> rows = rowsWithTicks();
    Prompter& prompter = main_.prompter();
    if (prompter.confirm(this, qs(PayPerFileConfirmation(PayPerFileTotal(rows))), Prompter::Buttons::YesNo) !=
        Prompter::Answer::Yes)
        return;
    const QString folder = txtDir->text();
    if (!QDir().mkpath(folder)) {
        prompter.error(this, u"フォルダを作成できません: "_qs + folder);
        return;
    }

    busy_ = true;
    btnOK->setEnabled(false);
    btnCancel->setEnabled(false);
    PurchaseCallbacks callbacks;
    callbacks.starting = [this](const CatalogueEntry& row) {
        const QString name = qs(row.name);
        onThreadOf(this, [this, name] {
            Gauge1->show();
            Gauge1->setValue(0);
            lblDownFile->setText(name + u"をダウンロード中..."_qs);
        });
    };
    callbacks.progress = [this](std::uint64_t got, std::uint64_t size) {
        if (size > 0) {
            const int percent = static_cast<int>(std::min<std::uint64_t>(100, (got * 100 + size / 2) / size));
            QMetaObject::invokeMethod(this, [this, percent] { Gauge1->setValue(percent); }, Qt::QueuedConnection);
        }
        return true;
    };
    callbacks.retryAgain = [this, &prompter](const CatalogueEntry&, const std::string& question) {
        const QString text = qs(question);
        return onThreadOf(this, [this, &prompter, text] {
            return prompter.confirm(this, text, Prompter::Buttons::YesNo) == Prompter::Answer::Yes;
        });
    };
    callbacks.pause = pause;

    const PayPerFileAccount account = account_;
    const std::string memberText = listing_.memberText;
    const auto saveFolder = toPath(folder);
    const auto chargeLog = main_.folders().dataFolder / kChargeLogName;
    const PayPerFileSettings settings = transferSettings();
    PurchaseOutcome outcome;
    runOffUiThread([&] {
        outcome = PayPerFilePurchase(rows, account, memberText, saveFolder, chargeLog, settings, callbacks);
    });
    QCoreApplication::sendPostedEvents(this);  // the last progress reports
    Gauge1->setValue(0);
    lblDownFile->clear();
    busy_ = false;

    // Bought files leave the list; the rows still ticked stay ticked.
    listing_.rows = std::move(rows);
    fillList();
    if (outcome.logError)
        prompter.error(this, qs(outcome.logError->message));
    if (outcome.error) {
        if (outcome.error->code != ErrorCode::Cancelled)
            prompter.error(this, qs(outcome.error->message));
        btnCancel->setEnabled(true);
        updateOK();
        return;
    }
    hide();
    if (outcome.lastFile && std::filesystem::exists(*outcome.lastFile))
        main_.ImportArchive(fromPath(*outcome.lastFile));
    accept();
}

void TfrmDownload::reject()
{
    if (!busy_)
        QDialog::reject();
}

void TfrmDownload::done(int result)
{
    if (!closed_) {
        closed_ = true;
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
    move(main_.frameGeometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2) +
         (pos() - frameGeometry().topLeft()));
}

}  // namespace marovel::ui
