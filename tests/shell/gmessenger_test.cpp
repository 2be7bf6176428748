/*
 * Checks that askQuestion called on a worker thread is answered on the GUI thread by the
 * ScriptedMessenger, and that runOnGuiThread runs its function there.
 */
#include "shell/gmessenger.h"
#include "shell/guithread.h"

#include "tests/shell/scriptedmessenger.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(GMessenger, AWorkerThreadsQuestionIsAnsweredOnTheGuiThread)
{
    ScriptedMessenger scripted;
    scripted.answers = {GMessenger::Answer::no};
    std::atomic<bool> done = false;
    std::atomic<bool> answeredOnGui = false;
    // Starts at cancel, so only an answer that was actually delivered turns it into no.
    GMessenger::Answer answer = GMessenger::Answer::cancel;
    std::thread worker([&] {
        answer = askQuestion(nullptr, "Renumber?", false);
        runOnGuiThread([&] { answeredOnGui = isGuiThread(); });
        done = true;
    });
    // The main thread must keep handling events while it waits, or the worker's calls are never
    // served; join only after done is set.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 5000));
    worker.join();
    EXPECT_EQ(answer, GMessenger::Answer::no);
    EXPECT_TRUE(answeredOnGui);
    ASSERT_EQ(scripted.questions.size(), 1u);
    EXPECT_EQ(scripted.questions[0], "Renumber?");
    EXPECT_FALSE(scripted.cancelOffered[0]);
}
