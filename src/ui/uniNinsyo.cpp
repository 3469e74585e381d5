/*
 * Asks for a provider, an ID and a password, stores them, and checks them by starting a
 * TfrmDownload that logs in and lists files. While the check runs, a timer shows its transfer
 * state every 200 ms, and the check reports back through listed. A refused or abandoned check
 * deletes its download window. A successful check hides this dialog and shows the download window
 * application-modal, and this dialog accepts when that window finishes. checking_ and open_ hold
 * the download window in each stage, and busy() is true while either is set.
 */
#include "ui/uniNinsyo.h"

#include "download/uniModHttp.h"
#include "ui/DownloadHost.h"
#include "ui/FitLabel.h"
#include "ui/Prompter.h"
#include "ui/WindowWorker.h"
#include "ui/uniDownload.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

namespace marovel::ui {

namespace {

// The two providers of the pay-per-file path, in the order of the stored index.
const QStringList providers = {QString::fromLatin1(kProviderBiglobe), QString::fromLatin1(kProviderNifty)};

// The ZYP subfolder of the data folder, passed as the default save folder when the account is
// read.
QString defaultSaveFolder(const DownloadHost& main) { return fromPath(main.folders().dataFolder / "ZYP"); }

}  // namespace

TfrmNinsyo::TfrmNinsyo(DownloadHost& host)
    : QDialog(host.hostWindow(), Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), main_(host)
{
    setObjectName(u"frmNinsyo"_qs);
    setWindowTitle(u"ユーザー認証"_qs);

    cmbProvider = new QComboBox(this);
    cmbProvider->setObjectName(u"cmbProvider"_qs);
    cmbProvider->addItems(providers);
    txtID = new QLineEdit(this);
    txtID->setObjectName(u"txtID"_qs);
    txtPass = new QLineEdit(this);
    txtPass->setObjectName(u"txtPass"_qs);
    txtPass->setEchoMode(QLineEdit::Password);
    lblMes = new QLabel(u"認証中です。しばらくお待ちください..."_qs, this);
    lblMes->setObjectName(u"lblMes"_qs);
    lblMes->hide();
    // What the check is doing: the bytes, the wait for a silent server, the attempt.
    lblWait = new TElideLabel(this);
    lblWait->setObjectName(u"lblWait"_qs);
    waitTimer_ = new QTimer(this);
    waitTimer_->setInterval(200);
    // Shows empty text when no check runs.
    connect(waitTimer_, &QTimer::timeout, this,
            [this] { lblWait->setText(checking_ ? transferStateText(checking_->transferState()) : QString()); });
    auto* note = new QLabel(
        u"セキュリティソフトをお使いの方でうまくダウンロードができない場合はセキュリティソフトを切って、再度お試しください。"_qs, this);
    note->setWordWrap(true);
    btnOK = new QPushButton(u"&OK"_qs, this);
    btnOK->setObjectName(u"btnOK"_qs);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(u"キャンセル(&C)"_qs, this);
    btnCancel->setObjectName(u"btnCancel"_qs);

    auto* form = new QFormLayout;
    form->addRow(u"プロバイダ："_qs, cmbProvider);
    form->addRow(u"ID："_qs, txtID);
    form->addRow(u"PASS："_qs, txtPass);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(lblMes);
    layout->addWidget(lblWait);
    layout->addWidget(note);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    // Opening: the stored account, its password deciphered.
    const auto store = AppSettings::openStore();
    QString passwordError;
    // The password may fail to decipher; the error comes back in passwordError while the other
    // fields still load.
    const auto stored = PayPerFileAccountSettings::read(*store, defaultSaveFolder(main_), &passwordError);
    // An index outside the provider list selects nothing, so 2 gives -1; the empty provider text
    // then keeps OK disabled.
    cmbProvider->setCurrentIndex(stored.provider >= 0 && stored.provider < providers.size() ? stored.provider : -1);
    txtID->setText(stored.userId);
    txtPass->setText(stored.password);
    if (!passwordError.isEmpty())
        main_.prompter().error(main_.hostWindow(), passwordError);

    connect(cmbProvider, &QComboBox::currentIndexChanged, this, &TfrmNinsyo::changed);
    connect(txtID, &QLineEdit::textChanged, this, &TfrmNinsyo::changed);
    connect(txtPass, &QLineEdit::textChanged, this, &TfrmNinsyo::changed);
    connect(btnOK, &QPushButton::clicked, this, &TfrmNinsyo::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmNinsyo::reject);
    // Sets the first OK state from the loaded fields.
    changed();
}

void TfrmNinsyo::changed()
{
    // OK needs all three fields to be non-empty.
    btnOK->setEnabled(!cmbProvider->currentText().isEmpty() && !txtID->text().isEmpty() && !txtPass->text().isEmpty());
}

TfrmNinsyo::~TfrmNinsyo()
{
    // Stops any child download windows before they are destroyed with this dialog.
    stopTransfers();
}

bool TfrmNinsyo::busy() const
{
    return checking_ || open_;
}

void TfrmNinsyo::btnOKClick()
{
    // A second click, or Return while OK is disabled, starts nothing as long as a check or
    // download window exists.
    if (busy() || !btnOK->isEnabled())
        return;
    lblMes->show();
    waitTimer_->start();
    btnOK->setEnabled(false);
    btnOK->setCursor(Qt::WaitCursor);

    {
        const auto store = AppSettings::openStore();
        PayPerFileAccountSettings account;
        account.provider = cmbProvider->currentIndex();
        account.userId = txtID->text();
        account.password = txtPass->text();
        // The login is stored before the check, so it is kept even when the check fails.
        account.writeLogin(*store);
    }

    // Created as a child of this dialog, so stopTransfers finds it with findChildren.
    auto* download = new TfrmDownload(main_, this);
    checking_ = download;
    // The lambda carries its own window, so listed can tell a stale check from the current one.
    connect(download, &TfrmDownload::listed, this, [this, download](bool ok) { listed(download, ok); });
    download->LogInAndList(cmbProvider->currentText(), txtID->text(), txtPass->text());
}

void TfrmNinsyo::checkEnded()
{
    checking_ = nullptr;
    btnOK->unsetCursor();
    lblMes->hide();
    waitTimer_->stop();
    lblWait->clear();
    changed();
}

void TfrmNinsyo::listed(TfrmDownload* download, bool ok)
{
    // A window that is no longer checking_, such as one that reject gave up, is only deleted; the
    // dialog resets only for the current check.
    if (download != checking_ || !ok) {
        // A check given up, or refused: its window goes once its worker has ended.
        download->deleteLater();
        if (download == checking_)
            checkEnded();
        return;
    }
    checking_ = nullptr;
    btnOK->unsetCursor();
    waitTimer_->stop();
    lblWait->clear();
    open_ = download;
    // This dialog is hidden but stays alive until the download window finishes, and then it
    // accepts.
    hide();
    emit downloadWindowOpened(download);
    connect(download, &QDialog::finished, this, [this] {
        open_ = nullptr;
        accept();
    });
    download->setWindowModality(Qt::ApplicationModal);
    download->show();
}

void TfrmNinsyo::bringForward()
{
    // The download window when one is open, otherwise this dialog.
    QWidget* front = open_ ? static_cast<QWidget*>(open_) : this;
    front->raise();
    front->activateWindow();
}

void TfrmNinsyo::stopTransfers()
{
    for (TfrmDownload* d : findChildren<TfrmDownload*>())
        d->stopTransfers();
    if (open_)
        open_->close();
    // Clearing checking_ sends any later listed from that window down the stale path.
    checking_ = nullptr;
}

void TfrmNinsyo::reject()
{
    // キャンセル, Esc and closing during the check give it up and close the window too.
    if (checking_) {
        checking_->cancelTransfer();
        checkEnded();
    }
    // While the download window is open, reject leaves this hidden dialog alone; it closes when
    // that window finishes.
    if (!open_)
        QDialog::reject();
}

void TfrmNinsyo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres this frame over the host window's frame; the last term adds the offset between pos()
    // and the frame's top-left corner.
    move(main_.hostWindow()->frameGeometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2) +
         (pos() - frameGeometry().topLeft()));
}

}  // namespace marovel::ui
