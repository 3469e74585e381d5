/*
 * Writes the HTML newsletter pages, one page for each venue group of the first date. Each page
 * gets its head, menu and results opening before the walk, one race section for each race computed
 * during the walk, and its end after the walk. MakeVenueGroups decides which races are walked and
 * which page each race goes to. The walk's step maps a race index back to its group through a
 * counter shared between calls, which relies on races arriving in index order. The head writes the
 * palette as classes c0 to c9, and RunnerCellClass picks one of them for each table cell.
 */
#include "export/NewsletterPages.h"

#include "export/ExportNames.h"
#include "racedata/FileIo.h"

#include <optional>
#include <system_error>

namespace marovel {
namespace {

// A background and text colour pair, written into one style class.
struct PaletteEntry {
    std::string_view background;
    std::string_view text;
};
// Entry n is written as class cn, so the position of each entry is the class number that cells
// refer to.
constexpr std::array<PaletteEntry, PaletteSize> Palette{{
    {"#5FA2E4", "#FFFFFF"},
    {"#FFFFFF", "#000000"},
    {"#DDDDDD", "#000000"},
    {"#000000", "#FFFFFF"},
    {"#FF0000", "#FFFFFF"},
    {"#0000FF", "#FFFFFF"},
    {"#FFFF00", "#000000"},
    {"#008000", "#FFFFFF"},
    {"#FF9900", "#000000"},
    {"#FF66FF", "#000000"},
}};
// These three indices, together with FrameClasses, are the only class numbers RunnerCellClass
// returns.
constexpr int HeaderClass = 0;
constexpr int OrdinaryClass = 1;
constexpr int EmptyClass = 2;
// Frames 1 to 8: white, black, red, blue, yellow, green, orange, pink.
constexpr std::array<int, 8> FrameClasses{1, 3, 4, 5, 6, 7, 8, 9};

// The exact opening tag is matched by escapeParagraph and skipped by RunnerCellClass to reach the
// frame digit, so changing it changes both.
constexpr std::string_view CentredParagraph = "<P ALIGN=\"center\">";
constexpr std::string_view ParagraphEnd = "</P>";

constexpr std::string_view PageTitle = "マロベル メルマガサービス";
constexpr std::string_view TopAnchor = "a0";

std::string str(std::string_view text) { return std::string(text); }

void append(std::vector<std::string>& to, std::vector<std::string> lines)
{
    to.insert(to.end(), std::make_move_iterator(lines.begin()), std::make_move_iterator(lines.end()));
}

// A paragraph cell holding data: the text inside the tags is escaped, the tags are kept.
std::string escapeParagraph(const std::string& cell)
{
    // The size check keeps the inner length below from going negative when the two tags would
    // overlap. A cell that is not wrapped in both tags is escaped whole, tags included.
    if (cell.size() < CentredParagraph.size() + ParagraphEnd.size() || !cell.starts_with(CentredParagraph) ||
        !cell.ends_with(ParagraphEnd))
        return HtmlEscape(cell);
    const std::string_view inner =
        std::string_view(cell).substr(CentredParagraph.size(), cell.size() - CentredParagraph.size() - ParagraphEnd.size());
    return str(CentredParagraph) + HtmlEscape(inner) + str(ParagraphEnd);
}

// The grid's cell texts as the page takes them: plain data escaped, intended mark-up kept.
std::string pageCell(const std::string& cell, int column)
{
    // Name and jockey are escaped whole, and weight keeps its paragraph tags. Every other column
    // is written exactly as the grid holds it.
    switch (column) {
    case HtmlName:
    case HtmlJockey:
        return HtmlEscape(cell);
    case HtmlWeight:
        return escapeParagraph(cell);
    default:
        return cell;
    }
}

// An outer table whose single cell is coloured and holds an inner table with 1-pixel spacing, so
// the colour shows between the inner cells as lines.
std::vector<std::string> boxOpening()
{
    return {R"(<TABLE WIDTH="100%"  BORDER="0" CELLSPACING="0" CELLPADDING="0">)", R"(<TR><TD BGCOLOR="#0080FF">)",
            R"(<TABLE WIDTH="100%"  BORDER="0" CELLSPACING="1" CELLPADDING="2">)"};
}

std::vector<std::string> boxClosing() { return {"</TABLE>", "</TD></TR>", "</TABLE>"}; }

std::string boxHeader(const std::string& text)
{
    return R"(<TR><TD BGCOLOR="#5AB5FE"class="c0" nowrap>)" + text + "</TD></TR>";
}

std::string boxRow(const std::string& text)
{
    return R"(<TR><TD BGCOLOR="#FFFFFF" class="c1" nowrap>)" + text + "</TD></TR>";
}

// Returns balanced lines: the opening, the header row, one row for each text and the closing.
std::vector<std::string> box(const std::string& header, const std::vector<std::string>& rows)
{
    std::vector<std::string> lines = boxOpening();
    lines.push_back(boxHeader(header));
    for (const std::string& row : rows)
        lines.push_back(boxRow(row));
    append(lines, boxClosing());
    return lines;
}

std::vector<std::string> betTables(const BetPanel& panel)
{
    // Reads a panel label's text and escapes it. The labels are passed exactly as the panel names
    // them.
    const auto L = [&panel](std::string_view label) { return HtmlEscape(panel.text(label)); };
    // Four boxes in one 600-wide row, separated by 5-wide spacer cells.
    std::vector<std::string> lines{R"(<TABLE WIDTH="600"  BORDER="0" CELLSPACING="0" CELLPADDING="0">)",
                                   R"(<TR><TD WIDTH="130" VALIGN="TOP">)"};
    append(lines, box("馬連(流し) " + L("lblKai0"),
                      {L("lblKai1") + "軸⇒" + L("lblKai2"), L("lblKai3") + "軸⇒" + L("lblKai4")}));
    // The first column's cell stays open, as the pages have always been written.
    append(lines, {R"(<TD WIDTH="5"> </TD>)", R"(<TD WIDTH="130" VALIGN="TOP">)"});
    append(lines, box("馬単(流し) " + L("lblKai5"),
                      {L("lblKai6") + "軸⇒" + L("lblKai7"), L("lblKai8") + "軸⇒" + L("lblKai9")}));
    append(lines, {"</TD>", R"(<TD WIDTH="5"> </TD>)", R"(<TD WIDTH="163" VALIGN="TOP">)"});
    append(lines, box(L("lblKai18") + "(フォーメーション) " + L("lblKai10"),
                      {"1着⇒" + L("lblKai11"), "2着⇒" + L("lblKai12"), "3着⇒" + L("lblKai13")}));
    append(lines, {"</TD>", R"(<TD WIDTH="5" VALIGN="TOP"> </TD>)", R"(<TD WIDTH="162" VALIGN="TOP">)"});
    append(lines, box("3連単(フォーメーション) " + L("lblkai14"),
                      {"1着⇒" + L("lblKai16"), "2着⇒" + L("lblKai15"), "3着⇒" + L("lblKai17")}));
    // Closes the row and the outer table of the four boxes.
    append(lines, {"</TD>", "</TR>", "</TABLE>", "</BR>"});
    return lines;
}

}  // namespace

// Scans from race 0 while the date matches the first race's date, and opens a new group whenever
// the course differs from the previous race's. Courses A, A, B, C, C give a (0, 2), b (2, 1) and c
// (3, 2). A course that comes back after another, as in A, B, A, gets a group of its own.
std::vector<VenueGroup> MakeVenueGroups(const RaceDayData& day)
{
    std::vector<VenueGroup> groups;
    // With no races there are no groups, so no pages are built.
    if (day.raceCount <= 0)
        return groups;
    const std::string& firstDate = day.races[0].dateText;
    for (int race = 0; race < day.raceCount && day.races[race].dateText == firstDate; ++race) {
        const std::string& course = day.races[race].courseName;
        if (groups.empty() || groups.back().courseName != course) {
            // A fourth course ends the scan entirely, so it and every later race are left out of
            // all groups.
            if (groups.size() == VenueLooks.size())
                break;
            const VenueLook& look = VenueLooks[groups.size()];
            // The group starts with a count of 0, and the increment below counts its first race
            // too.
            groups.push_back({look.letter, look.headerColour, course, race, 0});
        }
        ++groups.back().raceCount;
    }
    return groups;
}

std::string NewsletterFileName(const RaceDayData& day, char letter)
{
    // DayFileName gives "mv" + yymmdd + extension.
    return "mvm" + DayFileName(day, "").substr(2) + "_" + letter + ".html";
}

std::vector<std::filesystem::path> NewsletterFiles(const std::filesystem::path& folder, const RaceDayData& day)
{
    std::vector<std::filesystem::path> files;
    // Uses the same groups as ExportNewsletterPages, so these are the paths the export writes.
    for (const VenueGroup& group : MakeVenueGroups(day))
        files.push_back(folder / NewsletterFileName(day, group.letter));
    return files;
}

std::string PaletteText(int n)
{
    // at() throws std::out_of_range for any n outside 0 to 9.
    const PaletteEntry& entry = Palette.at(static_cast<size_t>(n));
    // Only the header class c0 centres its text.
    return "{background-color: " + str(entry.background) + ";color: " + str(entry.text) +
           ";font-size:9pt;font-family: ＭＳ Ｐゴシック;" + (n == HeaderClass ? "text-align: center;" : "") +
           "vertical-align: middle}";
}

int RunnerCellClass(const TextTable& grid, int row, int column)
{
    // Row -1 is the header row.
    if (row < 0)
        return HeaderClass;
    // at() throws for a row beyond the grid or a column beyond the row.
    const auto& cells = grid.at(static_cast<size_t>(row));
    const auto filled = [&cells](int col) { return !cells.at(static_cast<size_t>(col)).empty(); };
    switch (column) {
    case HtmlFrame: {
        // The frame number is the character after the paragraph tag.
        const std::string& frame = cells[HtmlFrame];
        // A cell holding the opening tag, then 3, then the closing tag yields the digit 3 and so
        // FrameClasses[2], which is 4. A cell no longer than the tag gives no digit.
        const char digit = frame.size() > CentredParagraph.size() ? frame[CentredParagraph.size()] : '\0';
        // Any other frame keeps the grid's default: an ordinary cell.
        return digit >= '1' && digit <= '8' ? FrameClasses[static_cast<size_t>(digit - '1')] : OrdinaryClass;
    }
    case HtmlPattern:
    case HtmlWin:
    case HtmlRecovery:
    case HtmlTotal:
        // An empty cell in one of these columns is shaded with c2.
        return filled(column) ? OrdinaryClass : EmptyClass;
    case HtmlType:
        // The type cell follows whether the pattern cell is filled, not its own content.
        return filled(HtmlPattern) ? OrdinaryClass : EmptyClass;
    default:
        return OrdinaryClass;
    }
}

std::string HtmlEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Works byte by byte and escapes only these four characters; a single quote is left unchanged.
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::vector<std::string> NewsletterHead()
{
    std::vector<std::string> lines{
        "<HTML>",
        "<HEAD>",
        "<TITLE>" + str(PageTitle) + "</TITLE>",
        R"(<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=shift_jis">)",
        R"(<STYLE TYPE="text/css">)",
        "<!--",
        ".small{ font-size:12px;}",
        "a{ text-decoration: none;}",
        "a:hover{ text-decoration: underline;}",
        "a:active{ text-decoration: underline;}",
        "#result { width: 650px;\tpadding-left: 45px;}",
    };
    // One rule for each palette entry, c0 to c9, matching the numbers RunnerCellClass returns.
    for (int n = 0; n < PaletteSize; ++n)
        lines.push_back(".c" + std::to_string(n) + " " + PaletteText(n));
    append(lines, {"-->", "</STYLE>", "</HEAD>",
                   R"(<BODY BGCOLOR="#FFFFFF" TEXT="#000000" LINK="#336699" VLINK="#336699" ALINK="#3399CC">)"});
    return lines;
}

std::vector<std::string> NewsletterMenu(const RaceDayData& day, const VenueGroup& group)
{
    std::vector<std::string> lines{
        R"(<a name=")" + str(TopAnchor) + R"("></a>)",
        R"(<table width="250" border="0" cellpadding="2" cellspacing="1" CLASS="small"><tr><td colspan="2" align="center" bgcolor=")" +
            str(group.headerColour) + R"("><b><font color="#FFFFFF">)" + HtmlEscape(group.courseName) +
            "</font></b></td></tr>",
        R"(<tr><td width="20" height="20" align="center" bgcolor="#CCCCCC"><div align="center"><b>Ｒ</b></div></td><td width="230" height="20" align="center" bgcolor="#CCCCCC"><b>レース名</b></td></tr>)",
    };
    // k is the race's 1-based number within its group. Its anchor name matches the one the
    // export's step gives that race's section.
    for (int k = 1; k <= group.raceCount; ++k) {
        // The group's races are consecutive, so race k is at firstRace + k - 1 in the day.
        const RaceInfo& race = day.races[static_cast<size_t>(group.firstRace + k - 1)];
        lines.push_back(
            R"(<tr><td width="20" height="20" align="center" bgcolor="#CCCCCC"><div align="center"><font color="#000000">)" +
            std::to_string(k) + "</font></div></td>" +
            R"(<td width="230" height="20" bgcolor="#EEEEEE"><font color="#000000"><a HREF="#)" +
            RaceAnchorName(group.letter, k) + R"(">)" + HtmlEscape(race.summaryText) + "</a></font></td></tr>");
    }
    append(lines, {"</table>", ""});
    return lines;
}

