#pragma once

// The folders of this build and the built marovel-cli. Headers shared by many test files call
// these rather than expanding the path macros, so that those files compile to the same thing in
// every clone and the compiler cache serves them to the others.

#include <string>

namespace marovel::test {

std::string testSourceDir();
std::string testBinaryDir();
// Only in the command line's test program.
std::string testCliPath();

} // namespace marovel::test
