#include "ui/RaceGridHtml.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace marovel::ui {
namespace {

struct Line {
    std::string align;  // empty: left
    std::string html;
};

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
    std::string value = lower.substr(at + 6);
    std::erase(value, '"');
    std::erase(value, '\'');
    const auto end = value.find_first_of(" >");
    return value.substr(0, end);
}

bool isParagraphOpen(std::string_view tag)
{
    return startsWithNoCase(tag, "<p ") || startsWithNoCase(tag, "<p>");
}

std::vector<Line> splitLines(std::string_view text)
{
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
        const auto close = text.find('>', i);
        const std::string_view tag = text.substr(i, close == std::string_view::npos ? text.npos : close - i + 1);
        i += tag.size();
        if (startsWithNoCase(tag, "<br")) {
            lines.push_back({align, {}});
        } else if (isParagraphOpen(tag)) {
            align = alignOf(tag);
            lines.back().align = align;
        } else if (startsWithNoCase(tag, "</p")) {
            align.clear();
        } else {
            lines.back().html += tag;
        }
    }
    return lines;
}

}  // namespace

QString gridHtmlToRichText(std::string_view miniHtml)
{
    if (miniHtml.empty())
        return {};
    std::string out;
    for (const Line& line : splitLines(miniHtml)) {
        out += line.align.empty() ? std::string("<p>") : "<p align=\"" + line.align + "\">";
        out += line.html.empty() ? std::string("&nbsp;") : line.html;
        out += "</p>";
    }
    return QString::fromStdString(out);
}

}  // namespace marovel::ui
