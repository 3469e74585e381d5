#pragma once

// TfrmNinsyo, the pay-per-file login: provider, ID and password, stored at OK and checked at the
// provider by the download window, which opens only when the check and the listing succeed.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace marovel {
class TfrmMarovel;
}

namespace marovel::ui {

class TfrmDownload;

class TfrmNinsyo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNinsyo(TfrmMarovel& mainWindow);

    void btnOKClick();

signals:
    // The download window is about to be shown modally (tests drive it from here).
    void downloadWindowOpened(marovel::ui::TfrmDownload* window);

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void changed();

    TfrmMarovel& main_;
    bool busy_ = false;
    QComboBox* cmbProvider = nullptr;
    QLineEdit* txtID = nullptr;
    QLineEdit* txtPass = nullptr;
    QLabel* lblMes = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};

}  // namespace marovel::ui
