/*
 * Keeps SIGINT and SIGTERM in one sig_atomic_t flag that only the handler sets and that the query,
 * the progress callback and the pause all read. The guard clears the flag when it is built, so an
 * interrupt from an earlier run does not cancel a new one.
 */
#include "cli/TransferInterrupt.h"

#include <csignal>
#include <thread>

namespace marovel::cli {
namespace {

volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int)
{
    interrupted = 1;
}

} // namespace

InterruptGuard::InterruptGuard()
{
    interrupted = 0;
    previousInt_ = std::signal(SIGINT, onInterrupt);
    previousTerm_ = std::signal(SIGTERM, onInterrupt);
}

InterruptGuard::~InterruptGuard()
{
    // SIG_ERR means installing had failed, so the default handler is put back instead.
    std::signal(SIGINT, previousInt_ == SIG_ERR ? SIG_DFL : previousInt_);
    std::signal(SIGTERM, previousTerm_ == SIG_ERR ? SIG_DFL : previousTerm_);
}

bool Interrupted()
{
    return interrupted != 0;
}

bool NotInterrupted(std::uint64_t, std::uint64_t)
{
    return interrupted == 0;
}

void PauseUnlessInterrupted(std::chrono::milliseconds wait)
{
    const auto until = std::chrono::steady_clock::now() + wait;
    while (interrupted == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

} // namespace marovel::cli
