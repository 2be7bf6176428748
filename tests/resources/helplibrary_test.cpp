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
