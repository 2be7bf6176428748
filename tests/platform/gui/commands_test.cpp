/*
 * Checks how commands travel between windows: a command a window does not handle goes on to its
 * owner, by default its parent, until one handles it or none is left, and a command posted from
 * another thread is delivered later on the GUI thread.
 */
#include "platform/gui/icommandevent.h"
#include "platform/gui/icommandhandler.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A window that handles the commands in its set and records every command it saw.
class Recorder : public QWidget, public ICommandHandler {
public:
    explicit Recorder(std::vector<unsigned long> handles, QWidget* parent = nullptr)
        : QWidget(parent), handles(std::move(handles)) {}

    // Records the command before deciding, so seen lists every window the command passed through,
    // handled or not; the return value says whether it is in handles.
    bool command(const ICommandEvent& event) override
    {
        seen.push_back(event.commandId());
        sources.push_back(event.source());
        return std::find(handles.begin(), handles.end(), event.commandId()) != handles.end();
    }

    std::vector<unsigned long> handles;
    std::vector<unsigned long> seen;
    std::vector<CommandSource> sources;
};

} // namespace

TEST(Commands, UnhandledCommandsGoUpToTheOwner)
{
    // The chain runs button, bar, frame through the parents; only frame handles 104, so the
    // command passes all three and keeps its source on the way.
    Recorder frame({104, 105});
    Recorder bar({}, &frame);
    Recorder button({7}, &bar);

    EXPECT_TRUE(sendCommand(&button, 104, CommandSource::pushButton));
    EXPECT_EQ(button.seen, std::vector<unsigned long>{104});
    EXPECT_EQ(bar.seen, std::vector<unsigned long>{104});
    EXPECT_EQ(frame.seen, std::vector<unsigned long>{104});
    EXPECT_EQ(frame.sources.back(), CommandSource::pushButton);

    EXPECT_TRUE(sendCommand(&button, 7));
    EXPECT_EQ(bar.seen.size(), 1u);                  // handled by the button itself
    EXPECT_FALSE(sendCommand(&button, 999));         // nobody handles it

    Recorder other({999});
    setCommandOwner(&button, &other);                // an owner that is not the parent
    EXPECT_TRUE(sendCommand(&button, 999));
    EXPECT_EQ(other.seen, std::vector<unsigned long>{999});
    setCommandOwner(&button, nullptr);
    // Clearing the owner goes back to the parent.
    EXPECT_EQ(commandOwner(&button), &bar);
}

TEST(Commands, PostedFromAnotherThreadArriveOnTheGuiThreadInOrder)
{
    Recorder window({1, 2, 3});
    std::thread worker([&window] {
        for (unsigned long id : {1ul, 2ul, 3ul})
            postCommand(&window, id);
    });
    worker.join();
    // The worker has finished posting, but the posts wait until the event loop runs, which
    // QTRY_COMPARE does while it polls.
    EXPECT_TRUE(window.seen.empty());                // nothing runs before the event loop does
    QTRY_COMPARE(window.seen.size(), std::size_t(3));
    EXPECT_EQ(window.seen, (std::vector<unsigned long>{1, 2, 3}));
}

TEST(Commands, APostedCommandForADestroyedWindowIsDropped)
{
    auto* window = new Recorder({1});
    postCommand(window, 1);
    delete window;
    QCoreApplication::processEvents();               // must not touch the deleted window
    SUCCEED();
}
