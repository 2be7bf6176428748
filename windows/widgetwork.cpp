/*
 * Tells whether the caller is on the GUI thread and runs widget work there, either directly or
 * queued through Qt.
 */
#include "windows/widgetwork.h"

#include "platform/threadhandover.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <utility>

bool calledOnGuiThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    // With no application object yet, every thread counts as the GUI thread.
    return !application || QThread::currentThread() == application->thread();
}

void doWidgetWork(QObject* view, std::function<void()> work)
{
    if (calledOnGuiThread())
        work();
    else
        QMetaObject::invokeMethod(view, handedOver(std::move(work)), Qt::QueuedConnection);
}
