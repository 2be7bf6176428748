// Keys as a user presses them on a real X display: in a list's cell editor, Escape on drop-down lists
// that are open over a window which itself closes on Escape, and OK in the tree font dialog.

#include "database/gmankind.h"
#include "database/gperson.h"
#include "database/guserfield.h"
#include "database/guservalue.h"
#include "tests/e2e/runningprogram.h"

#include <gtest/gtest.h>

#include <fstream>
#include <tuple>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr unsigned long editPersonItem = 1074;
constexpr unsigned long valueGrid = 50;
constexpr unsigned long colourList = 19;
constexpr unsigned long fontButton = 23;
constexpr unsigned long textFieldList = 9015;
constexpr unsigned long textValue = 9016;

class KeysOnTheScreen : public RunningProgram {
protected:
    // A window of the class, once it shows what the condition asks of it.
    std::optional<ShownWindow> waitForWindow(const std::string& className,
                                             const std::function<bool(const ShownWindow&)>& condition)
    {
        const auto shown = session.waitFor([&](const Screen& now) {
            const ShownWindow* window = now.window(className);
            return window && condition(*window);
        });
        return shown ? std::optional<ShownWindow>(*shown->window(className)) : std::nullopt;
    }

    // Opens a drop-down list with a click; false when its list did not show.
    bool openList(const ShownField& list)
    {
        session.click(list.place);
        return session.waitFor([](const Screen& now) { return now.shows("QComboBoxPrivateContainer"); }).has_value();
    }
};

// One person with a text user field, written as the program writes its files.
std::string fileWithATextField()
{
    GMankind database;
    database.getCurrentPerson()->setName("Root");
    database.addUserField("Nickname", GUserField::textType);
    std::ostringstream out;
    out << GMankind::magic;
    database.writeFile(out);
    return out.str();
}

std::string nicknameIn(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    GMankind database;
    if (!GMankind::checkMagic(in) || !database.readFile(in) || database.getPersons().empty())
        return "(unreadable)";
    const auto value = database.getPersons().front()->getUserValue(1);
    return value ? std::string(value->getText()) : "(no value)";
}

} // namespace

TEST_F(KeysOnTheScreen, CapitalsTypedIntoAUserFieldCellReachTheSavedFile)
{
    const fs::path file = session.dataFolder() / "fields.orf";
    writeWholeFile(file, fileWithATextField());
    const Screen shown = startProgram({file.string()});
    ASSERT_NE(shown.mainWindow(), nullptr);
    ASSERT_FALSE(shown.mainWindow()->persons.empty());

    // The person's menu on the tree, then "Edit person".
    const ScreenRect box = shown.mainWindow()->persons.front().place;
    session.click(box, 3);
    const auto menu = session.waitFor([](const Screen& now) { return now.openMenu() && now.openMenu()->menuItem(editPersonItem); });
    ASSERT_TRUE(menu) << "no person menu";
    session.click(menu->openMenu()->menuItem(editPersonItem)->place);
    auto editor = waitForWindow("GPersonEditWindow", [](const ShownWindow&) { return true; });
    ASSERT_TRUE(editor);

    // The user-field page by the notebook's key, then a click into the value cell.
    session.focus(*editor);
    session.keys("ctrl+Tab");
    editor = waitForWindow("GPersonEditWindow", [](const ShownWindow& window) { return window.list(valueGrid); });
    ASSERT_TRUE(editor) << "the user-field page did not turn up";
    session.click(editor->list(valueGrid)->cell(1, 2));
    const auto inCell = [](const ShownWindow& window) { return window.focusClass == "GEditField"; };
    ASSERT_TRUE(waitForWindow("GPersonEditWindow", inCell)) << "no cell editor with the focus";

    // Keys without text leave the focus in the cell; capitals, with Shift and with Caps Lock, arrive.
    for (const char* key : {"Shift_L", "Control_L", "Caps_Lock", "Caps_Lock", "Left", "Up", "Down", "Home"}) {
        session.keys(key);
        const Screen now = session.screen();
        const ShownWindow* window = now.window("GPersonEditWindow");
        ASSERT_TRUE(window && inCell(*window)) << "the focus left the cell after " << key;
    }
    session.type("McLeod ");
    session.keys("Caps_Lock a b Caps_Lock");
    EXPECT_TRUE(waitForWindow("GPersonEditWindow", inCell));

    // Saving asks the open cell for its value first.
    const auto before = fs::last_write_time(file);
    session.focus(*session.screen().mainWindow());
    session.keys("ctrl+s");
    ASSERT_TRUE(session.waitFor([&](const Screen&) { return fs::last_write_time(file) != before; }));
    session.keys("ctrl+q");
    ASSERT_EQ(session.waitForExit(), 0);
    EXPECT_EQ(nicknameIn(file), "McLeod AB");
}

