#pragma once

// TfraDownload, the flat-rate download window: the catalogue of the member's course with check
// boxes, the files fetched by the window's worker with two gauges, and the read command that
// imports the first race card fetched. Every transfer can be stopped (中止, Esc, closing); the
// status bar shows the bytes so far or that the server is silent. Closing it asks its owner (the
// navigation window) to close.

#include "download/FlatRateRun.h"

#include <QDialog>

#include <filesystem>
#include <optional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

namespace marovel::ui {

class DownloadHost;
class WindowWorker;

class TfraDownload : public QDialog {
    Q_OBJECT
public:
    TfraDownload(DownloadHost& host, QWidget* owner, const QString& providerText, const QString& courseText);
    ~TfraDownload() override;

    // Starts fetching the configuration; catalogueLoaded tells the end. A configuration that
    // could not be fetched closes the window after its message.
    void LoadCatalogue();

    void setTicked(int row, bool ticked);
    void btnCheckAllClick();
    void btnUnCheckAllClick();
    // Starts fetching the ticked files; downloadFinished tells the end.
    void btnDownloadClick();
    void btnReadClick();
    // Stops the running transfer; the window stays open.
    void btnStopClick();
    // A transfer runs.
    bool busy() const;

    // Local paths fetched by this window, in fetch order.
    const std::vector<std::filesystem::path>& lstSuccess() const { return lstSuccess_; }
    // The result picture of a row, none before the row was handled.
    std::optional<FetchResult> resultOf(int row) const;

signals:
    void closed();
    void catalogueLoaded(bool ok);
    void downloadFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;
    void reject() override;

private:
    void catalogueArrived(Result<FlatRateCatalogue> loaded);
    void downloadEnded(std::vector<CatalogueEntry> entries, std::vector<std::filesystem::path> fetched);
    void fillGrid();
    void updateDownload();
    void setResult(int row, FetchResult result, const QString& reason);
    void clearResults();
    void showTransfer();
    void showMessage(const QString& text);
    void setWorking(bool working);

    DownloadHost& host_;
    WindowWorker* worker_ = nullptr;
    FlatRateClient client_;
    FlatRateCatalogue catalogue_;
    std::vector<std::filesystem::path> lstSuccess_;
    std::vector<std::optional<FetchResult>> results_;
    bool overwrite_ = true;
    bool newData_ = true;
    int dateSeigen_ = 0;
    bool closedOnce_ = false;
    QStringList messages_;  // folder messages of the run, shown one after the other
    bool showingMessage_ = false;
    QLabel* lblSetsumei = nullptr;
    QTableWidget* grid1 = nullptr;
    QPushButton* btnCheckAll = nullptr;
    QPushButton* btnUnCheckAll = nullptr;
    QPushButton* btnDownload = nullptr;
    QPushButton* btnRead = nullptr;
    QPushButton* btnStop = nullptr;
    QLabel* sta1 = nullptr;
    QLabel* sta2 = nullptr;
    QLabel* staTransfer = nullptr;
    QProgressBar* bar1 = nullptr;
    QProgressBar* bar2 = nullptr;
    QTimer* transferTimer_ = nullptr;
};

}  // namespace marovel::ui
