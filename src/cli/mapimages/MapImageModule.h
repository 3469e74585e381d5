#pragma once

// The interface of the module that draws map images for `marovel-cli map`. The module carries
// QtGui, so only that command loads it; every other command starts without Qt.

#include "index/DevelopmentMap.h"

#include <string>

// Writes FILE (.png or .svg, a UTF-8 path) whole; false with a message on failure.
using MarovelWriteMapImageFn = bool (*)(const char* fileUtf8, const marovel::MapModel& model, std::string& message);

inline constexpr const char* MarovelWriteMapImageSymbol = "MarovelWriteMapImage";