TEST_F(KeysOnTheScreen, EscapeOnAnOpenListClosesOnlyTheListAndThenTheWindow)
{
    ASSERT_NE(startProgram().mainWindow(), nullptr);

    // The settings window: its colour list on the tree page.
    press(settingsButton);
    auto settings = waitForWindow("GOptionsWindow", [](const ShownWindow& window) { return window.field(colourList); });
    ASSERT_TRUE(settings);
    const std::string colour = settings->field(colourList)->text;
    ASSERT_TRUE(openList(*settings->field(colourList)));
    session.keys("Down Escape");
    // The list's closing is the program's answer to the key; a window closed by the same key has gone
    // by then.
    const auto answered = session.waitFor([](const Screen& now) { return !now.shows("QComboBoxPrivateContainer"); });
    ASSERT_TRUE(answered);
    ASSERT_TRUE(answered->shows("GOptionsWindow")) << "Escape on the colour list closed the settings window";
    settings = *answered->window("GOptionsWindow");
    EXPECT_EQ(settings->field(colourList)->text, colour) << "Escape chose an entry";

    // Nothing open: Escape is the window's.
    session.focus(*settings);
    session.keys("Escape");
    EXPECT_TRUE(session.waitFor([](const Screen& now) { return !now.shows("GOptionsWindow"); }));

    // The search window: criteria typed, a field list opened and left with Escape.
    choose(settingsMenu, searchItem);
    auto search = waitForWindow("GSearchWindow", [](const ShownWindow& window) { return window.field(textValue); });
    ASSERT_TRUE(search);
    session.click(search->field(textValue)->place);
    session.type("Miller");
    ASSERT_TRUE(waitForWindow("GSearchWindow", [](const ShownWindow& window) { return window.field(textValue)->text == "Miller"; }));
    ASSERT_TRUE(openList(*search->field(textFieldList)));
    session.keys("Escape");
    ASSERT_TRUE(session.waitFor([](const Screen& now) { return !now.shows("QComboBoxPrivateContainer"); }));
    search = waitForWindow("GSearchWindow", [](const ShownWindow&) { return true; });
    ASSERT_TRUE(search) << "Escape on the field list closed the search window";
    EXPECT_EQ(search->field(textValue)->text, "Miller");
    session.keys("Escape");
    EXPECT_TRUE(session.waitFor([](const Screen& now) { return !now.shows("GSearchWindow"); }));
}

TEST_F(KeysOnTheScreen, OkInTheTreeFontDialogWithoutAChangeLeavesTheTreeAsItIs)
{
    const Screen shown = startProgram();
    ASSERT_NE(shown.mainWindow(), nullptr);
    ASSERT_FALSE(shown.mainWindow()->persons.empty());
    const ScreenRect box = shown.mainWindow()->persons.front().place;

    press(settingsButton);
    const auto settings = waitForWindow("GOptionsWindow", [](const ShownWindow& window) { return window.button(fontButton); });
    ASSERT_TRUE(settings);
    const std::string fontText = settings->button(fontButton)->text;
    session.click(settings->button(fontButton)->place);
    const auto dialog = session.waitFor([](const Screen& now) { return now.shows("QFontDialog"); });
    ASSERT_TRUE(dialog);
    session.focus(*dialog->window("QFontDialog"));
    session.keys("Return");
    ASSERT_TRUE(session.waitFor([](const Screen& now) { return !now.shows("QFontDialog"); }));

    const auto after = waitForWindow("GOptionsWindow", [](const ShownWindow& window) { return window.button(fontButton); });
    ASSERT_TRUE(after);
    EXPECT_EQ(after->button(fontButton)->text, fontText);
    const Screen now = session.screen();
    ASSERT_TRUE(now.mainWindow() && !now.mainWindow()->persons.empty());
    const ScreenRect same = now.mainWindow()->persons.front().place;
    // The view may scroll when the font is set again; the box keeps its size.
    EXPECT_EQ(std::tie(same.width, same.height), std::tie(box.width, box.height)) << "the person's box changed its size";
    session.focus(*now.mainWindow());
    session.keys("ctrl+q");
    ASSERT_EQ(session.waitForExit(), 0);
    const std::string written = readWholeFile(session.configFolder() / "ORVAN.INI");
    EXPECT_NE(written.find("FONTNAME=Times New Roman\n"), std::string::npos) << written;
}
