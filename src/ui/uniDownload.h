#pragma once

// TfrmDownload, the pay-per-file download window: the files on offer with their prices, the save
// folder, the total to confirm, and the purchase of the ticked files from the bottom row up by the
// window's worker. Cancel (中止 while files are fetched), Esc and closing stop a purchase at any
// moment. The last file bought is imported.

#include "download/PayPerFileSession.h"
#include "ui/WindowWorker.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTimer;
class QTreeWidget;

namespace marovel::ui {

class DownloadHost;
class WindowWorker;

class TfrmDownload : public QDialog {
    Q_OBJECT
public:
    TfrmDownload(DownloadHost& host, QWidget* parent);
    ~TfrmDownload() override;

    // Starts logging in at the provider and listing the files; listed tells the end, after the
    // message (shown over the parent) when it failed.
    void LogInAndList(const QString& provider, const QString& user, const QString& password);

    // The folder dialog (title, starting folder) → chosen folder, empty when cancelled.
    std::function<QString(QWidget*, const QString&, const QString&)> chooseFolder;
    // Waits between attempts (tests shorten it); empty: one second.
    PauseFunction pause;

    // Asks for the total and starts the purchase; purchaseEnded tells the end.
    void btnOKClick();
    void btnDirClick();
    // Ticks or unticks a row of the list, as a click would.
    void setTicked(int row, bool ticked);
    // A log-in or a purchase runs.
    bool busy() const;
    // What the running transfer has done so far.
    TransferState transferState() const;
    // Asks the running transfer to stop; the window stays.
    void cancelTransfer();
    // Stops the running transfer and waits for it.
    void stopTransfers();

    // Esc and キャンセル stop a purchase first and close the window otherwise.
    void reject() override;
    void done(int result) override;

signals:
    void listed(bool ok);
    void purchaseEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void listArrived(Result<PayPerFileListing> result, const PayPerFileAccount& account);
    void purchaseArrived(std::vector<CatalogueEntry> rows, const PurchaseOutcome& outcome);
    void fileStarting(const QString& name);
    bool askRetry(const QString& question);
    void fillList();
    void updateOK();
    void setWorking(bool working);
    void showTransfer();
    std::vector<CatalogueEntry> rowsWithTicks() const;
    PayPerFileSettings transferSettings() const;

    DownloadHost& main_;
    WindowWorker* worker_ = nullptr;
    QTimer* transferTimer_ = nullptr;
    QString fetching_;  // the file of the running attempt; bought once the next one starts
    bool closed_ = false;
    PayPerFileAccount account_;
    PayPerFileListing listing_;
    QLabel* lblMember = nullptr;
    QLineEdit* txtDir = nullptr;
    QToolButton* btnDir = nullptr;
    QLabel* lblList = nullptr;
    QTreeWidget* sListView1 = nullptr;
    QLabel* lblDownFile = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QLabel* lblTransfer = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

}  // namespace marovel::ui
