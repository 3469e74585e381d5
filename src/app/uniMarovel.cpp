/*
 * Builds the main window, starts it and shows races. The constructor stacks a roll-up bar over a
 * body made of the header and the race grid. FormCreate then reads the deployment, the endpoints
 * and the stored settings, and places the outer frame. The first show defers FormFirstShow to the
 * event loop; it reads the day's files, fills the race menu, shows race 0 and closes the splash.
 * ShowRace computes a PlannedRace, and showPlanned turns it into the grid's view, the bet panel
 * and the bet text. The mode toggles and popularity entry rework that plan in place and keep the
 * grid's row order.
 */
#include "app/uniMarovel.h"

#include "app/HeaderPanel.h"
#include "ui/ShellRules.h"
#include "index/UserOdds.h"
#include "ui/HintTimes.h"
#include "racedata/DataFolder.h"
#include "ui/Prompter.h"
#include "ui/RaceGrid.h"
#include "ui/uniAbout.h"
#include "ui/uniNinsyo.h"
#include "ui/uniOption.h"
#include "ui/uniZypNavi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace marovel {
namespace {

const QString userOddsStatusText = u"人気手入力モード"_qs;
// Built from the view's data and size, so the text needs no terminating null.
const QString consistencyMessage = QString::fromUtf8(ConsistencyMessage.data(), ConsistencyMessage.size());
const QString payPerFileQuestion =
    u"【ご注意】\r\n\r\nこちらの機能は定額パック(Aコース、Bコース、Cコース)に\r\n対応しておりませんので、定額パックをご契約の方は、\r\n「定額制データ(uq3)のダウンロード」をご利用ください。\r\n\r\n従量制(uq2)ダウンロードを継続しますか？"_qs;

// rebuildRaceMenu still lists races from this index on, but their items are not connected to
// ShowRace.
constexpr int raceMenuActionLimit = 40;

// A local file is given as a native path, with backslashes on Windows, so the user can type it in
// by hand. Any other address is given as its URL text.
QString openFailedMessage(const QUrl& address)
{
    if (address.isLocalFile())
        return u"ファイルを開けませんでした。次の場所から開いてください。\n\n"_qs +
               QDir::toNativeSeparators(address.toLocalFile());
    return u"ブラウザを起動できませんでした。次のアドレスをブラウザで開いてください。\n\n"_qs +
           address.toString();
}

}  // namespace

TfrmMarovel::TfrmMarovel(ShellEnvironment environment, QWidget* parent)
    : QMainWindow(parent), env_(std::move(environment))
{
    setObjectName(u"frmMarovel"_qs);
    setWindowTitle(u"マロベル2"_qs);
    setAcceptDrops(true);

    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    body_ = new QWidget(central);
    body_->setObjectName(u"pnlClient"_qs);
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    header_ = new HeaderPanel(body_);
    // The banner's double click flips the roll-up state both ways.
    header_->onBannerDoubleClick = [this] { setRolledUp(!rolledUp_); };
    Grid1 = new ui::RaceGrid(body_);
    Grid1->setObjectName(u"Grid1"_qs);
    // Hidden until ShowRace succeeds, so a day with no race shown never shows an empty grid.
    Grid1->hide();
    connect(Grid1, &ui::RaceGrid::headerClicked, this, &TfrmMarovel::Grid1CanSort);
    connect(Grid1, &ui::RaceGrid::horseRequested, this, &TfrmMarovel::horseRequested);
    // Picking a popularity in the grid's model leads to Grid1ComboCloseUp, which acts only once
    // every runner has one.
    connect(Grid1->raceModel(), &ui::RaceGridModel::popularityChosen, this, &TfrmMarovel::Grid1ComboCloseUp);
    layout->addWidget(header_);
    layout->addWidget(Grid1, 1);
    layout->addStretch(0);
    createRollBar();
    // Placed in the central layout above the body, outside body_, so it can stay visible when the
    // body is rolled away.
    rollBar_->setParent(central);
    centralLayout->addWidget(rollBar_);
    centralLayout->addWidget(body_, 1);
    setCentralWidget(central);
    // The status bar and the grid must exist before FormCreate, because SetShowThirdRun reaches
    // Grid1 and the window is fitted there.
    createStatusBar();
    FormCreate();
    createCommands();
    createCompanions();
}

