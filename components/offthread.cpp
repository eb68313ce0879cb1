/*
 * Runs the work on a temporary thread while a nested event loop, deaf to user input, keeps this
 * thread's events flowing; an exception thrown by the work is carried back and rethrown here.
 */
#include "components/offthread.h"

#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>

void runOffThread(const std::function<void()> &work)
{
    std::exception_ptr error;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work();
        } catch (...) {
            error = std::current_exception();
        }
    }));
    QEventLoop loop;
    // Queued to this thread; dropped with the loop when it was not needed.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    thread->start();
    if (!thread->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Waiting ensures the thread has fully returned before the unique_ptr deletes it.
    thread->wait();
    if (error)
        std::rethrow_exception(error);
}
