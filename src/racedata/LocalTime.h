#pragma once

#include <ctime>

namespace marovel {

// The computer's local time now (the race days and the charge log go by the clock on the wall).
std::tm LocalTimeNow();

}  // namespace marovel
