// Replays the fuzz corpus of the script functions through the fuzz target itself, so that the target
// builds with every compiler and each stored case stays clean under the sanitizers.

#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "fuzz/scriptfunctions.cpp"

TEST(ScriptFunctionFuzzCorpus, EveryCaseRunsCleanly)
{
    const auto corpus = sourceFolder() / "fuzz" / "corpus" / "scriptfunctions";
    int cases = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string bytes = readWholeFile(entry.path());
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        ++cases;
    }
    EXPECT_GE(cases, 8);
}
