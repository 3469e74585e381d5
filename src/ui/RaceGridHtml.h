#pragma once

// The race grid's cell texts are written in a small HTML dialect: <BR> breaks a line, and a
// paragraph tag only sets the alignment of the lines it holds. Qt's rich text starts a new block
// for every paragraph and collapses spaces, so the cells are converted to one Qt paragraph per
// line with the spaces kept (the past-run cells line up column for column).

#include <QString>

#include <string_view>

namespace marovel::ui {

QString gridHtmlToRichText(std::string_view miniHtml);

}  // namespace marovel::ui
