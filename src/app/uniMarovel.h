#pragma once

// TfrmMarovel, the main window: it owns the race day and the two modes, reads the settings when
// it is created and writes them when it closes, and routes every command of its buttons, pop-up
// menus and shortcuts.

#include "ui/AppFolders.h"
#include "ui/AppSettings.h"
#include "bets/PlannedRace.h"
#include "download/Endpoint.h"
#include "download/HttpClient.h"
#include "history/ImportAndKeep.h"
#include "racedata/ArchiveImport.h"
#include "racedata/RaceDay.h"
#include "ui/DownloadHost.h"

#include <QMainWindow>
#include <QMargins>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QUrl;

namespace marovel {

namespace ui {
class Prompter;
class RaceGrid;
class TfrmGraph;
class TfrmKaime;
class TfrmKaisai;
class TfrmSeiseki;
class TfrmNinsyo;
class TfrmSyosai;
class TfrmZypNavi;
}
class HeaderPanel;
class OutputCommands;

// What the main window takes from its surroundings; tests replace the message boxes and the beep.
struct ShellEnvironment {
    AppFolders folders;
    QStringList arguments;  // command-line parameters after the program itself
    ui::Prompter* prompter = nullptr;  // message boxes when null
    std::function<void()> beep;        // QApplication::beep when empty
    std::function<bool(const QUrl&)> openUrl;  // QDesktopServices::openUrl when empty
};

class TfrmMarovel : public QMainWindow, public ui::DownloadHost {
    Q_OBJECT
public:
    explicit TfrmMarovel(ShellEnvironment environment, QWidget* parent = nullptr);
    ~TfrmMarovel() override;

    const RaceDayData& raceDay() const { return day_; }
    int currentRace() const { return day_.currentRace; }
    bool userOddsMode() const { return settings_.main.userOddsMode; }
    bool filterMode() const { return settings_.main.nigeana; }
    bool isRolledUp() const { return rolledUp_; }
    bool showThirdRun() const { return settings_.main.show3Sou; }
    bool developerMode() const { return developerMode_; }
    // The race on display with its bets; null until a race has been shown.
    const PlannedRace* plannedRace() const { return planned_ ? &*planned_ : nullptr; }
    bool hasStarted() const { return started_; }
    const AppFolders& folders() const override { return env_.folders; }
    QWidget* hostWindow() override { return this; }
    QAction* command(const QString& objectName) const;
    // Printing and the export files.
    OutputCommands* outputCommands() const { return outputs_; }
    // The race view on display in its current row order; null until a race has been shown.
    const RaceView* raceView() const;
    // The race grid's sort key: it lives for the run and survives race changes.
    int sortKey() const { return sortKey_; }
    ui::RaceGrid* raceGrid() const { return Grid1; }
    QMenu* raceMenu() const { return popMenu; }
    // The companion windows: the map while it is open, the detail and bet windows always.
    ui::TfrmGraph* mapWindow() const;
    ui::TfrmSyosai* detailWindow() const { return frmSyosai; }
    ui::TfrmKaime* betWindow() const { return frmKaime; }

