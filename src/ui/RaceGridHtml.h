#pragma once

// The race grid's cell texts are written in a small HTML dialect: <BR> breaks a line, and a
// paragraph tag only sets the alignment of the lines it holds. Qt's rich text starts a new block
// for every paragraph and collapses spaces, so the cells are converted to one Qt paragraph per
// line with the spaces kept (the past-run cells line up column for column).

#include <QString>

#include <string_view>

class QTextBlockFormat;
class QTextDocument;

namespace marovel::ui {

// The grid draws from writeGridCell below; this rich text is the reference it is checked against
// (what Qt's HTML reader makes of it).
QString gridHtmlToRichText(std::string_view miniHtml);

// The same cell written straight into an empty document, with the formats Qt's HTML reader gives
// the rich text above (colours, bold, links, alignment, non-breaking spaces), without building
// and parsing that text: a race switch lays out a few hundred cells. Every line takes
// lineFormat (spacing, line height) under its own alignment.
void writeGridCell(QTextDocument& document, std::string_view miniHtml, const QTextBlockFormat& lineFormat);

}  // namespace marovel::ui
