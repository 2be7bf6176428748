/*
 * Tests the registry of settings modules. Loaders run in module order, and a failing one does not
 * stop the others. Savers run in their own fixed order and stop at the first failure, and the keys
 * written before it stay in the file. A profile that cannot be opened skips every loader and fails
 * the save with a reason that names it. Every module is registered with a loader and a saver that
 * record the module's name, so the order can be compared.
 */
#include "shell/settingsmodules.h"

#include "platform/iexception.h"
#include "platform/iprofile.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The names are in SettingsModule order, and each also serves as the profile section its saver
// writes.
const char* const moduleNames[] = {"MAIN", "GMankind", "GManTree", "LIST", "EDIT",
                                   "GEvents", "REXXSCRIPTS", "OPTIONS", "SEARCH"};

struct SettingsModulesTest : ::testing::Test {
    ~SettingsModulesTest() override { clearSettingsRegistrations(); }

    // Registers every module with loaders and savers that record their order; the module named
    // `failing` reads a key that is missing in the middle of its work.
    void registerAll(const std::string& failing = "")
    {
        // Indexing moduleNames here relies on settingsModuleCount being nine, the array's length.
        for (int i = 0; i < settingsModuleCount; ++i) {
            const std::string name = moduleNames[i];
            registerSettings(
                SettingsModule(i),
                [this, name, failing](IProfile& profile) {
                    // The name is recorded before the failing read, so the failing module still
                    // appears in loaded.
                    loaded.push_back(name);
                    if (name == failing)
                        profile.integerWithKey("MISSING", name);
                },
                [this, name, failing](IProfile& profile) {
                    if (name == failing)
                        throw IException("cannot save " + name);
                    profile.addOrReplaceElementWithKey("KEY", 1, name);
                    saved.push_back(name);
                });
        }
    }

    TemporaryFolder folder;
    std::vector<std::string> loaded;
    std::vector<std::string> saved;
};

} // namespace

TEST_F(SettingsModulesTest, LoadersRunInOrderAndAFailingOneDoesNotStopTheOthers)
{
    registerAll("LIST");
    IProfile profile((folder / "ORVAN.INI").string());
    runSettingsLoaders(profile);
    // LIST failed, yet EDIT and every later module were still loaded.
    EXPECT_EQ(loaded, (std::vector<std::string>{"MAIN", "GMankind", "GManTree", "LIST", "EDIT", "GEvents",
                                                "REXXSCRIPTS", "OPTIONS", "SEARCH"}));
}

TEST_F(SettingsModulesTest, SaversRunInTheirOwnOrder)
{
    registerAll();
    const std::string path = (folder / "ORVAN.INI").string();
    EXPECT_TRUE(saveAllSettings(path));
    // The save order differs from the load order: GMankind and GManTree come before MAIN, and
    // REXXSCRIPTS comes last.
    EXPECT_EQ(saved, (std::vector<std::string>{"GMankind", "GManTree", "MAIN", "LIST", "OPTIONS", "EDIT",
                                               "GEvents", "SEARCH", "REXXSCRIPTS"}));
    IProfile written(path);
    EXPECT_EQ(written.integerWithKey("KEY", "REXXSCRIPTS"), 1);
}

TEST_F(SettingsModulesTest, AFailingSaverStopsTheLaterOnesAndKeepsTheEarlierOnesKeys)
{
    registerAll("OPTIONS");
    const std::string path = (folder / "ORVAN.INI").string();
    EXPECT_FALSE(saveAllSettings(path));
    // OPTIONS is fifth in save order, so only the four savers before it ran. LIST's key stays in
    // the written file, while EDIT, which comes after OPTIONS, wrote none.
    EXPECT_EQ(saved, (std::vector<std::string>{"GMankind", "GManTree", "MAIN", "LIST"}));
    IProfile written(path);
    EXPECT_TRUE(written.containsKeyName("KEY", "LIST"));
    EXPECT_FALSE(written.containsKeyName("KEY", "EDIT"));
}

TEST_F(SettingsModulesTest, AnUnreadableProfileSkipsEveryLoaderAndFailsTheSave)
{
    registerAll();
    const std::string path = (folder / "dir.INI").string();
    // A folder at the profile's path makes opening it fail, both for the loaders and for the save.
    std::filesystem::create_directory(path);  // a folder where the profile should be
    loadAllSettings(path);
    EXPECT_TRUE(loaded.empty());
    const SettingsSaved result = saveAllSettings(path);
    EXPECT_FALSE(result);
    // SettingsSaved tests false on failure and carries a reason, which must contain the profile's
    // path.
    EXPECT_NE(result.reason.find(path), std::string::npos) << "the reason names the profile: " << result.reason;
}
