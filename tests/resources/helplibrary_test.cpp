#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

// The help library is HTML shown in the program's help window; its function table is the only
// reference a script writer has, so it must name every script function.
TEST(HelpLibrary, IsHtmlAndDescribesEveryScriptFunction)
{
    const auto help = readWholeFile(sourceFolder() / "resources" / "help" / "ORVAN.HLP");
    EXPECT_EQ(help.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(help.find("</html>"), std::string::npos);
    for (const char* function :
         {"getPID", "getName", "getFirstName", "getSex", "getBirthDate", "getBirthPlace", "getDeathDate",
          "getDeathPlace", "getOccupation", "getAddress", "getMemo", "getPicture", "getFile", "setPID", "setName",
          "setFirstName", "setSex", "setBirthDate", "setBirthPlace", "setDeathDate", "setDeathPlace", "setOccupation",
          "setAddress", "setMemo", "setPicture", "addFile", "getFid", "getMarriageDate", "getMarriagePlace",
          "getDivorceDate", "setFid", "setMarriageDate", "setMarriagePlace", "setDivorceDate", "doStack",
          "selectPerson", "selectFamily", "sortPersons", "sortFamilies", "importPerson", "importFamily",
          "importAddPartner", "importAddChild", "importDone", "getLanguage", "getFilename", "getNameOfTree"}) {
        SCOPED_TRACE(function);
        EXPECT_NE(help.find(std::string("<tr><td>") + function + "("), std::string::npos);
    }
}

// What waits while a script runs, as the busy state has it: the settings and search windows do not.
TEST(HelpLibrary, SaysWhichWindowsStayUsableWhileAScriptRuns)
{
    const auto help = readWholeFile(sourceFolder() / "resources" / "help" / "ORVAN.HLP");
    const auto scripts = help.substr(help.find("id=\"scripts\""));
    const auto whileRunning = scripts.substr(0, scripts.find("</p>", scripts.find("While a script runs")));
    EXPECT_EQ(whileRunning.find("other\nwindows are locked"), std::string::npos);
    for (const char* usable : {"settings window stays usable", "open search window"})
        EXPECT_NE(whileRunning.find(usable), std::string::npos) << usable;
}

// The contents line at the top leads to every section of the help.
TEST(HelpLibrary, TheContentsLineLinksEverySection)
{
    const auto help = readWholeFile(sourceFolder() / "resources" / "help" / "ORVAN.HLP");
    const auto contentsEnd = help.find("</p>", help.find("<b>Contents:</b>"));
    ASSERT_NE(contentsEnd, std::string::npos);
    const auto contents = help.substr(0, contentsEnd);
    int sections = 0;
    for (auto at = help.find("<h2 id=\""); at != std::string::npos; at = help.find("<h2 id=\"", at + 1)) {
        const auto start = at + 8;
        const std::string id = help.substr(start, help.find('"', start) - start);
        EXPECT_NE(contents.find("href=\"#" + id + "\""), std::string::npos) << id;
        ++sections;
    }
    EXPECT_GE(sections, 10);
}
