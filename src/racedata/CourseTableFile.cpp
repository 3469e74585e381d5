/*
 * Turns a race's course, surface, side and distance into a course table file name, and moves
 * between UTF-8 lines and stored bytes. Encoding writes each line as CP932 with CR LF, then swaps
 * the nibbles of every byte. Decoding swaps first, then splits the lines and converts them back.
 */
#include "racedata/CourseTableFile.h"

#include "racedata/Cp932.h"
#include "racedata/FileIo.h"
#include "racedata/ZypHen.h"

namespace marovel {

std::string swapNibbles(std::string_view bytes)
{
    std::string out(bytes);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        // E.g. 0x12 becomes 0x21; applying it twice gives the bytes back.
        c = static_cast<char>(static_cast<unsigned char>((b << 4) | (b >> 4)));
    }
    return out;
}

bool IsOuterCourseTurf(std::string_view surfaceName, std::string_view courseSideName)
{
    return surfaceName == "芝" && courseSideName == "外";
}

std::string CourseTableFileName(std::string_view courseName, std::string_view surfaceName,
                                std::string_view courseSideName, std::string_view distanceText)
{
    std::string letters;
    // Turf gives "S", or "SO" on the outer course, and dirt gives "D". E.g. a course code, "S" and
    // "1600" give the code + "S1600.dat".
    if (surfaceName == "芝")
        letters = IsOuterCourseTurf(surfaceName, courseSideName) ? "SO" : "S";
    else if (surfaceName == "ダ")
        letters = "D";
    else
        return {};
    return ZypHen::CourseCodeOf(courseName) + letters + std::string(distanceText) + ".dat";
}

std::string EncodeCourseTable(const std::vector<std::string>& utf8Lines)
{
    std::string plain;
    for (const auto& line : utf8Lines)
        plain += toCp932(line) + "\r\n";
    return swapNibbles(plain);
}

std::vector<std::string> DecodeCourseTable(std::string_view fileBytes)
{
    const std::string plain = swapNibbles(fileBytes);
    std::vector<std::string> lines;
    for (const auto line : splitLines(plain))
        lines.push_back(toUtf8(line));
    return lines;
}

}  // namespace marovel
