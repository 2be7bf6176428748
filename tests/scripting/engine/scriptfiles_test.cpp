// Runs every script in the data folder against the small database and compares what it writes, its
// return codes, the notifications the views got and the database afterwards with NAME.expected.
// Scripts named nofamily-*.orx run against a new database with one person and no family. A script
// that contains "keepLeftovers=yes" answers Yes when asked to keep unconnected imported persons.
// With ORVAN_UPDATE_EXPECTED=1 in the environment the expected files are written instead.

#include "database/gmankind.h"
#include "tests/scripting/engine/scriptfixture.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

std::vector<std::string> scriptNames()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(ORVAN_TEST_DATA))
        if (entry.path().extension() == ".orx")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (auto pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

class ScriptFile : public testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(ScriptFile, GivesTheExpectedOutputAndDatabase)
{
    const auto script = std::filesystem::path(ORVAN_TEST_DATA) / (GetParam() + ".orx");
    const auto expectedPath = std::filesystem::path(ORVAN_TEST_DATA) / (GetParam() + ".expected");
    auto database = makeSmallDatabase();
    if (GetParam().starts_with("nofamily-")) {
        database.reset();
        database = std::make_unique<GMankind>();
    }
    FakeScriptHost host;
    host.keepLeftovers = readWholeFile(script).find("keepLeftovers=yes") != std::string::npos;
    RecordingView view;
    database->addObserver(&view);
    view.seen.clear();

    const auto outcome = runScriptFile(*database, host, script);
    std::string actual = replaceAll(outcome.output, std::string(ORVAN_TEST_DATA) + "/", "");
    actual += "--- rc=" + std::to_string(outcome.result.interpreterCode) + "/" +
              std::to_string(outcome.result.scriptCode) + " modified=" + std::to_string(databaseModified.load()) +
              " questions=" + std::to_string(host.leftoverQuestions) + "\n--- views:";
    for (const auto& notification : view.seen)
        actual += " " + notification;
    actual += "\n" + describeDatabase(*database);
    database->removeObserver(&view);

    if (const char* update = std::getenv("ORVAN_UPDATE_EXPECTED"); update && std::string(update) == "1") {
        writeWholeFile(expectedPath, actual);
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(expectedPath)) << "no " << expectedPath << "; actual:\n" << actual;
    EXPECT_EQ(actual, readWholeFile(expectedPath));
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptFile, testing::ValuesIn(scriptNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return replaceAll(info.param, "-", "_");
                         });
