/*
 * Keeps one replaceable terminate handler in a function-local static; ApplicationTerminate calls
 * it when it is set, and otherwise queues QCoreApplication::quit on qApp.
 */
#include "components/application.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {
std::function<void()> &handler()
{
    static std::function<void()> h;
    return h;
}
} // namespace

void ApplicationTerminate()
{
    if (handler()) {
        handler()();
        return;
    }
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void SetTerminateHandler(std::function<void()> h)
{
    handler() = std::move(h);
}
