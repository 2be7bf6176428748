/*
 * Builds a small database with known content, a scripted host and a text dump of persons and
 * families, and runs scripts from a file or a string to the end. The scripts tests use these
 * helpers to compare a run's effect with fixed expectations.
 */
#include "tests/scripting/engine/scriptfixture.h"

#include "database/gfamily.h"
#include "database/gperson.h"
#include "platform/iresourcelibrary.h"
#include "scripting/engine/gscriptrun.h"
#include "tests/scripting/engine/rexxrunsupport.h"
#include "tests/support/testsupport.h"

#include <sstream>

// Georg and Anna are married and have Luise and Karl. Karl and Erna married in 1945 and divorced
// in 1950. Fixing the date order and separator makes the dates in describeDatabase come out the
// same on every run.
std::unique_ptr<GMankind> makeSmallDatabase()
{
    loadEnglishTexts();
    dateOrder = 'D';
    dateSeparator = '.';
    auto database = std::make_unique<GMankind>();
    GMankind& db = *database;
    GPerson* georg = db.getCurrentPerson();
    georg->setName("Meyer");
    georg->setFirstName("Johann ~Georg");
    georg->setSex(GPerson::male);
    georg->setBirthDate(GDate(5, 3, 1890));
    georg->setBirthPlace("Berlin");
    georg->setDeathDate(GDate(12, 11, 1950));
    georg->setDeathPlace("Hamburg");
    georg->setOccupation("Baker");
    georg->setAddress("Hauptstrasse 1");
    georg->setMemo("first\r\n\r\nthird");
    georg->setPicture("georg.bmp");
    georg->addFile("letter.txt");
    georg->addFile("photo.jpg");

    // addPartner works on the current person, Georg here, and creates his partnership 1.
    db.addPartner();
    GFamily* first = georg->getPartnership(1);
    GPerson* anna = first->getOtherPartner(georg);
    anna->setName("Schmidt");
    anna->setFirstName("Anna");
    anna->setSex(GPerson::female);
    anna->setBirthDate(GDate(1, 1, 1895));
    first->setMarriageDate(GDate(10, 6, 1915));
    first->setMarriagePlace("Berlin");

    db.addChild(1);
    db.addChild(1);
    GPerson* luise = first->getChild(1);
    GPerson* karl = first->getChild(2);
    luise->setName("Meyer");
    luise->setFirstName("Luise");
    luise->setBirthDate(GDate(0, 0, 1918));
    karl->setName("Meyer");
    karl->setFirstName("Karl");
    karl->setBirthDate(GDate(0, 0, 1920));

    // Karl becomes the current person so that the next addPartner gives him the partner.
    db.setCurrentPerson(karl);
    db.addPartner();
    GFamily* second = karl->getPartnership(1);
    GPerson* erna = second->getOtherPartner(karl);
    erna->setName("Weiss");
    erna->setFirstName("Erna");
    erna->setBirthDate(GDate(0, 0, 1922));
    second->setMarriageDate(GDate(0, 0, 1945));
    second->setDivorceDate(GDate(0, 0, 1950));

    db.setCurrentPerson(georg);
    // The counter is reset, so that a test sees only the changes made by its own script.
    databaseModified = 0;
    return database;
}

std::string FakeScriptHost::chooseFile(const std::string& title, const std::string& initialName)
{
    // The title "cancel" acts as a cancelled dialog and returns an empty name. Any other title
    // returns a name that echoes what was asked.
    return title == "cancel" ? std::string() : "chosen:" + title + "|" + initialName;
}

bool FakeScriptHost::keepImportLeftovers()
{
    // Each question is counted, and scriptfiles_test writes the count into its expected output.
    ++leftoverQuestions;
    return keepLeftovers;
}

// One line per person in database order, then one per family. A partner slot without a person
// shows as 0.
std::string describeDatabase(const GMankind& database)
{
    std::ostringstream text;
    for (const GPerson* person : database.getPersons()) {
        text << person->getPID() << ' ' << person->getName() << ',' << person->getFirstName();
        if (person->getBirthDate().isSet())
            text << " *" << person->getBirthDate().asString();
        if (person->getDeathDate().isSet())
            text << " +" << person->getDeathDate().asString();
        if (const GFamily* parents = person->getParentFamily())
            text << " [child of " << parents->getFid() << ']';
        text << '\n';
    }
    for (const GFamily* family : database.getFamilies()) {
        text << "family " << family->getFid() << ':';
        for (int slot = 1; slot <= 2; ++slot)
            text << ' ' << (family->getPartner(slot) ? family->getPartner(slot)->getPID() : 0);
        text << " /";
        for (int i = 1; i <= family->childCount(); ++i)
            text << ' ' << family->getChild(i)->getPID();
        text << '\n';
    }
    return text.str();
}

ScriptOutcome runScriptFile(GMankind& database, GScriptHost& host, const std::filesystem::path& script,
                            const std::string& argument)
{
    GScriptRun run(database, host);
    CollectedRun collected;
    // A run that cannot start yields "(not started)" and a default result.
    if (!run.start(script, argument, collected.callbacks()))
        return {"(not started)", {}};
    // Waits for the end callback first, then for the run itself, so the output and result are
    // complete.
    ScriptOutcome outcome{collected.wait(), collected.result()};
    run.wait();
    return outcome;
}

ScriptOutcome runScriptText(GMankind& database, GScriptHost& host, const std::string& text)
{
    TemporaryFolder folder;
    return runScriptFile(database, host, writeScript(folder.path(), "test.orx", text));
}

void loadEnglishTexts()
{
    // The library is loaded only once, and its static lifetime keeps the global pointer valid for
    // every later test.
    static const auto module = IResourceLibrary::fromFile(sourceFolder() / "resources/ORVAN/ORVAN.rc");
    resourceLibrary = module.get();
}
