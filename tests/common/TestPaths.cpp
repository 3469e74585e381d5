/*
 * Turns the path macros set at compile time into strings; the CLI path exists only where its macro
 * is defined.
 */
#include "common/TestPaths.h"

namespace marovel::test {

std::string testSourceDir()
{
    return MAROVEL_SOURCE_DIR;
}

std::string testBinaryDir()
{
    return MAROVEL_BINARY_DIR;
}

#ifdef MAROVEL_CLI_PATH
std::string testCliPath()
{
    return MAROVEL_CLI_PATH;
}
#endif

} // namespace marovel::test
