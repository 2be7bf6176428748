/*
 * Checks that threadActivity, polled by thread id, tells a thread blocked reading an empty pipe
 * (waiting) from one blocked writing into a full pipe (writing) and from one spinning (running).
 * Each thread publishes its id first; each is then polled until it shows its state, and all three
 * are released before joining.
 */
#include "platform/threadactivity.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

// Polls until the thread shows `expected`; what it showed last otherwise.
ThreadActivity awaitActivity(pid_t thread, ThreadActivity expected)
{
    // The bound keeps a wrong answer from hanging the test; on a miss the last state seen reaches
    // the EXPECT.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    ThreadActivity seen = threadActivity(thread);
    while (seen != expected && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        seen = threadActivity(thread);
    }
    return seen;
}

} // namespace

TEST(ThreadActivity, TellsAWaitInAReadFromOneInAWriteAndFromComputing)
{
    int empty[2];
    int full[2];
    ASSERT_EQ(pipe2(empty, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(full, O_CLOEXEC | O_NONBLOCK), 0);
    const char block[4096] = {};
    // Non-blocking writes fill the pipe until one fails, so once blocking mode returns the
    // writer's byte must wait.
    while (::write(full[1], block, sizeof block) > 0) {
    }
    ASSERT_EQ(fcntl(full[1], F_SETFL, 0), 0);   // the next write waits for room

    std::atomic<pid_t> reader = 0, writer = 0, computer = 0;
    std::atomic<bool> stop = false;
    std::thread reading([&] {
        reader = gettid();
        char byte;
        (void)::read(empty[0], &byte, 1);
    });
    std::thread writing([&] {
        writer = gettid();
        (void)::write(full[1], "x", 1);
    });
    std::thread computing([&] {
        computer = gettid();
        while (!stop) {
        }
    });
    // Polling must not begin before each thread has stored its id; 0 means not yet.
    for (auto* id : {&reader, &writer, &computer})
        while (*id == 0)
            std::this_thread::yield();

    EXPECT_EQ(awaitActivity(reader, ThreadActivity::waiting), ThreadActivity::waiting);
    EXPECT_EQ(awaitActivity(writer, ThreadActivity::writing), ThreadActivity::writing);
    EXPECT_EQ(awaitActivity(computer, ThreadActivity::running), ThreadActivity::running);

    // Every release precedes the joins: the flag stops the spinner, one byte frees the reader, and
    // reading one block makes room for the writer.
    stop = true;
    (void)::write(empty[1], "x", 1);
    char drained[sizeof block];
    (void)::read(full[0], drained, sizeof drained);
    reading.join();
    writing.join();
    computing.join();
    EXPECT_EQ(threadActivity(reader), ThreadActivity::unknown);   // gone
    for (int fd : {empty[0], empty[1], full[0], full[1]})
        ::close(fd);
}
