#pragma once

// The one worker thread of a window that transfers files. The window starts a job and gets its
// result later on its own thread; nothing waits on the window's thread while the job runs, and
// the job never waits on the window's thread except for an answer that cancel() also gives.
// Stopping (when the window closes or is deleted) cancels the job, waits for its thread and drops
// every report not yet delivered, so no result reaches a window that is gone.

#include "download/HttpClient.h"

#include <QObject>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace marovel::ui {

// What a window shows of the running transfer.
struct TransferState {
    bool running = false; // false also while the job pauses between attempts or asks
    int attempt = 1;      // of the running transfer at its file or page
    std::uint64_t received = 0;
    std::uint64_t announced = 0;
    std::chrono::milliseconds quiet{0};  // since the last byte arrived (or the transfer began)
};

// After this long without a byte the window says it is waiting for the server.
inline constexpr std::chrono::milliseconds kQuietBeforeWaiting{3000};

// The bytes so far, or the wait for the server, after the attempt when it is not the first;
// empty when no transfer runs.
QString transferStateText(const TransferState& state);

class WindowWorker : public QObject {
    Q_OBJECT
public:
    explicit WindowWorker(QObject* window);
    ~WindowWorker() override;

    // Runs work on a new thread; then runs on the window's thread once it has ended (not after
    // stop()). False while an earlier job has not ended.
    bool start(std::function<void()> work, std::function<void()> then = {});
    // A job runs, or its end has not been delivered yet.
    bool busy() const { return busy_; }
    // Asks the job to end: progress callbacks return false (libcurl aborts at its next tick),
    // pauses end and a pending question is answered no.
    void cancel();
    // cancel(), then waits for the thread; nothing of the job reaches the window afterwards.
    void stop();
    // The job was asked to end; any thread.
    bool cancelled() const { return cancelled_.load(); }

    // --- for the job, on its thread ---
    // Runs f on the window's thread, later, unless the worker has been stopped by then.
    void post(std::function<void()> f);
    // A progress callback for a transfer: it counts bytes for transferState() and stops the
    // transfer on cancel.
    TransferProgress progress();
    // A transfer begins: its bytes, gauge and waiting time start from nothing.
    void beginAttempt(int attempt);
    // Waits, ending early on cancel.
    void pause(std::chrono::milliseconds wait);
    // Asks question on the window's thread and waits for the answer; false when cancelled.
    bool ask(std::function<bool()> question);

    // What the window shows; on the window's thread.
    TransferState transferState() const;

private:
    struct Shared;
    void finish(std::function<void()> then);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
    bool busy_ = false;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> stopped_{false};
};

}  // namespace marovel::ui
