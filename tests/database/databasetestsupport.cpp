/*
 * Implements the recording test view and registers a gtest environment that loads the test texts
 * around the whole run. Each notification handler turns its call, and any argument that matters,
 * into one short string and hands it to record. record appends that string to the view's own calls
 * and, when a shared log is set, to that log as well with the view's name in front. showStatus
 * bypasses record, so progress texts reach only calls.
 */
#include "tests/database/databasetestsupport.h"

#include "platform/iresourcelibrary.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <memory>

void RecordingView::writeViewState(std::string& state)
{
    record("writeViewState");
    state += stateToWrite;
}

void RecordingView::readViewState(const std::string& state)
{
    record("readViewState");
    stateRead = state;
}

void RecordingView::personsChanged(GMankindObserver* source)
{
    // Credits the change: "self" when this very view caused it, "other" for another observer, no
    // suffix for a null source.
    record(source == this ? "personsChanged self" : source ? "personsChanged other" : "personsChanged");
}

void RecordingView::eventsChanged(GMankindObserver* source)
{
    record(source == this ? "eventsChanged self" : source ? "eventsChanged other" : "eventsChanged");
}

void RecordingView::personAdded(GPerson*, bool more)
{
    record(more ? "personAdded more" : "personAdded");
}

void RecordingView::personsReloaded(const GPersonSequence& persons)
{
    record("personsReloaded " + std::to_string(persons.size()));
}

void RecordingView::eventsReloaded(const GEventSequence& events)
{
    record("eventsReloaded " + std::to_string(events.size()));
}

void RecordingView::record(std::string call)
{
    // A default-constructed view has no shared log and an empty name, so only calls receives the
    // entry.
    if (sharedLog)
        sharedLog->push_back(name + " " + call);
    // The string is moved in last because it is still read for the shared log above.
    calls.push_back(std::move(call));
}

std::vector<std::string> RecordingView::withoutStatus() const
{
    std::vector<std::string> kept;
    for (const auto& call : calls)
        if (call.rfind("showStatus", 0) != 0)
            kept.push_back(call);
    return kept;
}

namespace {

class TestTexts : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The library stays owned here, while the global resourceLibrary only points at it.
        library = IResourceLibrary::fromFile(fixturePath("texts.rc"));
        resourceLibrary = library.get();
    }
    void TearDown() override
    {
        // The global pointer is cleared before the library is destroyed, so it never dangles.
        resourceLibrary = nullptr;
        library.reset();
    }

private:
    std::unique_ptr<IResourceLibrary> library;
};

// Registered during static initialisation; gtest takes ownership and runs SetUp before the first
// test.
const auto* const testTexts = ::testing::AddGlobalTestEnvironment(new TestTexts);

}  // namespace
