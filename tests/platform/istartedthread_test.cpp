#include "platform/istartedthread.h"

#include <gtest/gtest.h>

#include <atomic>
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
// the thread (ask whether it is busy, post more work), and before the thread says it is idle.
TEST(IStartedThread, WhatAWorkItemHoldsIsLetGoBeforeIdleAndMayUseTheThread)
{
    struct UsesTheThread {
        UsesTheThread(IStartedThread& thread, std::atomic<bool>& released) : thread(thread), released(released) {}
        UsesTheThread(const UsesTheThread&) = delete;
        UsesTheThread& operator=(const UsesTheThread&) = delete;
        ~UsesTheThread()
        {
            thread.post([] {});
            released = thread.isBusy();
        }
        IStartedThread& thread;
        std::atomic<bool>& released;
    };
    IStartedThread thread;
    std::atomic<bool> released{false};
    thread.post([held = std::make_shared<UsesTheThread>(thread, released)] {});
    thread.waitUntilIdle();
    EXPECT_TRUE(released);
}
