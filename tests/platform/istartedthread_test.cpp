#include "platform/istartedthread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

TEST(IStartedThread, RunsPostedWorkInOrderOnItsOwnThreadAndDrainsOnDestruction)
{
    std::vector<int> order;
    std::atomic<bool> onWorker{true};
    {
        IStartedThread thread;
        for (int i = 0; i < 50; ++i)
            thread.post([&, i] {
                order.push_back(i);
                if (!thread.isCurrentThread())
                    onWorker = false;
            });
    }
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_TRUE(onWorker);
}

TEST(IStartedThread, VariablesAreSharedAndTakenOnce)
{
    IStartedThread thread;
    EXPECT_EQ(thread.variable("TASK"), "");
    thread.setVariable("TASK", "LOAD");
    thread.setVariable("TASK", "CLOSE");  // a new deferred command replaces the old one
    thread.post([&] { EXPECT_EQ(thread.takeVariable("TASK"), "CLOSE"); });
    thread.waitUntilIdle();
    EXPECT_FALSE(thread.isBusy());
    EXPECT_EQ(thread.variable("TASK"), "");
}

// What a work item holds is let go outside the thread's lock, so that a destructor among it may use
// the thread (ask whether it is busy, post more work), and before the thread says it is idle. Let go
// under the lock, the destructor would wait for that lock for ever: the test waits a bounded time and
// then fails, leaving the stuck thread behind rather than hanging on it.
TEST(IStartedThread, WhatAWorkItemHoldsIsLetGoBeforeIdleAndMayUseTheThread)
{
    struct UsesTheThread {
        UsesTheThread(IStartedThread& thread, std::promise<bool>& busy) : thread(thread), busy(busy) {}
        UsesTheThread(const UsesTheThread&) = delete;
        UsesTheThread& operator=(const UsesTheThread&) = delete;
        ~UsesTheThread()
        {
            thread.post([] {});
            busy.set_value(thread.isBusy());
        }
        IStartedThread& thread;
        std::promise<bool>& busy;
    };
    auto* thread = new IStartedThread;
    auto* busy = new std::promise<bool>;
    std::future<bool> released = busy->get_future();
    thread->post([held = std::make_shared<UsesTheThread>(*thread, *busy)] {});
    // A deadlock, not a matter of speed: the release takes microseconds.
    if (released.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the work item's release did not return: it waits for the thread's lock";
        return;   // the thread and the promise are left to the stuck worker
    }
    EXPECT_TRUE(released.get()) << "let go after the thread said it was idle";
    thread->waitUntilIdle();
    delete thread;
    delete busy;
}
