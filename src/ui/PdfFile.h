#pragma once

// Writes one PDF document whole: the pages are painted in memory and the file is replaced only
// when they are complete, like every other file the program writes.

#include "racedata/Error.h"

#include <QString>

#include <functional>

class QPagedPaintDevice;

namespace marovel::ui {

// An A4 document without margins, titled `title`, painted by `paint`.
Result<void> WritePdfFile(const QString& file, const QString& title,
                          const std::function<void(QPagedPaintDevice&)>& paint);

}  // namespace marovel::ui
