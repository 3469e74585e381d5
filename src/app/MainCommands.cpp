// The commands of the main window: the menu items of the hidden menu bar and of the pop-up
// menus, their shortcuts, and the image buttons that start them.

#include "app/HeaderPanel.h"
#include "app/OutputCommands.h"
#include "app/uniMarovel.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QUrl>

namespace marovel {
namespace {

// The commands the menu rows and buttons can name. None marks a separator row and gets no handler;
// commands without their own case in handlerFor reach the run lambda in createMenus as their int
// value and are cast back there.
enum class Cmd {
    None,  // a separator
    DownloadMenu, FlatRate, PayPerFile, OpenData, ChooseRace, PreviousRace, NextRace, Map,
    UserOdds, Filter, OutputMenu, Print, Nyx, IndexFile, BulkFile, Html, ToolsMenu, Options,
    BetWindow, HelpMenu, Help, SupportPage, ServicePage, Version, PrintPreview, SavePdf, RollUp,
    PastDays, TrackRecord, BookPrint, BookPdf,
};

// File, Race, Tools and Help are the menus of the hidden menu bar; PopDownload to Pop3 are the
// pop-up menus; PopH2 is a submenu of pop3, created when the first row that names it is reached.
enum class Where { File, Race, Tools, Help, PopDownload, PopOutput, PopTools, Pop3, PopH2 };
// Always shows the item, Never hides it, and DeveloperMode shows it only while developerMode_ is
// set when the menus are built.
enum class Shown { Always, Never, DeveloperMode };
// A pop-up item whose command a menu-bar item already carries shows the same keys without taking
// them: two actions on one key sequence would make the key do nothing.
enum class Keys { Act, Show };

// One row of menuItems. A null shortcut leaves the item without keys; a null caption is only used
// with Cmd::None, whose row becomes a separator.
struct MenuItemSpec {
    const char16_t* name;
    const char16_t* caption;
    const char16_t* shortcut;
    Where where;
    Cmd cmd;
    Shown shown = Shown::Always;
    Keys keys = Keys::Act;
};

// The order of the rows is the order of the items in their menus.
constexpr MenuItemSpec menuItems[] = {
    {u"D2", u"ZYPデータをダウンロードして読み込む(&D)...", u"Ctrl+D", Where::File, Cmd::DownloadMenu},
    {u"D1", u"既存のZYPデータを読み込む(&O)...", u"Ctrl+O", Where::File, Cmd::OpenData},
#ifdef MAROVEL_HISTORY
    {u"mnuKaisai", u"過去の開催を開く(&L)...", u"Ctrl+L", Where::File, Cmd::PastDays},
#endif
    {u"S1", u"予想レースの選択(&S)...", u"Ctrl+S", Where::Race, Cmd::ChooseRace},
    {u"P1", u"前のレース(&B)", u"Ctrl+B", Where::Race, Cmd::PreviousRace},
    {u"N5", u"次のレース(&N)", u"Ctrl+N", Where::Race, Cmd::NextRace},
    {u"mnuMap", u"展開マップを表示", u"Ctrl+M", Where::Race, Cmd::Map},
    {u"N10", u"人気手入力モード切替", u"Ctrl+R", Where::Race, Cmd::UserOdds},
    {u"N13", u"逃げ穴フィルターモードの切り替え", u"Ctrl+A", Where::Tools, Cmd::Filter},
    {u"P2", u"印刷(&P)", u"Ctrl+P", Where::Tools, Cmd::Print},
    {u"mnuBookPrint", u"全レースをまとめて印刷(&Y)", u"Ctrl+Y", Where::Tools, Cmd::BookPrint},
    {u"mnuBookPdf", u"全レースをまとめてPDFに保存(&J)...", u"Ctrl+J", Where::Tools, Cmd::BookPdf},
    {u"NyxG1", u"コルヴァンNyxシリーズ用買い目ファイルを出力(&G)...", u"Ctrl+G", Where::Tools, Cmd::Nyx},
    {u"Nyx4I1", u"コルヴァンNyx4用外部指数ファイルを出力(&I)...", u"Ctrl+I", Where::Tools, Cmd::IndexFile},
    {u"FennecK1", u"(開発者用)Fennec!用買い目一括ファイル(&K)", u"Ctrl+K", Where::Tools, Cmd::BulkFile, Shown::Never},
    {u"mnuHtml", u"(開発者用)メルマガ用HTMLを出力(&H)...", u"Ctrl+H", Where::Tools, Cmd::Html, Shown::Never},
    {u"O1", u"オプション(&O)...", u"Ctrl+T", Where::Tools, Cmd::Options},
    {u"S2", u"買い目の詳細ウインドウを表示(&S)", u"Ctrl+W", Where::Tools, Cmd::BetWindow},
    {u"mnuHelp", u"ヘルプを表示(&H)", u"F1", Where::Help, Cmd::Help},
#ifdef MAROVEL_HISTORY
    {u"mnuSeiseki", u"成績(&E)...", u"Ctrl+E", Where::Tools, Cmd::TrackRecord},
#endif
    {u"mnuRollUp", u"ウインドウの巻き上げ・復元(&U)", u"Ctrl+U", Where::Tools, Cmd::RollUp},

    {u"MenuItem1", u"定額制データ(uq3)のダウンロード(&3)...", u"Ctrl+3", Where::PopDownload, Cmd::FlatRate},
    {u"MenuItem3", u"従量制データ(uq2)のダウンロード(&2)...", u"Ctrl+2", Where::PopDownload, Cmd::PayPerFile},
    {u"popPrint", u"印刷(&P)", u"Ctrl+P", Where::PopOutput, Cmd::Print, Shown::Always, Keys::Show},
    {u"popPreview", u"印刷プレビュー(&V)...", nullptr, Where::PopOutput, Cmd::PrintPreview},
    {u"popPdf", u"PDFに保存...", nullptr, Where::PopOutput, Cmd::SavePdf},
    {u"popBookPrint", u"全レースをまとめて印刷(&Y)", u"Ctrl+Y", Where::PopOutput, Cmd::BookPrint, Shown::Always, Keys::Show},
    {u"popBookPdf", u"全レースをまとめてPDFに保存(&J)...", u"Ctrl+J", Where::PopOutput, Cmd::BookPdf, Shown::Always, Keys::Show},
    {u"popNyx", u"コルヴァンNyxシリーズ用買い目ファイルを出力(&G)...", u"Ctrl+G", Where::PopOutput, Cmd::Nyx, Shown::Always, Keys::Show},
    {u"popGaibuShisu", u"コルヴァンNyx5用外部指数ファイルを出力(&I)...", u"Ctrl+I", Where::PopOutput, Cmd::IndexFile, Shown::Always, Keys::Show},
    {u"popBar1", nullptr, nullptr, Where::PopOutput, Cmd::None, Shown::DeveloperMode},
    {u"popFennec", u"(開発者用)Fennec!用買い目一括ファイル(&K)...", u"Ctrl+K", Where::PopOutput, Cmd::BulkFile, Shown::DeveloperMode},
    {u"popHtml", u"(開発者用)メルマガ用HTMLを出力(&H)...", u"Ctrl+H", Where::PopOutput, Cmd::Html, Shown::Never, Keys::Show},
    {u"popOption", u"オプション(&O)...", u"Ctrl+T", Where::PopTools, Cmd::Options, Shown::Always, Keys::Show},
#ifdef MAROVEL_HISTORY
    {u"popKaisai", u"過去の開催を開く(&L)...", u"Ctrl+L", Where::PopTools, Cmd::PastDays, Shown::Always, Keys::Show},
    {u"popSeiseki", u"成績(&E)...", u"Ctrl+E", Where::PopTools, Cmd::TrackRecord, Shown::Always, Keys::Show},
#endif
    {u"popKaime", u"買い目の詳細ウインドウを表示(&S)", u"Ctrl+W", Where::PopTools, Cmd::BetWindow, Shown::Never, Keys::Show},
    {u"popHelp", u"ヘルプを表示(&H)", u"F1", Where::Pop3, Cmd::Help, Shown::Always, Keys::Show},
    {u"popURL1", u"ソフトの購入・サポート(&S)", nullptr, Where::PopH2, Cmd::SupportPage},
    {u"popURL2", u"コルヴァンOnLine(&K)", nullptr, Where::PopH2, Cmd::ServicePage},
    {u"popVersion", u"バージョン情報(&A)...", nullptr, Where::Pop3, Cmd::Version},
};

// ImgBtn0 .. ImgBtn10.
constexpr Cmd buttonCommands[HeaderPanel::ButtonCount] = {
    Cmd::DownloadMenu, Cmd::OpenData, Cmd::ChooseRace, Cmd::PreviousRace, Cmd::NextRace, Cmd::Map,
    Cmd::UserOdds, Cmd::OutputMenu, Cmd::ToolsMenu, Cmd::HelpMenu, Cmd::Filter,
};

// Deployment addresses of the product and of the data service.
const QString productHomePage = u"https://marovel.example.jp/"_qs;
const QString productSupportPage = u"https://marovel.example.jp/support/"_qs;
const QString serviceHomePage = u"https://korvan-online.example.jp/"_qs;

}  // namespace

// Handlers by command.
static std::function<void()> handlerFor(TfrmMarovel* w, Cmd cmd, const std::map<Cmd, QMenu*>& popups,
                                        const std::function<void(QMenu*)>& popup,
                                        const std::function<void(int)>& run)
{
    // Handlers capture popups, popup and run by copy, so each handler keeps working after the maps
    // and lambdas of the calling function go out of scope. popups.at throws if a menu command has
    // no menu entry.
    switch (cmd) {
    case Cmd::DownloadMenu: return [=] { popup(popups.at(Cmd::DownloadMenu)); };
    case Cmd::OutputMenu: return [=] { popup(popups.at(Cmd::OutputMenu)); };
    case Cmd::ToolsMenu: return [=] { popup(popups.at(Cmd::ToolsMenu)); };
    case Cmd::HelpMenu: return [=] { popup(popups.at(Cmd::HelpMenu)); };
    case Cmd::ChooseRace: return [w] { w->ChooseRace(); };
    case Cmd::PreviousRace: return [w] { w->PreviousRace(); };
    case Cmd::NextRace: return [w] { w->NextRace(); };
    case Cmd::UserOdds: return [w] { w->ToggleUserOddsMode(); };
    case Cmd::Filter: return [w] { w->ToggleFilterMode(); };
    case Cmd::RollUp: return [w] { w->setRolledUp(!w->isRolledUp()); };
    case Cmd::None: return {};
    // Everything else goes through run. wireButtons passes an empty run; each of its buttons whose
    // command would land here (OpenData, Map) has a row with keys that act, so it triggers that
    // action instead.
    default: return [=] { run(static_cast<int>(cmd)); };
    }
}

// The pop-up menus must exist before createMenus, which files rows into them, and wireButtons must
// follow createMenus, because it looks up actions_ by name with at(), which throws for a name not
// yet added.
void TfrmMarovel::createCommands()
{
    popDownload = new QMenu(this);
    popOutput = new QMenu(this);
    popTools = new QMenu(this);
    pop3 = new QMenu(this);
    popMenu = new QMenu(this);
    popDownload->setObjectName(u"popDownload"_qs);
    popOutput->setObjectName(u"popOutput"_qs);
    popTools->setObjectName(u"popTools"_qs);
    pop3->setObjectName(u"pop3"_qs);
    popMenu->setObjectName(u"popMenu"_qs);
    outputs_ = new OutputCommands(*this, prompter());
    createMenus();
    wireButtons();
}

void TfrmMarovel::createMenus()
{
    // The menu bar stays hidden: its items exist for their shortcuts, which act on the window.
    auto* bar = menuBar();
    // Keeps the bar a widget of this window, so the hide() below takes it out of view.
    bar->setNativeMenuBar(false);
    std::map<Where, QMenu*> menus = {
        {Where::File, bar->addMenu(u"ファイル(&F)"_qs)},
        {Where::Race, bar->addMenu(u"レース(&R)"_qs)},
        {Where::Tools, bar->addMenu(u"ツール(&T)"_qs)},
        {Where::Help, bar->addMenu(u"ヘルプ(&H)"_qs)},
        {Where::PopDownload, popDownload},
        {Where::PopOutput, popOutput},
        {Where::PopTools, popTools},
        {Where::Pop3, pop3},
    };
    // The bar is hidden only after its four menus are added; the menus still exist and hold their
    // actions.
    bar->hide();

    // The four commands that open a pop-up menu, keyed for handlerFor; wireButtons builds the same
    // map for the buttons.
    const std::map<Cmd, QMenu*> popups = {{Cmd::DownloadMenu, popDownload}, {Cmd::OutputMenu, popOutput},
                                          {Cmd::ToolsMenu, popTools}, {Cmd::HelpMenu, pop3}};
    const auto popup = [this](QMenu* m) { popupAtPointer(m); };
    // Called with the int value of a Cmd; commands handled directly in handlerFor never reach it,
    // and unknown values fall to default and do nothing.
    const auto run = [this](int id) {
        switch (static_cast<Cmd>(id)) {
        case Cmd::OpenData: openDataDialog(); break;
        case Cmd::PayPerFile: askPayPerFile(); break;
        case Cmd::FlatRate: OpenZypNavi(); break;
        case Cmd::Options: OpenOptions(); break;
        case Cmd::PastDays: OpenPastDays(); break;
        case Cmd::TrackRecord: OpenTrackRecord(); break;
        case Cmd::Map: OpenMap(); break;
        case Cmd::BetWindow: popKaimeClick(); break;
        case Cmd::Help: openAddress(QUrl::fromLocalFile(env_.folders.helpFile)); break;
        case Cmd::SupportPage: openAddress(QUrl(productSupportPage)); break;
        case Cmd::ServicePage: openAddress(QUrl(serviceHomePage)); break;
        case Cmd::Version: showVersion(); break;
        case Cmd::Print: outputs_->popPrintClick(); break;
        case Cmd::PrintPreview: outputs_->popPreviewClick(); break;
        case Cmd::SavePdf: outputs_->popPdfClick(); break;
        case Cmd::Nyx: outputs_->popNyxClick(); break;
        case Cmd::IndexFile: outputs_->popGaibuShisuClick(); break;
        case Cmd::BulkFile: outputs_->popFennecClick(); break;
        case Cmd::Html: outputs_->popHtmlClick(); break;
        case Cmd::BookPrint: outputs_->popBookPrintClick(); break;
        case Cmd::BookPdf: outputs_->popBookPdfClick(); break;
        default: break;
        }
    };

    // Rows are added in table order, so the table fixes each menu's item order. Pop3 ends up as
    // Help, then the home page submenu (made when popURL1 is reached), then Version, since
    // popVersion comes after the two PopH2 rows.
    for (const MenuItemSpec& entry : menuItems) {
        if (entry.where == Where::PopH2 && !menus.contains(Where::PopH2)) {
            QMenu* h2 = pop3->addMenu(u"ホームページ(&H)..."_qs);
            h2->menuAction()->setObjectName(u"H2"_qs);
            menus[Where::PopH2] = h2;
        }
        QMenu* menu = menus.at(entry.where);
        // A separator is a QAction too, so it gets a name, a visibility and an entry in actions_
        // like any item; popBar1 thus shows only in developer mode.
        QAction* action = entry.cmd == Cmd::None ? menu->addSeparator() : menu->addAction(QString::fromUtf16(entry.caption));
        action->setObjectName(QString::fromUtf16(entry.name));
        // Visibility is fixed once here; a later change to developerMode_ does not show or hide
        // items.
        action->setVisible(entry.shown == Shown::Always || (entry.shown == Shown::DeveloperMode && developerMode_));
        if (entry.shortcut) {
            action->setShortcut(QKeySequence(QString::fromUtf16(entry.shortcut)));
            action->setShortcutContext(Qt::WindowShortcut);
            // Qt treats a menu opened at the pointer as a context menu and leaves keys out there.
            action->setShortcutVisibleInContextMenu(true);
            // A hidden menu bar carries no shortcuts by itself. A pop-up menu never opened from
            // a menu bar gives its items' keys no window to act in, so they only show.
            if (entry.keys == Keys::Act)
                addAction(action);
        }
        // An empty handler (Cmd::None) converts to false, so separators get no triggered
        // connection.
        if (auto handler = handlerFor(this, entry.cmd, popups, popup, run))
            connect(action, &QAction::triggered, this, handler);
        // Keyed by object name. The names in the table are all distinct; a repeated name would
        // replace the earlier action in the map while both stay in their menus.
        actions_[action->objectName()] = action;
    }
    // Hidden actions take no shortcuts, and both newsletter items stay hidden: Ctrl+H gets its own.
    auto* html = new QShortcut(QKeySequence(u"Ctrl+H"_qs), this);
    // Named like the actions, so it can be found by object name, though it is not put in actions_
    // and command() does not return it.
    html->setObjectName(u"shortcutHtml"_qs);
    connect(html, &QShortcut::activated, this, [this] { outputs_->popHtmlClick(); });
    // The product home page behind the logo.
    header_->onLogoClick = [this] { openAddress(QUrl(productHomePage)); };
}

// Connects the eleven header buttons in the order of buttonCommands.
void TfrmMarovel::wireButtons()
{
    const std::map<Cmd, QMenu*> popups = {{Cmd::DownloadMenu, popDownload}, {Cmd::OutputMenu, popOutput},
                                          {Cmd::ToolsMenu, popTools}, {Cmd::HelpMenu, pop3}};
    const auto popup = [this](QMenu* m) { popupAtPointer(m); };
    // The header must already hold its buttons; header_->ImgBtn[i] is used without a null check.
    for (int i = 0; i < HeaderPanel::ButtonCount; ++i) {
        const Cmd cmd = buttonCommands[i];
        // Buttons that start a menu-item command trigger that item, so both share one path.
        QAction* item = nullptr;
        // Takes the first row for the command that has a shortcut with acting keys; for Map that
        // is mnuMap. Rows with Keys::Show are passed over, so the button never triggers a pop-up
        // copy of an item.
        for (const MenuItemSpec& entry : menuItems)
            if (entry.cmd == cmd && entry.shortcut && entry.keys == Keys::Act && !item)
                item = actions_.at(QString::fromUtf16(entry.name));
        // OutputMenu, ToolsMenu and HelpMenu have no row, so their buttons open the pop-up at the
        // pointer through handlerFor instead.
        if (item)
            connect(header_->ImgBtn[i], &QAbstractButton::clicked, item, &QAction::trigger);
        else
            connect(header_->ImgBtn[i], &QAbstractButton::clicked, this, handlerFor(this, cmd, popups, popup, {}));
    }
}

// Looks up a menu action by its object name, as given in the table, and gives nullptr for a name
// not there instead of throwing.
QAction* TfrmMarovel::command(const QString& objectName) const
{
    const auto it = actions_.find(objectName);
    return it == actions_.end() ? nullptr : it->second;
}

}  // namespace marovel
