#include "racedata/ProgramLayout.h"

#include "ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace marovel {
namespace {

using namespace marovel::test;

void touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// A build folder keeps modules and help beside the program, an installed copy under
// ../lib/marovel and ../share/marovel; a copy beside the program wins, so a build folder never
// picks up an older installed module, and with neither the message names the place beside it.
TEST(ProgramLayout, BesideFirstThenTheInstalledFolders)
{
    TempDir tmp;
    const fs::path bin = tmp.path() / "usr" / "bin";
    fs::create_directories(bin);
    const fs::path installedModule = tmp.path() / "usr" / "lib" / "marovel" / "marovel-archive.so";
    const fs::path installedHelp = tmp.path() / "usr" / "share" / "marovel" / "help" / "index.html";

    EXPECT_EQ(moduleFile(bin, "marovel-archive.so"), bin / "marovel-archive.so");
    EXPECT_EQ(sharedDataFile(bin, "help/index.html"), bin / "help/index.html");

    touch(installedModule);
    touch(installedHelp);
    EXPECT_EQ(moduleFile(bin, "marovel-archive.so"), installedModule);
    EXPECT_EQ(sharedDataFile(bin, "help/index.html"), installedHelp);
    // Each kind only in its own folder.
    EXPECT_EQ(moduleFile(bin, "help/index.html"), bin / "help/index.html");
    EXPECT_EQ(sharedDataFile(bin, "marovel-archive.so"), bin / "marovel-archive.so");

    touch(bin / "marovel-archive.so");
    touch(bin / "help" / "index.html");
    EXPECT_EQ(moduleFile(bin, "marovel-archive.so"), bin / "marovel-archive.so");
    EXPECT_EQ(sharedDataFile(bin, "help/index.html"), bin / "help/index.html");
}

}  // namespace
}  // namespace marovel
