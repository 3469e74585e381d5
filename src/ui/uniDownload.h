#pragma once

// TfrmDownload, the pay-per-file download window: the files on offer with their prices, the save
// folder, the total to confirm, and the purchase of the ticked files from the bottom row up, off
// the window's thread. The last file bought is imported.

#include "download/PayPerFileSession.h"

#include <QDialog>

#include <filesystem>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace marovel {
class TfrmMarovel;
}

namespace marovel::ui {

class TfrmDownload : public QDialog {
    Q_OBJECT
public:
    TfrmDownload(TfrmMarovel& mainWindow, QWidget* parent);
    ~TfrmDownload() override;

    // Logs in at the provider and lists the files; false after a message when it fails.
    bool LogInAndList(const QString& provider, const QString& user, const QString& password);

    // The folder dialog (title, starting folder) → chosen folder, empty when cancelled.
    std::function<QString(QWidget*, const QString&, const QString&)> chooseFolder;
    // Waits between attempts (tests shorten it); empty: one second.
    PauseFunction pause;

    void btnOKClick();
    void btnDirClick();
    // Ticks or unticks a row of the list, as a click would.
    void setTicked(int row, bool ticked);

    // Closing is refused while files are fetched.
    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillList();
    void updateOK();
    std::vector<CatalogueEntry> rowsWithTicks() const;
    PayPerFileSettings transferSettings() const;

    TfrmMarovel& main_;
    bool busy_ = false;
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
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

}  // namespace marovel::ui
