/*
 * Runs one job at a time on its own std::thread and carries the job's reports back to the owning
 * QObject's thread as queued calls. The Shared block holds everything the job and its callbacks
 * touch: the cancel flag, byte counts, attempt number, last-data time and a generation counter.
 * progress() and the posted lambdas each keep their own copy of its shared_ptr. Each posted call
 * records the generation current when it was posted, and it runs only if stop() has not raised
 * that generation since. The job's end is posted the same way, so finish() joins the thread and
 * clears busy_ on the window's thread after every earlier report.
 */
#include "ui/WindowWorker.h"

#include <QLocale>
#include <QMetaObject>

namespace marovel::ui {

namespace {

// Uses the steady clock, so waiting times do not jump when the wall clock is set.
std::int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// Lives as long as the last lambda that holds it, so a question answered after the window went
// away writes into memory of its own.
struct WindowWorker::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> running{false};
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::uint64_t> announced{0};
    std::atomic<std::int64_t> lastData{0};
    std::atomic<int> attempt{1};
    std::atomic<bool> transferring{false}; // not while the job pauses or waits for an answer
    std::atomic<unsigned> generation{0};
};

// The worker is parented to the window, so Qt deletes it with the window, and the destructor's
// stop() then joins the thread.
WindowWorker::WindowWorker(QObject* window) : QObject(window), shared_(std::make_shared<Shared>()) {}

WindowWorker::~WindowWorker()
{
    stop();
}

bool WindowWorker::start(std::function<void()> work, std::function<void()> then)
{
    // busy_ stays true until finish() runs on the window's thread, so a start() before the earlier
    // end has been delivered is refused.
    if (busy_)
        return false;
    // Assigning to a std::thread that is still joinable terminates the program, so any thread that
    // has not been joined is joined first.
    if (thread_.joinable())
        thread_.join();
    busy_ = true;
    shared_->cancelled = false;
    cancelled_ = false;
    shared_->running = true;
    beginAttempt(1);
    thread_ = std::thread([this, work = std::move(work), then = std::move(then)]() mutable {
        work();
        shared_->running = false;
        // The last report of the job: the window learns of the end after every earlier report.
        post([this, then = std::move(then)]() mutable { finish(std::move(then)); });
    });
    return true;
}

void WindowWorker::finish(std::function<void()> then)
{
    if (thread_.joinable())
        thread_.join();
    busy_ = false;
    if (then)
        then();
}

void WindowWorker::cancel()
{
    {
        std::lock_guard lock(shared_->mutex);
        shared_->cancelled = true;
        cancelled_ = true;
    }
    shared_->wake.notify_all();
}

void WindowWorker::stop()
{
    cancel();
    if (thread_.joinable())
        thread_.join();
    shared_->running = false;
    ++shared_->generation;  // reports already queued are dropped
    busy_ = false;
}

void WindowWorker::post(std::function<void()> f)
{
    // The generation is read on the posting thread, now, and compared again on the window's thread
    // when the call runs.
    const unsigned generation = shared_->generation.load();
    QMetaObject::invokeMethod(
        this,
        [this, generation, f = std::move(f)]() mutable {
            if (shared_->generation.load() == generation)
                f();
        },
        Qt::QueuedConnection);
}

TransferProgress WindowWorker::progress()
{
    return [shared = shared_](std::uint64_t received, std::uint64_t announced) {
        // A count that goes back is the next transfer starting.
        if (received != shared->received.exchange(received))
            shared->lastData = nowMs();
        shared->announced = announced;
        shared->transferring = true;
        // Returning false asks the transfer to abort.
        return !shared->cancelled.load();
    };
}

void WindowWorker::beginAttempt(int attempt)
{
    shared_->attempt = attempt;
    shared_->received = 0;
    shared_->announced = 0;
    shared_->lastData = nowMs();
    shared_->transferring = true;
}

void WindowWorker::pause(std::chrono::milliseconds wait)
{
    shared_->transferring = false;
    std::unique_lock lock(shared_->mutex);
    // The predicate ends the wait as soon as cancel() sets the flag under the same mutex;
    // otherwise the wait lasts the full time.
    shared_->wake.wait_for(lock, wait, [this] { return shared_->cancelled.load(); });
}

bool WindowWorker::ask(std::function<bool()> question)
{
    struct Answer {
        bool given = false;
        bool yes = false;
    };
    // The answer has its own shared block because the posted question can still run after ask()
    // has returned on cancel.
    auto answer = std::make_shared<Answer>();
    shared_->transferring = false;
    post([shared = shared_, answer, question = std::move(question)] {
        const bool yes = question();
        {
            std::lock_guard lock(shared->mutex);
            answer->given = true;
            answer->yes = yes;
        }
        shared->wake.notify_all();
    });
    std::unique_lock lock(shared_->mutex);
    // Wakes on the posted answer or on cancel(). If stop() drops the posted question, only
    // cancel() ends this wait.
    shared_->wake.wait(lock, [&] { return answer->given || shared_->cancelled.load(); });
    return answer->given && answer->yes && !shared_->cancelled.load();
}

QString transferStateText(const TransferState& state)
{
    if (!state.running)
        return {};
    QString text;
    const QLocale numbers(QLocale::Japanese, QLocale::Japan);
    // The seconds come from integer division: for example, quiet of 4700 ms shows as 4 seconds.
    if (state.quiet >= kQuietBeforeWaiting)
        text = u"サーバーの応答を待っています（%1秒）"_qs.arg(state.quiet.count() / 1000);
    else if (state.announced > 0)
        text = u"%1 / %2 バイト受信"_qs.arg(numbers.toString(static_cast<qulonglong>(state.received)),
                                            numbers.toString(static_cast<qulonglong>(state.announced)));
    else
        text = u"%1 バイト受信"_qs.arg(numbers.toString(static_cast<qulonglong>(state.received)));
    // The attempt number is put before the bytes or the waiting text only from the second attempt
    // on.
    if (state.attempt > 1)
        return u"%1回目を試しています：%2"_qs.arg(state.attempt).arg(text);
    return text;
}

TransferState WindowWorker::transferState() const
{
    TransferState state;
    // The transfer counts as running only if the end has not reached the window, work() has not
    // returned, and no pause or question is under way.
    state.running = busy_ && shared_->running.load() && shared_->transferring.load();
    state.attempt = shared_->attempt.load();
    state.received = shared_->received.load();
    state.announced = shared_->announced.load();
    // Clamped at 0. For example, lastData 10000 and now 13500 give 3500 ms, which is past
    // kQuietBeforeWaiting, so the waiting text is shown.
    state.quiet = std::chrono::milliseconds(std::max<std::int64_t>(0, nowMs() - shared_->lastData.load()));
    return state;
}

}  // namespace marovel::ui
