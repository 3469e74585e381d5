/*
 * Converts the grid's mini-HTML cell text for Qt in two ways that must agree. writeGridCell walks
 * the text once, tag by tag, and inserts each line as its own block into a QTextDocument. While
 * doing so it tracks the alignment and the open font, bold and link tags in a RunState that resets
 * at every line. gridHtmlToRichText instead splits the text into Lines with splitLines and
 * rebuilds it as one <p> per line for Qt's own HTML reader. Both share the tag tests and attribute
 * readers, turn every space into a non-breaking one, and give an empty line one non-breaking
 * space.
 */
#include "ui/RaceGridHtml.h"

#include <QColor>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace marovel::ui {
namespace {

// One output paragraph of gridHtmlToRichText: the lowercased alignment in force and the line's
// HTML, with its spaces already turned into &nbsp;.
struct Line {
    std::string align;  // empty: left
    std::string html;
};

// Case-insensitive prefix test; the cast to unsigned char keeps tolower defined for bytes above
// 127, such as those of UTF-8 text.
bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// The ALIGN value of a paragraph tag ("<P ALIGN="center">", "<P Align="right">"), lower case.
std::string alignOf(std::string_view tag)
{
    std::string lower(tag);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto at = lower.find("align=");
    if (at == std::string::npos)
        return {};
    // Takes everything after "align=", drops quotes wherever they stand and cuts at the first
    // space or '>': for <P ALIGN="center"> the rest is "\"center\">", then "center>", then
    // "center". With no ALIGN the result is empty.
    std::string value = lower.substr(at + 6);
    std::erase(value, '"');
    std::erase(value, '\'');
    const auto end = value.find_first_of(" >");
    return value.substr(0, end);
}

bool isParagraphOpen(std::string_view tag)
{
    // Requires a space or '>' right after "<p", so tags such as <pre> are not taken for
    // paragraphs.
    return startsWithNoCase(tag, "<p ") || startsWithNoCase(tag, "<p>");
}

std::vector<Line> splitLines(std::string_view text)
{
    // Starts with one empty line, so text before any <BR> has a line to go into.
    std::vector<Line> lines(1);
    std::string align;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            // Spaces are part of the fixed-width layout: keep every one.
            if (text[i] == ' ')
                lines.back().html += "&nbsp;";
            else
                lines.back().html += text[i];
            ++i;
            continue;
        }
        // An unclosed '<' takes the rest of the text as its tag, so the loop still reaches the
        // end.
        const auto close = text.find('>', i);
        const std::string_view tag = text.substr(i, close == std::string_view::npos ? text.npos : close - i + 1);
        i += tag.size();
        if (startsWithNoCase(tag, "<br")) {
            // A <BR> opens a new line that inherits the alignment of the paragraph still open, so
            // every line of one paragraph shares its ALIGN.
            lines.push_back({align, {}});
        } else if (isParagraphOpen(tag)) {
            // A paragraph tag starts no line of its own: it only sets the alignment of the line it
            // appears on and of those after it until </p>.
            align = alignOf(tag);
            lines.back().align = align;
        } else if (startsWithNoCase(tag, "</p")) {
            align.clear();
        } else {
            // Any other tag, such as <font> or <a>, passes into the line's HTML unchanged for Qt
            // to read.
            lines.back().html += tag;
        }
    }
    return lines;
}

// The value of a tag's attribute ("<A HREF=\"3\">" → 3), quotes dropped; empty when absent.
std::string attributeOf(std::string_view tag, std::string_view name)
{
    std::string lower(tag);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto at = lower.find(std::string(name) + "=");
    if (at == std::string::npos)
        return {};
    // The name is found in the lowercased copy, but the value is read from the original tag at the
    // same offset, so the value keeps its case. For <A HREF="3"> the rest is "\"3\">"; it starts
    // with a quote, so the text up to the next quote, "3", is returned.
    std::string_view value = tag.substr(at + name.size() + 1);
    if (!value.empty() && (value.front() == '"' || value.front() == '\''))
        return std::string(value.substr(1, value.find(value.front(), 1) - 1));
    return std::string(value.substr(0, value.find_first_of(" >")));
}

// As Qt's HTML reader sets them: left and right are absolute, not mirrored for right-to-left.
Qt::Alignment alignmentOf(const std::string& align)
{
    if (align == "center")
        return Qt::AlignHCenter;
    if (align == "right")
        return Qt::AlignRight | Qt::AlignAbsolute;
    if (align == "justify")
        return Qt::AlignJustify;
    // Any other value, the empty one included, gives left.
    return Qt::AlignLeft | Qt::AlignAbsolute;
}

// The format of the text under the open inline tags of one line.
struct RunState {
    std::vector<QColor> colours;  // <font color>, innermost last
    // Nesting depth of <b>, so text stays bold until every open <b> is closed.
    int bold = 0;
    QString href;  // inside <A HREF>

    QTextCharFormat format() const
    {
        QTextCharFormat format;
        // The innermost colour that parsed wins. A <font> whose color is missing or unreadable
        // pushes an invalid QColor, which is skipped so that the outer colour shows through.
        for (auto c = colours.rbegin(); c != colours.rend(); ++c)
            if (c->isValid()) {
                format.setForeground(*c);
                break;
            }
        if (bold > 0)
            format.setFontWeight(QFont::Bold);
        if (!href.isEmpty()) {
            format.setAnchor(true);
            format.setAnchorHref(href);
            format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        }
        return format;
    }
};

