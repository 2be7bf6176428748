// A program at rest does no work: with any of its windows or dialogs open and left alone it uses
// next to no processor time. A layout or repaint that sets itself off again, or a timer that keeps
// firing, shows here as a core kept busy.

#include "tests/e2e/runningprogram.h"

#include "database/gevent.h"
#include "database/gmankind.h"
#include "database/gperson.h"

#include <cctype>
#include <chrono>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The share of one core the program may use at rest, in per cent of the time that passed: room for
// the odd wake-up of the toolkit's own dialogs, far below any loop. It checks for loops, not speed.
constexpr double restingLimit = 5.0;

constexpr unsigned long treeLookItem = 1450;
constexpr unsigned long relativesItem = 1451;
constexpr unsigned long behaviourItem = 1452;
constexpr unsigned long userFieldsItem = 1453;
constexpr unsigned long personListItem = 1058;
constexpr unsigned long eventsItem = 1059;
constexpr unsigned long ancestorsItem = 1042;
constexpr unsigned long runScriptItem = 1420;
constexpr unsigned long helpItem = 1008;
constexpr unsigned long openItem = 1022;
constexpr unsigned long editPersonItem = 1074;
constexpr unsigned long treeFontButton = 23;
constexpr unsigned long addUserFieldButton = 2;

// The family of the other suites, with an event the couple took part in, so that the event
// window's fields are filled and writable.
std::string familyWithAnEvent()
{
    GMankind database;
    database.getCurrentPerson()->setName("Root");
    database.addPartner();
    database.addChild(1);
    database.addParents("Father", "Mother");
    GEvent* wedding = database.addEvent("Wedding", GDate(), GDate(), "Town hall", "");
    wedding->addParticipant(database.getRootPerson(), "Groom");
    std::ostringstream out;
    out << GMankind::magic;
    database.writeFile(out);
    return out.str();
}

// One window or dialog to leave alone: how the user opens it (from the main window at rest, with
// the family loaded), its class, and whether Esc closes it (else its close box does).
struct RestingCase {
    std::string what;
    std::string className;
    bool escapeCloses = true;
};

void PrintTo(const RestingCase& shown, std::ostream* out)
{
    *out << shown.what;
}

class Resting : public RunningProgram, public ::testing::WithParamInterface<RestingCase> {
protected:
    // The program's load over `span`, in per cent of one core.
    double loadOver(std::chrono::milliseconds span)
    {
        const auto startTime = Clock::now();
        const auto startCpu = session.processorTime();
        std::this_thread::sleep_for(span);   // the program alone for a while: nothing may ask it anything
        const auto endCpu = session.processorTime();
        const std::chrono::duration<double> passed = Clock::now() - startTime;
        if (!startCpu || !endCpu)
            return 100.0;
        return 100.0 * (*endCpu - *startCpu).count() / passed.count();
    }

    // What the program uses once `what` stands open and alone: what opening it set off (the first
    // paint, fonts) ends within the first seconds, so the first second under the limit counts as
    // the start of its rest, which then must last three seconds more. A loop never comes to rest.
    void expectAtRest(const std::string& what)
    {
        double load = 0;
        for (int second = 0; second < 6; ++second)
            if ((load = loadOver(1s)) < restingLimit)
                break;
        if (load < restingLimit)
            load = loadOver(3s);
        std::cout << "[ resting ] " << what << ": " << load << " % of a core\n";
        EXPECT_LT(load, restingLimit) << what << " keeps the program busy";
    }

    // A control of a window of this class, once it shows it.
    std::optional<ShownControl> control(const std::string& className, unsigned long id)
    {
        const auto shown = session.waitFor([&](const Screen& now) {
            return now.window(className) && now.window(className)->button(id);
        });
        if (!shown)
            return std::nullopt;
        return *shown->window(className)->button(id);
    }

    // The settings window, turned to a page by its menu item; the page shows the control.
    void openSettings(unsigned long item, unsigned long shownControl)
    {
        choose(settingsMenu, item);
        ASSERT_TRUE(control("GOptionsWindow", shownControl)) << "settings page of item " << item;
    }

    void clickSettingsButton(unsigned long id)
    {
        const auto button = control("GOptionsWindow", id);
        ASSERT_TRUE(button);
        session.click(button->place);
    }

    // Right-clicks Root's box on the tree and chooses "Edit person".
    void editRoot()
    {
        const auto idle = session.waitFor([](const Screen& now) {
            return isIdle(now) && !now.mainWindow()->persons.empty();
        });
        ASSERT_TRUE(idle);
        const ShownPerson* root = nullptr;
        for (const ShownPerson& person : idle->mainWindow()->persons)
            if (person.root)
                root = &person;
        ASSERT_NE(root, nullptr);
        session.click(root->place, 3);
        const auto menu = session.waitFor([](const Screen& now) {
            return now.openMenu() && now.openMenu()->menuItem(editPersonItem);
        });
        ASSERT_TRUE(menu) << "no person menu";
        session.click(menu->openMenu()->menuItem(editPersonItem)->place);
    }

