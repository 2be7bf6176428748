/*
 * Routes work to the GUI thread: it runs at once when the caller is already on it, and otherwise
 * goes through the application object, either blocking or queued.
 */
#include "shell/guithread.h"

#include "platform/threadhandover.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <utility>

bool isGuiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    // Without an application object there is no event loop to hand work to, so any thread counts
    // as the GUI thread.
    return !application || QThread::currentThread() == application->thread();
}

void runOnGuiThread(const std::function<void()>& work)
{
    if (isGuiThread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), handedOver([&work] { work(); }), Qt::BlockingQueuedConnection);
}

void postToGuiThread(QObject* context, std::function<void()> work)
{
    QMetaObject::invokeMethod(context, handedOver(std::move(work)), Qt::QueuedConnection);
}
