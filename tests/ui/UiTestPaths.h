#pragma once

// The folders and programs of this build. Only UiTestPaths.cpp expands the build's paths, so that
// every other test file compiles to the same thing in any clone and the compiler cache serves it.

#include <QString>

namespace marovel::test {

QString testSourceFolder();
QString testBuildFolder();
QString appProgramPath();
QString cliProgramPath();
// Where the build puts the embedded-browser module (the test programs do not sit beside it).
QString browserModuleFolder();

}  // namespace marovel::test
