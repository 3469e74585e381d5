/*
 * Turns the build's compile-time path macros into Qt strings, the one place those paths are
 * expanded.
 */
#include "UiTestPaths.h"

namespace marovel::test {

QString testSourceFolder() { return QString::fromUtf8(MAROVEL_SOURCE_DIR); }
QString testBuildFolder() { return QString::fromUtf8(MAROVEL_BINARY_DIR); }
QString appProgramPath() { return QString::fromUtf8(MAROVEL_APP_PATH); }
QString cliProgramPath() { return QString::fromUtf8(MAROVEL_CLI_PATH); }
QString browserModuleFolder() { return QString::fromUtf8(MAROVEL_BROWSER_MODULE_DIR); }

}  // namespace marovel::test
