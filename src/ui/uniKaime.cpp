/*
 * Shows bet lines as read-only plain text in a window with menus, a tool bar and a status bar, and
 * saves them to a text file or copies a selection. setLines stores the lines and puts their joined
 * text in the editor. The save writes the stored lines, not the editor text. The save dialog is a
 * replaceable function member that is set to a file dialog here. Closing through the menu only
 * hides the window.
 */
#include "ui/uniKaime.h"

#include "bets/KaimeText.h"
#include "racedata/FileIo.h"
#include "ui/Prompter.h"

#include <QAction>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <span>

namespace marovel::ui {
namespace {

constexpr QSize windowSize(470, 420);

// Returns an empty string on cancel; the dialog is asked not to confirm overwriting.
QString askFile(QWidget* parent, const QString& title, const QString& offeredName, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, title, offeredName, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

// One menu entry: object name, caption, shortcut and the member function its action calls.
struct KaimeAction {
    const char16_t* name;
    const char16_t* caption;
    const char16_t* shortcut;
    void (TfrmKaime::*handler)();
};

}  // namespace

TfrmKaime::TfrmKaime(QWidget* mainWindow, Prompter& prompter, std::optional<int> left, std::optional<int> top)
    // A window of its own, not a tool window: Qt lets the owner's shortcuts act through an active
    // tool window, where they would clash with these (Ctrl+S, Ctrl+A) or change the race.
    : QMainWindow(mainWindow, Qt::Window), saveDialog(askFile), prompter_(prompter)
{
    setObjectName(u"frmKaime"_qs);
    setWindowTitle(u"買い目の詳細"_qs);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(u"Memo1"_qs);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Read-only text still takes the keyboard, so that the selection keys and Ctrl+C work.
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont font(u"Arial"_qs);
    font.setPixelSize(14);
    Memo1->setFont(font);
    setCentralWidget(Memo1);

    const KaimeAction fileItems[] = {
        {u"mnuSave", u"テキストファイルとして保存(&S)...", u"Ctrl+S", &TfrmKaime::mnuSaveClick},
        {u"mnuClose", u"買い目の詳細を閉じる(&X)", u"Ctrl+F4", &TfrmKaime::mnuCloseClick},
    };
    const KaimeAction editItems[] = {
        {u"mnuCopy", u"選択範囲をコピー(&C)", u"Ctrl+C", &TfrmKaime::mnuCopyClick},
        {u"mnuAll", u"すべて選択(&A)", u"Ctrl+A", &TfrmKaime::mnuAllClick},
    };
    // Builds one action per entry; WindowShortcut limits each shortcut to this window while it is
    // active.
    const auto addItems = [this](QMenu* menu, std::span<const KaimeAction> items) {
        for (const KaimeAction& item : items) {
            QAction* action = menu->addAction(QString::fromUtf16(item.caption));
            action->setObjectName(QString::fromUtf16(item.name));
            action->setShortcut(QKeySequence(QString::fromUtf16(item.shortcut)));
            action->setShortcutContext(Qt::WindowShortcut);
            connect(action, &QAction::triggered, this, item.handler);
        }
    };
    addItems(menuBar()->addMenu(u"ファイル(&F)"_qs), fileItems);
    addItems(menuBar()->addMenu(u"編集(&E)"_qs), editItems);

    auto* tools = addToolBar(u"tools"_qs);
    tools->setObjectName(u"ToolBar1"_qs);
    tools->setMovable(false);
    // The tool buttons call the same handlers as the Save and Copy menu items.
    QAction* btnSave = tools->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), u"保存"_qs);
    btnSave->setObjectName(u"btnSave"_qs);
    btnSave->setToolTip(u"保存"_qs);
    connect(btnSave, &QAction::triggered, this, &TfrmKaime::mnuSaveClick);
    QAction* btnEdit = tools->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), u"選択範囲をコピー"_qs);
    btnEdit->setObjectName(u"btnEdit"_qs);
    btnEdit->setToolTip(u"選択範囲をコピー"_qs);
    connect(btnEdit, &QAction::triggered, this, &TfrmKaime::mnuCopyClick);

    spSkinStatusPanel1 = new QLabel(this);
    spSkinStatusPanel1->setObjectName(u"spSkinStatusPanel1"_qs);
    statusBar()->addWidget(spSkinStatusPanel1, 1);
    statusBar()->setSizeGripEnabled(false);

    // Fills the editor with sample sections until the first real setLines.
    setLines(KaimeLines(SampleKaimeSections()));
    setFixedSize(windowSize);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen a 1024 by 768 area is assumed. Each missing coordinate is centred on
    // its own, for example left = 1024/2 − 470/2 = 277.
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    move(left.value_or(area.width() / 2 - windowSize.width() / 2),
         top.value_or(area.height() / 2 - windowSize.height() / 2));
}

void TfrmKaime::setLines(std::vector<std::string> lines)
{
    // Equal non-empty lines leave the editor untouched, so its selection and scroll position
    // survive; equal empty lines are still written.
    if (lines == lines_ && !lines_.empty())
        return;
    lines_ = std::move(lines);
    Memo1->setPlainText(text());
}

QString TfrmKaime::text() const
{
    QStringList shown;
    for (const std::string& line : lines_)
        shown << QString::fromStdString(line);
    // Lines are joined with single newlines, with none at the end, and each line is read as UTF-8.
    return shown.join(u'\n');
}

void TfrmKaime::mnuSaveClick()
{
    // The offered name is the status panel's first seven characters, which stay empty: ".txt".
    const QString offered = spSkinStatusPanel1->text().left(7) + u".txt"_qs;
    const QString file =
        saveDialog(this, u"買い目をテキストファイルとして保存"_qs, offered, u"テキストファイル(*.txt)"_qs);
    if (file.isEmpty())
        return;
    // The path goes through UTF-16 so that non-ASCII file names survive; the stored lines are what
    // gets written.
    const auto written = writeTextFileAtomic(std::filesystem::path(file.toStdU16String()), lines_);
    if (!written)
        prompter_.error(this, QString::fromStdString(written.error().message));
}

// Only hides the window; the window and its lines are kept.
void TfrmKaime::mnuCloseClick() { hide(); }

void TfrmKaime::mnuCopyClick() { Memo1->copy(); }

void TfrmKaime::mnuAllClick() { Memo1->selectAll(); }

}  // namespace marovel::ui
