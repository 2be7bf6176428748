// Keys as a user presses them on a real X display: in a list's cell editor.

#include "database/gmankind.h"
#include "database/gperson.h"
#include "database/guserfield.h"
#include "database/guservalue.h"
#include "tests/e2e/programsession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr unsigned long settingsButton = 107;
constexpr unsigned long editPersonItem = 1074;
constexpr unsigned long valueGrid = 50;

class KeysOnTheScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!session.displayProblem().empty())
            GTEST_SKIP() << "no virtual X display: " << session.displayProblem();
    }

    Screen start(const std::vector<std::string>& arguments = {})
    {
        session.start(arguments);
        auto shown = session.waitFor([](const Screen& now) {
            const ShownWindow* main = now.mainWindow();
            return main && main->button(settingsButton) && main->button(settingsButton)->enabled;
        });
        EXPECT_TRUE(shown) << "the program did not become idle; it says: " << session.output();
        return shown.value_or(Screen{});
    }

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

    ProgramSession session;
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
    const auto* value = dynamic_cast<const GUserTextValue*>(database.getPersons().front()->getUserValue(1));
    return value ? std::string(value->getText()) : "(no value)";
}

} // namespace

TEST_F(KeysOnTheScreen, CapitalsTypedIntoAUserFieldCellReachTheSavedFile)
{
    const fs::path file = session.dataFolder() / "fields.orf";
    {
        std::ofstream out(file, std::ios::binary);
        out << fileWithATextField();
    }
    const Screen shown = start({file.string()});
    ASSERT_NE(shown.mainWindow(), nullptr);
    ASSERT_FALSE(shown.mainWindow()->persons.empty());

    // The person's menu on the tree, then "Edit person".
    const ScreenRect box = shown.mainWindow()->persons.front().place;
    std::optional<Screen> menu;
    for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
        session.click(box, 3);
        menu = session.waitFor([](const Screen& now) { return now.openMenu() && now.openMenu()->menuItem(editPersonItem); }, 5s);
    }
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
