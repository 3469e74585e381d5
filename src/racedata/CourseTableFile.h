#pragma once

// The course table files as stored in "Data/" of the data folder: their names and their
// scrambling (the high and low four bits of every byte exchanged, its own inverse). Reading the
// figures out of them is the index's work; the sample writer and the table command use these too.

#include <string>
#include <string_view>
#include <vector>

namespace marovel {

std::string swapNibbles(std::string_view bytes);

// The bare file name for a race ("04S1600.dat"), or empty when the surface has no tables.
// Outer-course turf gives the "SO" name; the loader falls back to "S" when that file is missing.
std::string CourseTableFileName(std::string_view courseName, std::string_view surfaceName,
                                std::string_view courseSideName, std::string_view distanceText);
bool IsOuterCourseTurf(std::string_view surfaceName, std::string_view courseSideName);

// The file bytes for UTF-8 lines: CP932, CR LF after every line, scrambled.
std::string EncodeCourseTable(const std::vector<std::string>& utf8Lines);
// The UTF-8 lines of course table file bytes (split at CR LF, a bare CR or a bare LF).
std::vector<std::string> DecodeCourseTable(std::string_view fileBytes);

}  // namespace marovel