std::vector<std::string> NewsletterResultsOpening()
{
    return {R"(<DIV ID="result">)", R"(<HR align="left" width="600" size="1">)", "<BR>"};
}

std::string RaceAnchorName(char letter, int k)
{
    return std::string(1, letter) + std::to_string(k);
}

std::vector<std::string> NewsletterRunnerTable(const PlannedRace& planned)
{
    const TextTable grid = BuildNewsletterGrid(planned.race, MarksOf(planned.bets));
    const auto cell = [](int cls, std::string_view width, const std::string& text) {
        return "<TD" + str(width) + R"( class="c)" + std::to_string(cls) + R"(">)" + text + "</TD>";
    };
    std::vector<std::string> lines{R"(<TABLE BORDER="0" CELLSPACING="1" CELLPADDING="2">)"};
    std::string header = "<TR>";
    // Every header cell uses class c0 and takes its column's width.
    for (const HtmlGridColumn& column : HtmlGridColumns)
        header += cell(HeaderClass, R"( WIDTH=")" + std::to_string(column.width) + R"(")", str(column.header));
    lines.push_back(header + "</TR>");
    for (int row = 0; row < static_cast<int>(grid.size()); ++row) {
        std::string line = "<TR>";
        // Each data cell gets its class from RunnerCellClass and its text through pageCell.
        for (int column = 0; column < HtmlColumnCount; ++column)
            line += cell(RunnerCellClass(grid, row, column), "",
                         pageCell(grid[static_cast<size_t>(row)][static_cast<size_t>(column)], column));
        lines.push_back(line + "</TR>");
    }
    lines.push_back("</TABLE>");
    return lines;
}

