/*
 * Shows a window and serves the event queue, without user input, until the window is exposed, then
 * forces a paint. An event filter on the window notes whether a paint event reached it.
 */
#include "ui/ShowPainted.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace marovel::ui {
namespace {

class PaintWatch final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

}  // namespace

bool showPainted(QWidget* window, int timeoutMs)
{
    PaintWatch watch;
    window->installEventFilter(&watch);
    // The QPointer becomes null if the window is deleted while events are processed, which ends
    // the wait.
    QPointer<QWidget> guard(window);
    window->show();
    const QDeadlineTimer deadline(timeoutMs);
    const auto exposed = [&] { return guard && guard->windowHandle() && guard->windowHandle()->isExposed(); };
    while (guard && !deadline.hasExpired() && !exposed())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    if (!exposed())
        return false;
    // Paint now rather than at the next pass of the event loop, and let the result reach the screen.
    guard->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Returns false if the window was deleted during the last processing; the filter is removed
    // only from a window that still exists.
    if (!guard)
        return false;
    guard->removeEventFilter(&watch);
    return watch.painted;
}

}  // namespace marovel::ui
