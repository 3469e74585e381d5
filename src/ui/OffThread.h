#pragma once

// Long transfers run on a worker thread while the window keeps serving its events; questions
// and progress from the worker come back to the window's thread.

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <functional>
#include <optional>
#include <type_traits>

namespace marovel::ui {

// Runs work on a new thread and returns when it is done; the caller's events are served meanwhile.
inline void runOffUiThread(std::function<void()> work)
{
    QEventLoop loop;
    QThread* worker = QThread::create(std::move(work));
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    if (!worker->isFinished())
        loop.exec();
    worker->wait();
    delete worker;
}

// Calls f on the thread of context and waits for its result (directly when already there).
template <typename F>
auto onThreadOf(QObject* context, F f) -> decltype(f())
{
    using R = decltype(f());
    if (QThread::currentThread() == context->thread())
        return f();
    if constexpr (std::is_void_v<R>) {
        QMetaObject::invokeMethod(context, f, Qt::BlockingQueuedConnection);
    } else {
        std::optional<R> result;
        QMetaObject::invokeMethod(context, [&] { result = f(); }, Qt::BlockingQueuedConnection);
        return *result;
    }
}

}  // namespace marovel::ui
