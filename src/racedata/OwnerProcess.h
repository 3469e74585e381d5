#pragma once

// Temporary files named with the process that writes them, so that a later sweep can tell a file
// whose writer still runs from one left by a process that died (killed, crashed, power cut). This
// file and OwnerProcess.cpp are the only platform-specific code of it.

#include <cstdint>

namespace marovel {

std::uint64_t currentProcessId();

// False when no process of that id runs. A process that runs but cannot be inspected counts as
// running, so that a sweep never removes a live writer's file.
bool processIsRunning(std::uint64_t id);

} // namespace marovel