    void SetShowThirdRun(bool on) override;
    void FitWindowToRace();
    // Copies the endpoint of the stored provider and course when both are set; at creation and
    // after the options window is confirmed.
    void SelectServiceEndpoint() override;
    const ServiceEndpoint& selectedEndpoint() const override { return selectedEndpoint_; }
    // The data service's deployment (built-in ".invalid" hosts without a deployment file) and the
    // message of a named deployment file that could not be read, for the download commands.
    const Deployment& deployment() const override { return deployment_; }
    const std::string& deploymentError() const { return deploymentError_; }
    AppSettings& settings() override { return settings_; }
    // The pay-per-file proxy: set in the options window, kept for the run only, never stored.
    ProxySettings& proxy() override { return proxy_; }
    // The options window, modal, on the given page (0 display, 1 proxy, 2 account).
    void OpenOptions(int page = 0) override;
    // The message boxes of every window of the program (tests record them instead).
    ui::Prompter& prompter() const override;
    // In the user's own browser; a message tells the address when that fails.
    void openAddress(const QUrl& address) override;
    // The navigation window of the flat-rate download: created on each command, one at a time.
    void OpenZypNavi();
    ui::TfrmZypNavi* naviWindow() const;
    // Imports now, or after the import under way when one runs (its gauge serves the event
    // queue, so a drop or an open can arrive meanwhile).
    void ImportArchive(const QString& archivePath) override;
    // The past race days and the track record, created on first use and kept for the run; null
    // before (and always in a build without the history).
    void OpenPastDays();
    void OpenTrackRecord();
    ui::TfrmKaisai* pastDaysWindow() const;
    ui::TfrmSeiseki* trackRecordWindow() const;
    // Restores a stored day ("YYYY-MM-DD") by the import's commit and shows race 0; an error goes
    // through the prompter. Refused (a beep) while an import runs.
    bool OpenPastDay(const QString& date);
    // Closes the splash screen when this window first becomes active.
    void setSplash(QWidget* splash) { splash_ = splash; }
    // Rolled up, only a bar under the caption stays; it, the banner and Ctrl+U roll the window
    // back down, and so does resizing or maximising it.
    void setRolledUp(bool rolledUp);
    // Size of the whole window, caption and frame included, as stored and fitted.
    void setOuterSize(int width, int height);
    // Places the whole window, caption and frame included: the tracking width limits apply and
    // it stays within the screen's available area.
    void setOuterGeometry(const QRect& frame);

public slots:
    void ShowRace(int race);
    void PreviousRace();
    void NextRace();
    void ChooseRace();
    void ToggleUserOddsMode();
    void ToggleFilterMode();
    void OpenMap();
    void popKaimeClick();
    void OpenDetail(int horseNumber);

signals:
    // The horse name in the race grid was clicked.
    void horseRequested(int horseNumber);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormCreate();
    void FormFirstShow();
    void createStatusBar();
    void createRollBar();
    void settleFrame();
    QMargins frameMarginsNow() const;
    void showRolledUp(bool rolledUp);
    void createCommands();
    void createMenus();
    void wireButtons();
    void rebuildRaceMenu();
    void showDroppedLines();
    void applyUserOddsMode();
    void applyFilterMode();
    void showPlanned(bool keepRowOrder);
    void Grid1CanSort(int column);
    void Grid1ComboCloseUp();
    void openDataDialog();
    void importOne(const QString& archivePath);
    bool openStoredDay(const QString& date);
    // What every import ends with: its error, or the new race day shown with its notices.
    void finishImport(const Result<ImportResult>& result);
    void showHistoryNotice(const std::string& notice);
    void putNoticeInStatusBar();
    // How the history reads its archives back when it must be rebuilt, with its progress shown.
    HistoryRepair historyRepair();
    // The stored day on display, marked in the past days window (empty: the loaded day's date).
    void noteShownDay(const QString& date);
    void askPayPerFile();
    void showVersion();
    void popupAtPointer(QMenu* menu);
    void beep();
    void createCompanions();
    void followRace();     // the map and the detail window follow the race on display
    void showBetText();    // the bet window shows the plan on display
    void saveCompanions(); // positions into the settings, before they are written

    ShellEnvironment env_;
    AppSettings settings_;
    ProxySettings proxy_;
    Deployment deployment_;
    std::string deploymentError_;
    EndpointTable endpoints_;
    ServiceEndpoint selectedEndpoint_;
    bool developerMode_ = false;
    RaceDayData day_;
    std::optional<PlannedRace> planned_;
    int runnerCount_ = 0;  // of the race on display
    int sortKey_ = HorseNumberKey;
    bool autoResizeRead_ = false;
    bool started_ = false;
    bool rolledUp_ = false;
    bool importing_ = false;
    QStringList pendingImports_;  // arrived during an import, imported after it in order
    QPointer<QWidget> splash_;
    // The outer frame last asked for, placed again once the window manager's frame is known.
    std::optional<QRect> wantedFrame_;
    QMargins appliedMargins_;
    bool frameKnown_ = false;
    bool placing_ = false;  // a geometry change of our own is under way
    bool rolling_ = false;  // rolling up or down, before the new height is set

    QWidget* body_ = nullptr;  // the header and the grid
    QLabel* rollBar_ = nullptr;  // all that shows while rolled up: the race's first title line
    HeaderPanel* header_ = nullptr;
    ui::RaceGrid* Grid1 = nullptr;
    QLabel* staText = nullptr;
    QLabel* staUserOdds = nullptr;
    QProgressBar* gauData = nullptr;
    QMenu* popMenu = nullptr;
    QMenu* popDownload = nullptr;
    QMenu* popOutput = nullptr;
    QMenu* popTools = nullptr;
    QMenu* pop3 = nullptr;
    std::map<QString, QAction*> actions_;
    OutputCommands* outputs_ = nullptr;
    QPointer<ui::TfrmGraph> frmGraph;
    QString shownDay_;
    std::string lastNotice_; // of the last import, put back after the start has read the day
    QPointer<ui::TfrmKaisai> frmKaisai;
    QPointer<ui::TfrmSeiseki> frmSeiseki;
    QPointer<ui::TfrmZypNavi> frmZypNavi;
    QPointer<ui::TfrmNinsyo> frmNinsyo;  // while the pay-per-file login or its download window is open
    ui::TfrmSyosai* frmSyosai = nullptr;
    ui::TfrmKaime* frmKaime = nullptr;
};

}  // namespace marovel
