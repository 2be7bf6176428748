#pragma once

#include "database/gmankind.h"
#include "database/gmankindobserver.h"
#include "scripting/engine/grexxthread.h"
#include "scripting/engine/gscripthost.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The small database the script tests run against:
//   PID 1 Meyer, Johann ~Georg  (male, * 5.3.1890 Berlin, + 12.11.1950 Hamburg), root and current
//   PID 2 Schmidt, Anna         (female, * 1.1.1895)
//   PID 3 Meyer, Luise          (* 1918), child of family 1
//   PID 4 Meyer, Karl           (* 1920), child of family 1
//   PID 5 Weiss, Erna           (* 1922)
//   Fid 1 Georg and Anna, married 10.6.1915 in Berlin; children Luise, Karl
//   Fid 2 Karl and Erna, married 1945, divorced 1950; no children
// It is unmodified, and the date format is day first with '.' between the parts.
std::unique_ptr<GMankind> makeSmallDatabase();

// The program around a test run: a fixed data file name, a file dialog that answers
// "chosen:<title>|<name>" (or nothing for the title "cancel"), and a set answer to the question
// whether unconnected imported persons are kept.
class FakeScriptHost : public GScriptHost {
public:
    std::string dataFileName() override { return fileName; }
    std::string chooseFile(const std::string& title, const std::string& initialName) override;
    bool keepImportLeftovers() override;

    std::string fileName = "/home/user/family.orf";
    bool keepLeftovers = false;
    int leftoverQuestions = 0;
};

// Records every notification the views get, by name, in order.
class RecordingView : public GMankindObserver {
public:
    void personsChanged(GMankindObserver*) override { seen.push_back("personsChanged"); }
    void eventsChanged(GMankindObserver*) override { seen.push_back("eventsChanged"); }
    void structureChanged() override { seen.push_back("structureChanged"); }
    void personsCleared() override { seen.push_back("personsCleared"); }
    void personsReloaded(const GPersonSequence&) override { seen.push_back("personsReloaded"); }
    void eventsCleared() override { seen.push_back("eventsCleared"); }
    void personAdded(GPerson*, bool) override { seen.push_back("personAdded"); }

    std::vector<std::string> seen;
};

// A compact listing of the database for comparisons: each person as
// "PID Name,FirstName * birth + death [child of Fid]", each family as "Fid: partners / children".
std::string describeDatabase(const GMankind& database);

struct ScriptOutcome {
    std::string output;
    GRexxRunResult result;
};

// Runs the script at the absolute path against the database and waits for its end.
ScriptOutcome runScriptFile(GMankind& database, GScriptHost& host, const std::filesystem::path& script,
                            const std::string& argument = "");
// The same for a script given as text.
ScriptOutcome runScriptText(GMankind& database, GScriptHost& host, const std::string& text);

// Loads the program's English resource module once, for texts such as month names.
void loadEnglishTexts();
