#pragma once

// The interface of the module that imports archives for `marovel-cli import`. The module carries
// libarchive and the libraries it brings (libxml2, ICU and the compressors), so only that
// command loads them; every other command starts without them.

#include "racedata/ArchiveImport.h"

// ImportArchive of the core, run inside the module.
using MarovelImportArchiveFn = marovel::Result<marovel::ImportResult> (*)(const std::filesystem::path& archive,
                                                                          const std::filesystem::path& dataFolder,
                                                                          marovel::RaceDayData& day,
                                                                          const marovel::ImportProgress& progress);

inline constexpr const char* MarovelImportArchiveSymbol = "MarovelImportArchive";
