// The main window's outer frame: the stored and fitted sizes include the window manager's caption
// and borders, which are known only once the window is on screen; and the roll-up to a bar.

#include "app/uniMarovel.h"

#include "app/HeaderPanel.h"
#include "index/RaceView.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

namespace marovel {
namespace {

constexpr int RollBarHeight = 22;

class RollBar final : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onDoubleClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (onDoubleClick)
            onDoubleClick();
        event->accept();
    }
};

WindowRect toWindowRect(const QRect& r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

std::optional<WindowRect> availableArea(const QRect& frame)
{
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return toWindowRect(screen->availableGeometry());
}

}  // namespace

void TfrmMarovel::createRollBar()
{
    auto* bar = new RollBar;
    bar->setObjectName(u"pnlRollUp"_qs);
    bar->setFixedHeight(RollBarHeight);
    bar->setContentsMargins(8, 0, 8, 0);
    bar->setStyleSheet(u"QLabel { color: white; font-weight: bold; background: qlineargradient(x1:0, y1:0, "
                       "x2:1, y2:0, stop:0 #12306A, stop:1 #3C6EB4); }"_qs);
    bar->setToolTip(u"ダブルクリックで元の大きさに戻します (Ctrl+U)"_qs);
    bar->onDoubleClick = [this] { setRolledUp(false); };
    bar->hide();
    rollBar_ = bar;
}

QMargins TfrmMarovel::frameMarginsNow() const
{
    const QWindow* window = windowHandle();
    return window ? window->frameMargins() : QMargins();
}

void TfrmMarovel::setOuterGeometry(const QRect& frame)
{
    const QMargins m = frameMarginsNow();
    const WindowRect placed = PlaceWindowFrame(toWindowRect(frame), availableArea(frame));
    const WindowRect client = ClientRectOf(placed, {m.left(), m.top(), m.right(), m.bottom()});
    wantedFrame_ = QRect(placed.left, placed.top, placed.width, placed.height);
    appliedMargins_ = m;
    placing_ = true;
    // The tracking limits hold for the outer width; Qt applies them to the client.
    const int minimum = std::max(1, MinTrackWidth - m.left() - m.right());
    const int maximum = MaxTrackWidth - m.left() - m.right();
    if (minimumWidth() != minimum)
        setMinimumWidth(minimum);
    if (maximumWidth() != maximum)
        setMaximumWidth(maximum);
    setGeometry(client.left, client.top, client.width, client.height);
    placing_ = false;
}

void TfrmMarovel::setOuterSize(int width, int height)
{
    setOuterGeometry(QRect(frameGeometry().topLeft(), QSize(width, height)));
}

void TfrmMarovel::settleFrame()
{
    // Until the window manager has framed the window, its margins read as zero and the client
    // was placed where the frame belongs; once they are known the frame is placed again, once.
    if (frameKnown_ || placing_ || !wantedFrame_ || !isVisible())
        return;
    const QMargins m = frameMarginsNow();
    if (m.isNull())
        return;
    frameKnown_ = true;
    if (m != appliedMargins_ && !isMaximized() && !isFullScreen())
        setOuterGeometry(*wantedFrame_);
}

void TfrmMarovel::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    settleFrame();
}

void TfrmMarovel::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The user resizing a rolled-up window wants its content back.
    if (rolledUp_ && !placing_ && !rolling_ && event->size().height() > RollBarHeight + 2)
        showRolledUp(false);
    if (!rolledUp_ && !rolling_)
        settings_.main.height2 = frameGeometry().height();
    settleFrame();
}

void TfrmMarovel::showRolledUp(bool rolledUp)
{
    rolledUp_ = rolledUp;
    body_->setVisible(!rolledUp);
    statusBar()->setVisible(!rolledUp);
    rollBar_->setVisible(rolledUp);
    // While rolled up the window may be as low as the bar; otherwise the header and status bar.
    setMinimumHeight(rolledUp ? RollBarHeight : HeaderPanel::PanelHeight + statusBar()->sizeHint().height());
}

void TfrmMarovel::setRolledUp(bool rolledUp)
{
    if (rolledUp == rolledUp_ || (rolledUp && (isMaximized() || isFullScreen())))
        return;
    const QMargins m = frameMarginsNow();
    const QRect frame = frameGeometry();
    const int height = rolledUp ? RollBarHeight + m.top() + m.bottom() : settings_.main.height2;
    // The minimum height changes on the way and resizes the window: not a height to remember.
    rolling_ = true;
    showRolledUp(rolledUp);
    rolling_ = false;
    setOuterGeometry(QRect(frame.topLeft(), QSize(frame.width(), height)));
}

void TfrmMarovel::FitWindowToRace()
{
    // With no race on display there are no rows to fit to; the window keeps its size.
    if (day_.currentRace < 0 || rolledUp_ || isMaximized() || isFullScreen())
        return;
    // Hidden by a batch walk, which shows the same race again before it shows the window: the
    // window manager has let go of the frame, so the margins read as none while the frame
    // geometry still counts the caption, and every placement would lift the window by it.
    if (started_ && !isVisible())
        return;
    // The header's need counts in its own pixels; the fit is of the outer frame.
    const int headerWidth = header_->neededWidth() + frameGeometry().width() - header_->width();
    if (const auto size =
            marovel::FitWindowToRace(runnerCount_, settings_.main.show3Sou, settings_.main.autoResize, headerWidth))
        setOuterGeometry(QRect(frameGeometry().topLeft(), QSize(size->width, size->height)));
}

}  // namespace marovel
