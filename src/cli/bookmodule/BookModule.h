#pragma once

// The interface of the module that draws the day book for `marovel-cli export book`. The module
// carries QtGui, so only that command loads it; every other command starts without Qt.

#include "export/BatchWalk.h"

#include <filesystem>
#include <string>

struct MarovelDayBookRequest {
    const marovel::RaceDayData* day = nullptr;
    std::filesystem::path dataFolder;
    marovel::RaceModes modes;
    int sortKey = 0;
    bool showThirdRun = false;
    marovel::BatchHooks hooks;
};

// Writes FILE (a UTF-8 path) whole; false with a message on failure.
using MarovelWriteDayBookFn = bool (*)(const char* fileUtf8, const MarovelDayBookRequest& request,
                                       marovel::BatchOutcome& outcome, std::string& message);

inline constexpr const char* MarovelWriteDayBookSymbol = "MarovelWriteDayBook";