    void runScriptToItsEnd()
    {
        choose(scriptsMenu, firstScriptItem);
        ASSERT_TRUE(session.waitFor([](const Screen& now) {
            const ShownWindow* output = now.window("GScriptWindow");
            return output && output->button(scriptCloseButton) && output->button(scriptCloseButton)->enabled;
        })) << "the script did not end";
    }

    // Opens the window of the case as a user does.
    void open(const std::string& what)
    {
        if (what == "main window alone")
            return;   // it stands open from the start
        if (what == "person list")
            choose(viewMenu, personListItem);
        else if (what == "event window")
            choose(viewMenu, eventsItem);
        else if (what == "person edit window")
            editRoot();
        else if (what == "search window")
            choose(settingsMenu, searchItem);
        else if (what == "settings window, tree page")
            openSettings(treeLookItem, treeFontButton);
        else if (what == "settings window, new relatives page")
            openSettings(relativesItem, 31);
        else if (what == "settings window, behaviour page")
            openSettings(behaviourItem, 51);
        else if (what == "settings window, date format page") {
            openSettings(behaviourItem, 51);
            session.focus(*session.screen().window("GOptionsWindow"));
            session.keys("ctrl+Tab");
            ASSERT_TRUE(control("GOptionsWindow", 61));
        } else if (what == "settings window, user field page")
            openSettings(userFieldsItem, addUserFieldButton);
        else if (what == "font dialog") {
            openSettings(treeLookItem, treeFontButton);
            clickSettingsButton(treeFontButton);
        } else if (what == "user field dialog") {
            openSettings(userFieldsItem, addUserFieldButton);
            clickSettingsButton(addUserFieldButton);
        } else if (what == "generation-limit dialog")
            choose(viewMenu, ancestorsItem);
        else if (what == "run dialog")
            choose(scriptsMenu, runScriptItem);
        else if (what == "file dialog")
            choose(fileMenu, openItem);
        else if (what == "help window")
            choose(helpMenu, helpItem);
        else if (what == "output window of an ended script")
            runScriptToItsEnd();
        else
            FAIL() << "the suite does not know how to open " << what;
    }
};

} // namespace

TEST_P(Resting, TheProgramLeavesTheProcessorAloneWhileTheWindowStandsOpenAndAfterItCloses)
{
    const RestingCase& shown = GetParam();
    const fs::path file = session.dataFolder() / "family.orf";
    writeWholeFile(file, familyWithAnEvent());
    writeWholeFile(session.programFolder() / "ORXs" / "hello.orx", "/* <><><English:Hello:English> */ say 'hello'\n");
    writeWholeFile(session.configFolder() / "ORVAN.INI", "[REXXSCRIPTS]\n1=hello.orx\n");
    ASSERT_NE(startProgram({file.string()}).mainWindow(), nullptr);

    open(shown.what);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(session.waitFor([&](const Screen& now) { return now.shows(shown.className); }))
        << shown.className << " did not open";
    expectAtRest("the " + shown.what);
    if (shown.className == "GMainWindow") {
        quit();
        return;
    }
    expectWindowThatCloses(shown.className, shown.escapeCloses);
    expectAtRest("the program after the " + shown.what + " closed");
    quit();
}

INSTANTIATE_TEST_SUITE_P(
    EveryWindow, Resting,
    ::testing::Values(RestingCase{"main window alone", "GMainWindow"}, RestingCase{"person list", "GPersonListWindow", false},
                      RestingCase{"event window", "GEvents", false}, RestingCase{"person edit window", "GPersonEditWindow", false},
                      RestingCase{"search window", "GSearchWindow"},
                      RestingCase{"settings window, tree page", "GOptionsWindow", false},
                      RestingCase{"settings window, new relatives page", "GOptionsWindow", false},
                      RestingCase{"settings window, behaviour page", "GOptionsWindow", false},
                      RestingCase{"settings window, date format page", "GOptionsWindow", false},
                      RestingCase{"settings window, user field page", "GOptionsWindow", false},
                      RestingCase{"font dialog", "QFontDialog"}, RestingCase{"user field dialog", "GUserFieldDialog"},
                      RestingCase{"generation-limit dialog", "GGenerationDialog"},
                      RestingCase{"run dialog", "GScriptDialog"}, RestingCase{"file dialog", "QFileDialog"},
                      RestingCase{"help window", "GHelpWindow", false},
                      RestingCase{"output window of an ended script", "GScriptWindow"}),
    [](const ::testing::TestParamInfo<RestingCase>& info) {
        std::string name;
        bool upper = true;
        for (const char c : info.param.what) {
            if (std::isalnum(static_cast<unsigned char>(c))) {
                name += upper ? char(std::toupper(static_cast<unsigned char>(c))) : c;
                upper = false;
            } else {
                upper = true;
            }
        }
        return name;
    });