TfrmMarovel::~TfrmMarovel() = default;

ui::Prompter& TfrmMarovel::prompter() const
{
    // A null environment prompter falls back to the shared message boxes, so every caller can use
    // the result without a check.
    return env_.prompter ? *env_.prompter : ui::Prompter::messageBoxes();
}

void TfrmMarovel::beep()
{
    if (env_.beep)
        env_.beep();
    else
        QApplication::beep();
}

void TfrmMarovel::createStatusBar()
{
    auto* bar = statusBar();
    bar->setSizeGripEnabled(true);
    staText = new QLabel(u" 競馬展開予想ソフト マロベル2 "_qs, bar);
    staText->setObjectName(u"staText"_qs);
    staUserOdds = new QLabel(bar);
    staUserOdds->setObjectName(u"staUserOdds"_qs);
    staUserOdds->setMinimumWidth(130);
    staUserOdds->setStyleSheet(u"color: #C00000; font-weight: bold;"_qs);
    gauData = new QProgressBar(bar);
    gauData->setObjectName(u"gauData"_qs);
    gauData->setRange(0, 100);
    gauData->setValue(0);
    gauData->setTextVisible(false);
    gauData->setFixedSize(160, 14);
    // The text label takes the stretch, which keeps the odds label and the gauge at the right end
    // as permanent widgets.
    bar->addWidget(staText, 1);
    bar->addPermanentWidget(staUserOdds);
    bar->addPermanentWidget(gauData);
}

void TfrmMarovel::FormCreate()
{
    // -1 means no race is shown yet; PreviousRace and NextRace start from it, and ShowRace
    // replaces it only on success.
    day_.currentRace = -1;
    sortKey_ = HorseNumberKey;
    ui::applyHintTimes();
    developerMode_ = AppSettings::readDeveloperMode(env_.folders.iniFile);
    // When the deployment file cannot be read, the built-in deployment is used and its message is
    // kept for the download commands.
    if (auto d = loadDeployment(env_.folders.programFolder)) {
        deployment_ = std::move(*d);
    } else {
        deployment_ = builtInDeployment();
        deploymentError_ = d.error().message;
    }
    // The endpoint table must be built before SelectServiceEndpoint runs at the end of this
    // method.
    endpoints_ = buildEndpointTable(deployment_);

    const auto store = AppSettings::openStore();
    settings_ = AppSettings::read(*store, env_.folders.defaultDownloadFolder);
    const MainWindowSettings& m = settings_.main;
    const int height = shell::restoredHeight(m.height, m.height2);
    // With no primary screen the screen is an empty rectangle, and the centring works from zero
    // sizes.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    // The stored values are the outer frame; it is placed again once the frame is known.
    setOuterGeometry(QRect(m.left.value_or(shell::centredOrigin(screen.width(), m.width)),
                           m.top.value_or(shell::centredOrigin(screen.height(), height)), m.width, height));
    // AutoResize is taken only after the third-run column is set, so creation never fits the window.
    const bool autoResize = settings_.main.autoResize;
    settings_.main.autoResize = false;
    SetShowThirdRun(m.show3Sou);
    settings_.main.autoResize = autoResize;
    // This needs both the endpoints built above and the provider and course read from the
    // settings.
    SelectServiceEndpoint();
}

void TfrmMarovel::SelectServiceEndpoint()
{
    marovel::SelectServiceEndpoint(endpoints_, settings_.zypNavi.provider, settings_.zypNavi.course, selectedEndpoint_);
}

void TfrmMarovel::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // started_ keeps the first-show work to a single run. The queued call lets this show finish
    // before the slow reading of the day.
    if (!started_) {
        started_ = true;
        settleFrame();
        QTimer::singleShot(0, this, [this] { FormFirstShow(); });
    }
}

