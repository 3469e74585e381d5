#pragma once

// TfraDownload, the flat-rate download window: the catalogue of the member's course with check
// boxes, the files fetched off the window's thread with two gauges, and the read command that
// imports the first race card fetched. Closing it asks its owner (the navigation window) to close.

#include "download/FlatRateRun.h"

#include <QDialog>

#include <filesystem>
#include <optional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace marovel {
class TfrmMarovel;
}

namespace marovel::ui {

class TfraDownload : public QDialog {
    Q_OBJECT
public:
    TfraDownload(TfrmMarovel& mainWindow, QWidget* owner, const QString& providerText, const QString& courseText);

    // Fetches the configuration and fills the grid; false after the message when it could not be fetched.
    bool LoadCatalogue();

    void setTicked(int row, bool ticked);
    void btnCheckAllClick();
    void btnUnCheckAllClick();
    void btnDownloadClick();
    void btnReadClick();

    // Local paths fetched by this window, in fetch order.
    const std::vector<std::filesystem::path>& lstSuccess() const { return lstSuccess_; }
    // The result picture of a row, none before the row was handled.
    std::optional<FetchResult> resultOf(int row) const;

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void fillGrid();
    void updateDownload();
    void setResult(int row, FetchResult result);

    TfrmMarovel& main_;
    FlatRateClient client_;
    FlatRateCatalogue catalogue_;
    std::vector<std::filesystem::path> lstSuccess_;
    std::vector<std::optional<FetchResult>> results_;
    bool overwrite_ = true;
    bool newData_ = true;
    int dateSeigen_ = 0;
    bool busy_ = false;
    bool closedOnce_ = false;
    QLabel* lblSetsumei = nullptr;
    QTableWidget* grid1 = nullptr;
    QPushButton* btnCheckAll = nullptr;
    QPushButton* btnUnCheckAll = nullptr;
    QPushButton* btnDownload = nullptr;
    QPushButton* btnRead = nullptr;
    QLabel* sta1 = nullptr;
    QLabel* sta2 = nullptr;
    QProgressBar* bar1 = nullptr;
    QProgressBar* bar2 = nullptr;
};

}  // namespace marovel::ui
