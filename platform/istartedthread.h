#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// A worker thread with its own queue of posted work, run one item at a time in posting order, and
// named variables that any thread may set and read (the deferred command of the main window lives
// in one). The constructor returns once the thread runs; the destructor lets the queued work
// finish and joins the thread.
class IStartedThread {
public:
    IStartedThread();
    ~IStartedThread();
    IStartedThread(const IStartedThread&) = delete;
    IStartedThread& operator=(const IStartedThread&) = delete;

    // Queues work for the thread; callable from any thread.
    void post(std::function<void()> work);
    // True while posted work is queued or running.
    bool isBusy() const;
    // Blocks until the queue is empty and nothing runs; never call it from the worker itself.
    void waitUntilIdle() const;
    bool isCurrentThread() const { return std::this_thread::get_id() == worker.get_id(); }

    void setVariable(const std::string& name, const std::string& value);
    std::string variable(const std::string& name) const;
    // Reads a variable and sets it to "" in one step, so a deferred command is replayed once.
    std::string takeVariable(const std::string& name);

private:
    void run();

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::deque<std::function<void()>> queue;
    std::map<std::string, std::string> variables;
    bool started = false;
    bool running = false;
    bool stopping = false;
    std::thread worker;
};
