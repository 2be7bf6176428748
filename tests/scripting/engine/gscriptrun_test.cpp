/*
 * Tests how a script run treats the database and the host. Persons and families staged by an
 * import must not outlive a run. A run stopped in the middle of an import must leave the database
 * as it was. A stop requested while the host holds a dialog open takes effect once the host call
 * returns.
 */
#include "database/gmankind.h"
#include "database/gperson.h"
#include "scripting/engine/gscriptrun.h"
#include "tests/scripting/engine/rexxrunsupport.h"
#include "tests/scripting/engine/scriptfixture.h"
#include "tests/scripting/engine/twocouplesimport.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

// A file dialog that stays open until the test closes it.
class WaitingHost : public FakeScriptHost {
public:
    // Called on the run's thread. It marks the dialog as asked and then blocks until close() is
    // called.
    std::string chooseFile(const std::string&, const std::string&) override
    {
        std::unique_lock guard(lock);
        asked = true;
        changed.notify_all();
        changed.wait(guard, [this] { return closed; });
        return "file";
    }
    void waitUntilAsked()
    {
        std::unique_lock guard(lock);
        changed.wait(guard, [this] { return asked; });
    }
    void close()
    {
        std::scoped_lock guard(lock);
        closed = true;
        changed.notify_all();
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    bool asked = false;
    bool closed = false;
};

}  // namespace

// The second group of imported persons is still staged when the run ends, yet afterwards nothing
// must remain staged and only two persons exist.
TEST(ScriptRun, NothingStagedOutlivesARun)
{
    auto database = makeSmallDatabase();
    FakeScriptHost host;
    host.keepLeftovers = true;   // the second group stays staged after the importDone
    runScriptText(*database, host, twoCouplesImport);
    EXPECT_TRUE(database->getStagedPersons().empty());
    EXPECT_TRUE(database->getStagedFamilies().empty());
    ASSERT_EQ(database->personCount(), 2);

    // A plain importDone in the next run finds nothing to take over.
    const auto next = runScriptText(*database, host, "say importDone()\n");
    EXPECT_EQ(next.output, "Nothing to import.\n");
    // The first person keeps PID 1, so the empty importDone changed no one.
    EXPECT_EQ(database->getPersons().front()->getPID(), 1u);
    EXPECT_EQ(database->personCount(), 2);
}

TEST(ScriptRun, AnUnfinishedImportAndAStoppedScriptLeaveTheDatabaseAsItWas)
{
    auto database = makeSmallDatabase();
    const auto before = describeDatabase(*database);
    FakeScriptHost host;
    TemporaryFolder folder;
    GScriptRun run(*database, host);
    CollectedRun collected;
    // The endless loop keeps the script running with an import staged, so only stop() can end it.
    ASSERT_TRUE(run.start(writeScript(folder.path(), "s.orx",
                                      "call importPerson\ncall setName 'Staged'\n"
                                      "call selectPerson 'F'\ncall importFamily\n"
                                      "say 'staged'\ndo forever\nend\n"),
                          "", collected.callbacks()));
    // Waiting for "staged" ensures that the import calls have run before the stop.
    collected.waitForOutput("staged");
    run.stop();
    collected.wait();
    run.wait();
    // A stopped run ends with interpreter code -4.
    EXPECT_EQ(collected.result().interpreterCode, -4);
    EXPECT_TRUE(database->getStagedPersons().empty());
    EXPECT_EQ(describeDatabase(*database), before);
    EXPECT_EQ(databaseModified, 0);
}

TEST(ScriptRun, StopDuringAFileDialogTakesEffectAtTheNextClause)
{
    auto database = makeSmallDatabase();
    WaitingHost host;
    TemporaryFolder folder;
    GScriptRun run(*database, host);
    CollectedRun collected;
    ASSERT_TRUE(run.start(writeScript(folder.path(), "s.orx",
                                      "say 'asking'\nname = getFilename('Open', '*')\nsay 'chose' name\n"),
                          "", collected.callbacks()));
    host.waitUntilAsked();
    run.stop();
    // The stop cannot interrupt the blocked host call, so the run is still going until the dialog
    // closes.
    EXPECT_TRUE(run.isRunning());
    host.close();
    const auto output = collected.wait();
    run.wait();
    EXPECT_EQ(collected.result().interpreterCode, -4);
    // The clause after getFilename never runs.
    EXPECT_EQ(output.find("chose"), std::string::npos);
}
