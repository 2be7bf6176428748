#include "platform/istartedthread.h"

#include <cstdio>
#include <exception>
#include <utility>

// Returns once the thread runs its loop, so that nothing of its start (the runtime's set-up of a
// thread allocates) is half done when the caller goes on, say to fork a child process.
IStartedThread::IStartedThread() : worker([this] { run(); })
{
    std::unique_lock guard(lock);
    changed.wait(guard, [this] { return started; });
}

IStartedThread::~IStartedThread()
{
    {
        std::scoped_lock guard(lock);
        stopping = true;
    }
    changed.notify_all();
    worker.join();
}

void IStartedThread::post(std::function<void()> work)
{
    {
        std::scoped_lock guard(lock);
        queue.push_back(std::move(work));
    }
    changed.notify_all();
}

bool IStartedThread::isBusy() const
{
    std::scoped_lock guard(lock);
    return running || !queue.empty();
}

void IStartedThread::waitUntilIdle() const
{
    std::unique_lock guard(lock);
    changed.wait(guard, [this] { return !running && queue.empty(); });
}

void IStartedThread::setVariable(const std::string& name, const std::string& value)
{
    std::scoped_lock guard(lock);
    variables[name] = value;
}

std::string IStartedThread::variable(const std::string& name) const
{
    std::scoped_lock guard(lock);
    const auto found = variables.find(name);
    return found == variables.end() ? std::string() : found->second;
}

std::string IStartedThread::takeVariable(const std::string& name)
{
    std::scoped_lock guard(lock);
    return std::exchange(variables[name], std::string());
}

void IStartedThread::run()
{
    std::unique_lock guard(lock);
    started = true;
    changed.notify_all();
    for (;;) {
        changed.wait(guard, [this] { return stopping || !queue.empty(); });
        if (queue.empty())
            return;  // stopping, and every posted item has run
        auto work = std::move(queue.front());
        queue.pop_front();
        running = true;
        guard.unlock();
        try {
            work();
        } catch (const std::exception& failure) {
            // Jobs report their own failures; one that escapes must not take the process down.
            std::fprintf(stderr, "worker thread: %s\n", failure.what());
        }
        // What the work holds goes before the thread says it is idle, and outside the lock, since a
        // destructor among it may use this thread (post more, ask whether it is busy).
        work = nullptr;
        guard.lock();
        running = false;
        changed.notify_all();
    }
}