void TfrmMarovel::FormFirstShow()
{
    applyUserOddsMode();
    applyFilterMode();
    // Only the first command-line argument is imported.
    if (!env_.arguments.isEmpty())
        ImportArchive(env_.arguments.front());
    const auto& data = env_.folders.dataFolder;
    std::error_code ec;
    // An import that was interrupted is finished (or undone) before the day is read.
    Result<bool> loaded = false;
    if (auto lock = OpenDataFolder(data); !lock)
        loaded = std::unexpected(lock.error());
    else if (std::filesystem::exists(data / RaceFileName, ec) && std::filesystem::exists(data / HorseFileName, ec))
        loaded = ReadDataSet(day_, data);
    // There are three outcomes: an error message; nothing shown for a missing or empty day; or the
    // menu, the dropped-lines message and race 0.
    if (!loaded) {
        prompter().error(this, QString::fromStdString(loaded.error().message));
    } else if (*loaded) {
        rebuildRaceMenu();
        showDroppedLines();
        ShowRace(0);
        noteShownDay({});
        // The archive given at start said something: reading the day again must not clear it.
        putNoticeInStatusBar();
    }
    // The splash is closed here as well as on activation, in case the window never became active.
    if (splash_)
        splash_->close();
}

void TfrmMarovel::closeEvent(QCloseEvent* event)
{
    // Closed before the window manager's frame was known, the window still stands where asked.
    const bool unsettled = !frameKnown_ && wantedFrame_ && frameMarginsNow() != appliedMargins_;
    // A closed window stores the frame it asked for rather than a frame the window manager has not
    // yet settled.
    const QRect frame = unsettled ? *wantedFrame_ : frameGeometry();
    settings_.main.top = frame.top();
    settings_.main.left = frame.left();
    settings_.main.height = frame.height();
    settings_.main.width = frame.width();
    // Companion positions must reach settings_ before they are written out below.
    saveCompanions();
    const auto store = AppSettings::openStore();
    settings_.write(*store);
    // Transfers under way stop now, so that the program can end.
    if (frmZypNavi)
        frmZypNavi->close();
    // Transfers are stopped before the close so that none keeps running after the main window is
    // gone.
    if (frmNinsyo) {
        frmNinsyo->stopTransfers();
        frmNinsyo->close();
    }
    event->accept();
}

void TfrmMarovel::changeEvent(QEvent* event)
{
    // The first activation ends the splash and lets the frame be placed again once its margins are
    // known.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (splash_)
            splash_->close();
        settleFrame();
    }
    // Maximising a rolled-up window brings its content back.
    if (event->type() == QEvent::WindowStateChange && rolledUp_ && (isMaximized() || isFullScreen()))
        showRolledUp(false);
    QMainWindow::changeEvent(event);
}

// This also refits the window. FormCreate turns autoResize off around its own call.
void TfrmMarovel::SetShowThirdRun(bool on)
{
    settings_.main.show3Sou = on;
    Grid1->setShowThirdRun(on);
    FitWindowToRace();
}

void TfrmMarovel::rebuildRaceMenu()
{
    popMenu->clear();
    // Both the stated race count and the races actually held bound the menu, so a mismatch cannot
    // index past the vector.
    for (int k = 0; k < day_.raceCount && k < static_cast<int>(day_.races.size()); ++k) {
        QAction* item = popMenu->addAction(QString::fromStdString(day_.races[k].menuCaption));
        if (k < raceMenuActionLimit)
            connect(item, &QAction::triggered, this, [this, k] { ShowRace(k); });
    }
}

// A day longer than the tables hold is cut; the status bar says what was left out.
void TfrmMarovel::showDroppedLines()
{
    if (const std::string message = DroppedLinesMessage(day_); !message.empty())
        statusBar()->showMessage(QString::fromStdString(message));
    else
        statusBar()->clearMessage();
}

