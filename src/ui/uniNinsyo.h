#pragma once

// TfrmNinsyo, the pay-per-file login: provider, ID and password, stored at OK and checked at the
// provider by the download window, which opens only when the check and the listing succeed. The
// check runs on the download window's worker and shows how it goes; キャンセル, Esc and closing
// give it up and close the window at once.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace marovel::ui {

class DownloadHost;
class TfrmDownload;

class TfrmNinsyo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNinsyo(DownloadHost& host);
    ~TfrmNinsyo() override;

    // Starts the check; the download window opens when it succeeds.
    void btnOKClick();
    // A check runs or the download window is open.
    bool busy() const;
    // The download window when open, else this window, comes forward.
    void bringForward();
    // Stops every transfer of this window and of its download window, and closes both.
    void stopTransfers();

signals:
    // The download window is about to be shown modally (tests drive it from here).
    void downloadWindowOpened(marovel::ui::TfrmDownload* window);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void changed();
    void listed(TfrmDownload* download, bool ok);
    void checkEnded();

    DownloadHost& main_;
    TfrmDownload* checking_ = nullptr;  // the download window whose check runs
    TfrmDownload* open_ = nullptr;      // the download window on show
    QComboBox* cmbProvider = nullptr;
    QLineEdit* txtID = nullptr;
    QLineEdit* txtPass = nullptr;
    QLabel* lblMes = nullptr;
    QLabel* lblWait = nullptr;
    QTimer* waitTimer_ = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

}  // namespace marovel::ui
