#pragma once

// TfrmOption, the options window: the race view's columns and resizing, the proxy of the
// pay-per-file transfers and the flat-rate service account. It edits the main window's settings
// in memory; OK writes them back in a fixed order, Cancel leaves everything as it was.

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace marovel::ui {

class DownloadHost;

class TfrmOption : public QDialog {
    Q_OBJECT
public:
    enum Page { DisplayPage = 0, ProxyPage = 1, AccountPage = 2 };

    // Fills the controls from the main window's settings and shows the given page.
    TfrmOption(DownloadHost& host, int page = DisplayPage);

    // The folder dialog: title and starting folder in, the chosen folder out (empty: cancelled).
    // Tests replace it.
    std::function<QString(QWidget*, const QString&, const QString&)> chooseFolder;

    void btnOKClick();
    void btnDirClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* createDisplayPage();
    QWidget* createProxyPage();
    QWidget* createAccountPage();
    void fill();
    void cmbProviderChange();

    DownloadHost& main_;
    QTabWidget* pages_ = nullptr;
    QRadioButton* rad2sou = nullptr;
    QRadioButton* rad3sou = nullptr;
    QCheckBox* chkResize = nullptr;
    QLineEdit* txtAdress = nullptr;
    QSpinBox* txtPort = nullptr;
    QLineEdit* txtID = nullptr;
    QLineEdit* txtPass = nullptr;
    QComboBox* cmbProvider = nullptr;
    QComboBox* cmbCourse = nullptr;
    QLabel* lblID = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLabel* lblPass = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLabel* lblBit[4] = {};
    QLineEdit* bit[4] = {};
    QLabel* lblMes = nullptr;
    QLineEdit* dir = nullptr;
    QToolButton* btnDir = nullptr;
    QCheckBox* chkSaisinOnly = nullptr;
    QPushButton* spSkinButton1 = nullptr;
    QPushButton* spSkinButton2 = nullptr;
};

}  // namespace marovel::ui
