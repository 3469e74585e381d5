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

// The service account. The secrets gPass and gBitCash are held here but never stored until the
// settings cipher exists: they must not reach the store as plain text.
struct ZypNaviSettings {
    int provider = -1;
    int course = -1;
    QString userName;
    QString pass;
    QString bitCash;
    QString dir;  // default download folder when missing
    bool saisinOnly = true;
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

    // The store at "Software\Marovel". Tests redirect it with QSettings::setPath.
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