void TfrmMarovel::ShowRace(int race)
{
    // Out-of-range requests are ignored without a beep. With raceCount 0, ShowRace(0) does nothing
    // and the grid stays hidden.
    if (race < 0 || race >= day_.raceCount)
        return;
    auto planned = ComputePlannedRace(day_, race, env_.folders.dataFolder,
                                      RaceModes{settings_.main.userOddsMode, settings_.main.nigeana});
    // On failure the earlier plan and current race stay as they were, so the window keeps showing
    // the last good race.
    if (!planned) {
        prompter().error(this, QString::fromStdString(planned.error().message));
        return;
    }
    planned_ = std::move(*planned);
    day_.currentRace = race;
    day_.firstRunner = planned_->race.range.first;
    // The range is inclusive: a first runner of 10 and a count of 16 give a last runner of 25.
    day_.lastRunner = planned_->race.range.first + planned_->race.range.count - 1;
    const RaceInfo& info = planned_->race.info;
    header_->lblTitle1->setText(QString::fromStdString(info.title1));
    rollBar_->setText(QString::fromStdString(info.title1));
    header_->lblTitle2->setText(QString::fromStdString(info.title2));
    header_->lblNige->setText(QString::fromStdString(planned_->race.frontRunnerText));
    runnerCount_ = planned_->race.range.count;
    // This message is shown each time a race with it is displayed.
    if (!planned_->race.courseTableMessage.empty())
        prompter().information(this, QString::fromStdString(planned_->race.courseTableMessage));
    // A newly chosen race is ordered by the saved sort key, not by the previous race's rows.
    showPlanned(false);
    Grid1->show();
    FitWindowToRace();
    followRace();
}

const RaceView* TfrmMarovel::raceView() const
{
    // This returns the grid model's view, which carries the current sort, rather than one rebuilt
    // from planned_.
    return planned_ ? &Grid1->raceModel()->view() : nullptr;
}

void TfrmMarovel::showPlanned(bool keepRowOrder)
{
    // planned_ must hold a race here; every caller checks it or has just set it.
    if (planned_->bets.consistencyFailed)
        prompter().information(this, consistencyMessage);
    RaceView view = BuildRaceView(planned_->race, MarksOf(planned_->bets), planned_->modes);
    if (keepRowOrder)
        KeepRowOrder(view, Grid1->raceModel()->view());
    else
        ApplySavedSortKey(view, sortKey_);
    Grid1->setRaceView(std::move(view));
    header_->showBetPanel(planned_->bets.panel);
    showBetText();
}

void TfrmMarovel::Grid1CanSort(int column)
{
    if (!planned_)
        return;
    // A copy is changed together with sortKey_, and the grid is reset only when ClickHeader
    // reports a change.
    RaceView view = Grid1->raceModel()->view();
    if (ClickHeader(view, sortKey_, column))
        Grid1->setRaceView(std::move(view));
}

void TfrmMarovel::Grid1ComboCloseUp()
{
    const RaceView& view = Grid1->raceModel()->view();
    if (!planned_ || !AllPopularitiesEntered(view))
        return;
    const std::vector<int> ranks = EnteredPopularities(view);
    // Rank h goes to runner h, bounded by both lengths.
    for (size_t h = 0; h < ranks.size() && h < planned_->race.runners.size(); ++h)
        planned_->race.runners[h].popularity = ranks[h];
    const RaceInfo& info = planned_->race.info;
    // The save happens before the rebuild, but its error is shown only after the grid shows the
    // new marks.
    const auto saved = SaveOddsRank(UserOddsPath(env_.folders.dataFolder, info), UserOddsSection(info), ranks);
    // The marks follow the ranking in memory even when it could not be saved.
    RebuildBets(*planned_);
    showPlanned(true);
    if (!saved)
        prompter().error(this, QString::fromStdString(saved.error().message));
}

void TfrmMarovel::ChooseRace()
{
    // An empty race menu answers with a beep instead of an empty pop-up.
    if (popMenu->actions().isEmpty())
        beep();
    else
        popupAtPointer(popMenu);
}

void TfrmMarovel::PreviousRace()
{
    // With no previous race (for example, before any race is shown or at race 0), the user hears a
    // beep.
    if (const auto race = shell::previousRace(day_.currentRace))
        ShowRace(*race);
    else
        beep();
}

