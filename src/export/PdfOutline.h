#pragma once

// Bookmarks for a finished PDF. The PDF writer we paint with has no outline of its own, so the
// outline is appended afterwards as an incremental update: new outline objects, a new catalogue
// that points at them, and an xref section chained to the original one. The original bytes stay
// as they are, so a reader that ignores the update still sees the whole document.

#include "racedata/Error.h"

#include <string>
#include <string_view>
#include <vector>

namespace marovel {

struct OutlineEntry {
    std::string title; // UTF-8
    int page = 0;      // 0-based page index in document order
};

inline constexpr std::string_view PdfOutlineError = "PDFにしおりを付けられませんでした。";

// The document with one top-level bookmark per entry, in the given order, and the reader asked to
// open with the bookmarks shown. Fails (nothing appended) on a PDF it cannot follow: no classic
// xref table, a page index outside the document.
Result<std::string> AppendPdfOutline(std::string_view pdf, const std::vector<OutlineEntry>& entries);

// A PDF text string: UTF-16BE with its byte order mark, as a hex string ("<FEFF...>").
std::string PdfTextString(std::string_view utf8);

} // namespace marovel