std::vector<std::string> NewsletterRaceBlock(const PlannedRace& planned)
{
    const ComputedRace& race = planned.race;
    // This outer table is closed at the end of the block, after the runner table's wrapper.
    std::vector<std::string> lines{R"(<TABLE CELLPADDING="0" CELLSPACING="0" BORDER="0">)", "<TR>", "<TD NOWRAP>"};
    lines.push_back(R"(<SPAN CLASS="small">)" + HtmlEscape(race.info.title1) + "<BR>" + HtmlEscape(race.info.title2) +
                    "<BR>" + HtmlEscape(race.frontRunnerText) + "</SPAN><BR><BR>");
    // A single-axis plan leaves the first quinella code unused: such a race has no bet tables.
    if (planned.bets.plan.quinellaCodes[0] != "000000")
        append(lines, betTables(planned.bets.panel));
    // The runner table sits in a coloured cell, and its 1-pixel cell spacing lets that colour show
    // between its cells.
    append(lines, {R"(<TABLE CELLPADDING="0" CELLSPACING="0" BORDER="0" WIDTH="600">)", "<TR>", R"(<TD BGCOLOR="#0080FF">)"});
    append(lines, NewsletterRunnerTable(planned));
    append(lines, {"</TD>", "</TR>", "</TABLE>", "</TD>", "</TR>", "</TABLE>", ""});
    return lines;
}

std::vector<std::string> NewsletterRaceSection(const PlannedRace& planned, std::string_view anchorName)
{
    // The anchor comes before the race block, so the menu's links land at the top of the race.
    std::vector<std::string> lines{R"(<a name=")" + str(anchorName) + R"("></a>)"};
    append(lines, NewsletterRaceBlock(planned));
    lines.push_back(
        R"(<BR><HR align="left" width="600" size="1"><TABLE WIDTH="600" BORDER="0" CELLSPACING="0" CELLPADDING="0"><TR><TD ALIGN="RIGHT"><font size="2"><a href="#)" +
        str(TopAnchor) + R"(">トップメニュー</a></font></TD></TR></TABLE><BR>)");
    return lines;
}

std::vector<std::string> NewsletterEnd()
{
    return {"</DIV>", "</BODY>", "</HTML>", ""};
}

Result<BatchOutcome> ExportNewsletterPages(const std::filesystem::path& folder, const RaceDayData& day,
                                           const std::filesystem::path& dataFolder, const RaceModes& modes,
                                           const BatchHooks& hooks)
{
    const std::vector<VenueGroup> groups = MakeVenueGroups(day);
    std::vector<std::vector<std::string>> pages;
    for (const VenueGroup& group : groups) {
        std::vector<std::string> page = NewsletterHead();
        append(page, NewsletterMenu(day, group));
        append(page, NewsletterResultsOpening());
        pages.push_back(std::move(page));
    }

    // The groups are consecutive from the first race: the walk stops after the last of them.
    const int walked = groups.empty() ? 0 : groups.back().firstRace + groups.back().raceCount;
    std::optional<RaceDayData> shortDay;
    if (walked != day.raceCount) {
        shortDay = day;
        // The walk visits races 0 to raceCount - 1, so lowering the count stops it after the last
        // grouped race. The day is copied only when that is needed.
        shortDay->raceCount = walked;
    }
    // The group index is shared across step calls and only moves forward, because races come in
    // index order.
    size_t group = 0;
    const auto step = [&](const PlannedRace& planned) {
        const int race = planned.race.raceIndex;
        // Skips groups whose range has ended. Every walked race is below walked, so the loop stops
        // within the last group.
        while (race >= groups[group].firstRace + groups[group].raceCount)
            ++group;
        // Race 7 in a group that starts at race 5 gets k = 3, and so the anchor b3 that its menu
        // links to.
        const int k = race - groups[group].firstRace + 1;
        append(pages[group], NewsletterRaceSection(planned, RaceAnchorName(groups[group].letter, k)));
    };
    const auto outcome = RunBatchWalk(shortDay ? *shortDay : day, dataFolder, modes, step, hooks);
    // A failed walk returns before any page is written.
    if (!outcome)
        return outcome;

    // A cancelled walk still writes every page, with the races done so far.
    for (size_t g = 0; g < groups.size(); ++g) {
        // Pages are written one after another, so a failed write leaves the earlier pages of this
        // loop already written.
        append(pages[g], NewsletterEnd());
        const std::filesystem::path file = folder / NewsletterFileName(day, groups[g].letter);
        // The message already carries the reason, in Japanese.
        if (auto written = writeTextFileAtomic(file, pages[g]); !written)
            return std::unexpected(written.error());
    }
    // The outcome carries the cancel flag and the race messages for BatchReport.
    return outcome;
}

}  // namespace marovel