void TfrmMarovel::NextRace()
{
    if (const auto race = shell::nextRace(day_.currentRace, day_.raceCount))
        ShowRace(*race);
    else
        beep();
}

void TfrmMarovel::ToggleUserOddsMode()
{
    // The stored mode changes here and is written with the other settings when the window closes.
    settings_.main.userOddsMode = !settings_.main.userOddsMode;
    applyUserOddsMode();
    if (planned_) {
        // The popularity source of the race on display is switched without recomputing the race
        // from its files.
        SetManualPopularity(*planned_, day_, env_.folders.dataFolder, settings_.main.userOddsMode);
        showPlanned(true);
    }
}

void TfrmMarovel::ToggleFilterMode()
{
    settings_.main.nigeana = !settings_.main.nigeana;
    applyFilterMode();
    if (planned_) {
        SetNigeanaFilter(*planned_, settings_.main.nigeana);
        showPlanned(true);
    }
}

void TfrmMarovel::applyUserOddsMode()
{
    const bool on = settings_.main.userOddsMode;
    ui::TImgBtn* button = header_->ImgBtn[6];
    // Only turning the mode off sets the normal picture back. Reactivity always follows the mode.
    if (!on)
        button->setNormalPicture(header_->imgPen);
    button->setReactive(!on);
    staUserOdds->setText(on ? userOddsStatusText : QString());
    // Popularity is chosen in the grid only in this mode.
    Grid1->setEditing(on);
}

void TfrmMarovel::applyFilterMode()
{
    const bool on = settings_.main.nigeana;
    ui::TImgBtn* button = header_->ImgBtn[10];
    if (!on)
        button->setNormalPicture(header_->imgBakudan);
    button->setReactive(!on);
}

void TfrmMarovel::popupAtPointer(QMenu* menu)
{
    menu->popup(QCursor::pos());
}

void TfrmMarovel::askPayPerFile()
{
    // A login or purchase under way comes forward instead of a second one.
    if (frmNinsyo) {
        frmNinsyo->bringForward();
        return;
    }
    // Any answer other than Yes, including closing the box, cancels.
    if (prompter().confirm(this, payPerFileQuestion, ui::Prompter::Buttons::YesAbort) != ui::Prompter::Answer::Yes)
        return;
    // Modal but not run in a loop of its own: its download window outlives the login window's
    // hiding, and nothing waits on this stack for the purchase.
    auto* login = new ui::TfrmNinsyo(*this);
    login->setWindowModality(Qt::ApplicationModal);
    // The dialog deletes itself when finished, and the QPointer then becomes null, so the next
    // request makes a new login window.
    connect(login, &QDialog::finished, login, &QObject::deleteLater);
    frmNinsyo = login;
    login->show();
}

void TfrmMarovel::openAddress(const QUrl& address)
{
    // The environment's opener replaces the desktop call, so tests can make it fail.
    const bool opened = env_.openUrl ? env_.openUrl(address) : QDesktopServices::openUrl(address);
    // Without a browser or launcher Qt only writes a warning; the user gets the place to open by hand.
    if (!opened)
        prompter().error(this, openFailedMessage(address));
}

void TfrmMarovel::OpenZypNavi()
{
    // A download window may be transferring: it comes forward instead of being destroyed.
    if (frmZypNavi && frmZypNavi->downloadWindow()) {
        frmZypNavi->bringForward();
        return;
    }
    // Any earlier navigation window still on the login pages goes first, with its browser.
    if (frmZypNavi)
        delete frmZypNavi.data();
    frmZypNavi = new ui::TfrmZypNavi(*this);
    frmZypNavi->Open();
}

ui::TfrmZypNavi* TfrmMarovel::naviWindow() const
{
    return frmZypNavi.data();
}

void TfrmMarovel::OpenOptions(int page)
{
    // This runs on the stack and blocks in its own loop until the options window closes.
    ui::TfrmOption options(*this, page);
    options.exec();
}

void TfrmMarovel::showVersion()
{
    // The about window is parented to this window, so it is owned by it after exec returns.
    auto* about = new ui::TfrmAbout(this);
    about->startFadeIn();
    about->exec();
}

}  // namespace marovel
