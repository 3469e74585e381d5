#pragma once

// Showing a window so that it is really on screen before long work starts: show() alone only asks
// the window system, which maps and exposes the window later, from the event loop.

class QWidget;

namespace marovel::ui {

// Shows the window and serves the event queue until the window system has exposed it and it has
// painted, or until `timeoutMs` have passed. True when it is on screen and painted.
bool showPainted(QWidget* window, int timeoutMs = 2000);

}  // namespace marovel::ui