// Entities the cells use, as Qt's reader decodes them; a space is the non-breaking one.
void appendText(QString& out, std::string_view text)
{
    static constexpr std::pair<std::string_view, char16_t> entities[] = {
        {"&nbsp;", u'\u00A0'}, {"&amp;", u'&'}, {"&lt;", u'<'}, {"&gt;", u'>'}, {"&quot;", u'"'}};
    size_t start = 0;
    // Copies plain runs in one piece and substitutes only at a space or a listed entity; an '&'
    // that starts no listed entity stays literal. For "a b&amp;" the output is "a", U+00A0, "b",
    // "&".
    for (size_t i = 0; i < text.size();) {
        char16_t replacement = 0;
        size_t length = 0;
        if (text[i] == ' ') {
            replacement = u'\u00A0';
            length = 1;
        } else if (text[i] == '&') {
            for (const auto& [name, c] : entities)
                if (text.substr(i).starts_with(name)) {
                    replacement = c;
                    length = name.size();
                }
        }
        if (length == 0) {
            ++i;
            continue;
        }
        out += QString::fromUtf8(text.data() + start, static_cast<qsizetype>(i - start));
        out += QChar(replacement);
        i += length;
        start = i;
    }
    // The tail after the last substitution, or the whole text when there was none.
    out += QString::fromUtf8(text.data() + start, static_cast<qsizetype>(text.size() - start));
}

}  // namespace

void writeGridCell(QTextDocument& document, std::string_view miniHtml, const QTextBlockFormat& lineFormat)
{
    QTextCursor cursor(&document);
    // An empty cell still takes lineFormat on the document's single block, so its line height
    // matches that of the other cells.
    if (miniHtml.empty()) {
        cursor.setBlockFormat(lineFormat);
        return;
    }
    std::string align;
    RunState state;
    bool lineEmpty = true;
    // startLine(true) formats the block the document already has; later lines insert a new block
    // with a blank character format, so no run format carries over.
    const auto startLine = [&](bool first) {
        QTextBlockFormat block = lineFormat;
        if (!align.empty())
            block.setAlignment(alignmentOf(align));
        if (first)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block, QTextCharFormat());
        lineEmpty = true;
        state = {};  // each line is a paragraph of its own: inline tags end with it
    };
    // A line with neither text nor tag gets one non-breaking space, matching the &nbsp; that
    // gridHtmlToRichText puts in an empty <p>.
    const auto endLine = [&] {
        if (lineEmpty)
            cursor.insertText(QString(QChar(u'\u00A0')), QTextCharFormat());
    };
    startLine(true);
    QString text;
    // Text is gathered across substitutions and inserted as one run in the format in force. Each
    // tag flushes first, so the text before it keeps the old format.
    const auto flush = [&] {
        if (text.isEmpty())
            return;
        cursor.insertText(text, state.format());
        text.clear();
        lineEmpty = false;
    };
    size_t i = 0;
    while (i < miniHtml.size()) {
        if (miniHtml[i] != '<') {
            // find returns npos when no tag follows; min turns that into the end of the text.
            const size_t next = std::min(miniHtml.find('<', i), miniHtml.size());
            appendText(text, miniHtml.substr(i, next - i));
            i = next;
            continue;
        }
        const auto close = miniHtml.find('>', i);
        const std::string_view tag = miniHtml.substr(i, close == std::string_view::npos ? miniHtml.npos : close - i + 1);
        i += tag.size();
        flush();
        if (startsWithNoCase(tag, "<br")) {
            endLine();
            startLine(false);
        } else if (isParagraphOpen(tag)) {
            align = alignOf(tag);
            // The paragraph tag restyles the current block instead of starting a new one, as
            // splitLines does. An empty ALIGN removes the alignment property rather than setting
            // left.
            QTextBlockFormat block = cursor.blockFormat();
            block.setAlignment(alignmentOf(align));
            if (align.empty())
                block.clearProperty(QTextFormat::BlockAlignment);
            cursor.setBlockFormat(block);
        } else if (startsWithNoCase(tag, "</p")) {
            align.clear();
        } else {
            // <BR>, paragraph tags and </p> take the branches above, so they alone leave a line
            // counted as empty.
            lineEmpty = false;  // as a tag in the rich text keeps the line from being blank
        }
        // Inline tags are read apart from the line branch above; a <BR> has already reset state in
        // startLine, so formatting never spans lines.
        if (startsWithNoCase(tag, "<font")) {
            state.colours.emplace_back(QString::fromStdString(attributeOf(tag, "color")));
        } else if (startsWithNoCase(tag, "</font")) {
            if (!state.colours.empty())
                state.colours.pop_back();
        } else if (startsWithNoCase(tag, "<b>")) {
            ++state.bold;
        } else if (startsWithNoCase(tag, "</b")) {
            // Clamped at zero, so a stray </b> cannot leave a later <b> without effect.
            state.bold = std::max(0, state.bold - 1);
        } else if (startsWithNoCase(tag, "<a ")) {
            // Links do not nest: a new <A> replaces the href, and any </a> ends the link.
            state.href = QString::fromStdString(attributeOf(tag, "href"));
        } else if (startsWithNoCase(tag, "</a")) {
            state.href.clear();
        }
    }
    // Closes the last run and the last line, since the text need not end with a tag.
    flush();
    endLine();
}

QString gridHtmlToRichText(std::string_view miniHtml)
{
    if (miniHtml.empty())
        return {};
    std::string out;
    for (const Line& line : splitLines(miniHtml)) {
        // For "A<BR><P ALIGN=right>B</P>", splitLines gives "A" and a right-aligned "B", so the
        // output is <p>A</p><p align="right">B</p>.
        out += line.align.empty() ? std::string("<p>") : "<p align=\"" + line.align + "\">";
        out += line.html.empty() ? std::string("&nbsp;") : line.html;
        out += "</p>";
    }
    return QString::fromStdString(out);
}

}  // namespace marovel::ui
