#pragma once

// The user's settings: the sections frmMain, frmDetail, frmKaime and frmZypNavi of the store
// "Software\Marovel" (QSettings in native format: the registry on Windows, Marovel.conf under the
// user's config folder elsewhere), every value a string, plus the read-only ini beside the program.
// Read once when the main window is created, written once when it closes.

#include <QPoint>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace marovel {

struct MainWindowSettings {
    int height = 700;
    int height2 = 700;
    int width = 690;
    std::optional<int> top;   // none: centred on the screen
    std::optional<int> left;
    bool show3Sou = false;
    bool autoResize = true;
    bool userOddsMode = false;
    bool nigeana = false;
};

struct WindowPosition {
    std::optional<int> left;
    std::optional<int> top;
};

// The service account. In memory the secrets gPass and gBitCash are plain text; the store holds
// them only enciphered with the settings cipher's key 1.
struct ZypNaviSettings {
    int provider = -1;
    int course = -1;
    QString userName;
    QString pass;
    QString bitCash;
    QString dir;  // default download folder when missing
    bool saisinOnly = true;
};

// The navigation window's own key "Software\ZypNavi\frmZypNavi". Only Top and Left are ever
// written; the three switches keep their defaults unless set outside the program.
struct ZypNaviWindowSettings {
    std::optional<int> top;   // none: centred on the screen
    std::optional<int> left;
    bool newData = true;      // gNewData: configuration file 2, else 1
    bool overwrite = true;    // gOverwrite: fetch files that already exist locally again
    int dateSeigen = 0;       // gDateSeigen: date limit of the flat-rate catalogue

    static std::unique_ptr<QSettings> openStore();
    static ZypNaviWindowSettings read(QSettings& store);
    void writePosition(QSettings& store) const;
};

// The pay-per-file login, section Data of "Software\Marovel". The password is stored enciphered
// with the pay-per-file cipher.
struct PayPerFileAccountSettings {
    int provider = -1;  // 0 BIGLOBE, 1 @nifty
    QString userId;
    QString password;   // plain in memory
    QString dir;        // save folder

    // A stored password that does not decipher leaves password empty and gives the cipher's
    // message in passwordError, for the login window to show.
    static PayPerFileAccountSettings read(QSettings& store, const QString& defaultDir, QString* passwordError = nullptr);
    // Provider, UserID and Password, when the login window's OK is pressed.
    void writeLogin(QSettings& store) const;
    // Dir, when the download window closes.
    void writeDir(QSettings& store) const;
};

// The development map window's own section frmGraph, read when the window is created and written
// when it closes.
struct GraphSettings {
    WindowPosition position;
    bool showPattern = false;

    static GraphSettings read(QSettings& store);
    void write(QSettings& store) const;
};

struct AppSettings {
    MainWindowSettings main;
    WindowPosition detail;  // horse detail window
    WindowPosition kaime;   // bet detail window
    ZypNaviSettings zypNavi;

    // The store at "Software\Marovel". Tests redirect it with QSettings::setPath. Where the store
    // is a file it is made readable by its owner only (an existing one is tightened).
    static std::unique_ptr<QSettings> openStore();

    static AppSettings read(QSettings& store, const QString& defaultDownloadFolder);
    // Writes in the order frmMain, frmDetail, frmKaime, frmZypNavi; missing sections are created.
    void write(QSettings& store) const;

    // Option/DeveloperMode of the ini beside the program; false when the file is missing.
    static bool readDeveloperMode(const QString& iniPath);
    // The pay-per-file download folder (Data/Dir), used as the open dialog's first folder.
    static QString readPayPerFileFolder(QSettings& store);
};

}  // namespace marovel
