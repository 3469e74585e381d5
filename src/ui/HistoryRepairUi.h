#pragma once

// The history's repair as the windows run it: the archives under History/ read back by the
// archive import, a rebuild's progress in a small window over the one that asked.

#ifdef MAROVEL_HISTORY

#include "history/ImportAndKeep.h"

class QWidget;

namespace marovel::ui {

HistoryRepair WindowHistoryRepair(QWidget* owner);

} // namespace marovel::ui

#endif
