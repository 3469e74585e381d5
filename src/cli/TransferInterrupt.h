#pragma once

// Ctrl+C (SIGINT) and SIGTERM during a transfer end it as the window's cancel does: the running
// transfer returns and removes its partial file, and the command fails with the usual status.

#include <chrono>
#include <cstdint>

namespace marovel::cli {

inline constexpr const char* kInterruptedMessage = "ダウンロードを中止しました。";

// Catches the two signals while it lives; the previous handlers come back when it goes.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    void (*previousInt_)(int);
    void (*previousTerm_)(int);
};

bool Interrupted();
// A transfer progress callback that only stops on an interrupt.
bool NotInterrupted(std::uint64_t, std::uint64_t);
// The wait between attempts, cut short by an interrupt (the next attempt then cancels at once).
void PauseUnlessInterrupted(std::chrono::milliseconds wait);

} // namespace marovel::cli
