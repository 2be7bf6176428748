// The generation-limit dialog on a real display with a window manager, driven by keys alone: the
// limit field has the keyboard whenever the limit is chosen, so digits and Enter set the limit.

#include "tests/e2e/runningprogram.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

constexpr unsigned long viewMenu = 1004;
constexpr unsigned long ancestorLimitItem = 1042;

class GenerationKeys : public RunningProgram {
protected:
    // Opens the ancestors' dialog from the menu; true once it shows with the focus on `focusClass`.
    bool openDialogFocusedOn(const std::string& focusClass)
    {
        choose(viewMenu, ancestorLimitItem);
        return waitForDialogFocusedOn(focusClass);
    }
    bool waitForDialogFocusedOn(const std::string& focusClass)
    {
        return session
            .waitFor([&](const Screen& now) {
                const ShownWindow* dialog = now.window("GGenerationDialog");
                return dialog && dialog->active && dialog->focusClass == focusClass;
            })
            .has_value();
    }
    // The dialog has closed and the tree shows `count` persons.
    bool treeShows(std::size_t count)
    {
        return session
            .waitFor([&](const Screen& now) {
                return !now.shows("GGenerationDialog") && isIdle(now) && now.mainWindow()->persons.size() == count;
            })
            .has_value();
    }
};

} // namespace

TEST_F(GenerationKeys, TheArrowKeyOrALimitSetAlreadyGivesTheLimitFieldTheDigitsAndEnter)
{
    const fs::path file = session.dataFolder() / "family.orf";
    writeWholeFile(file, familyFile());
    const Screen shown = startProgram({file.string()});
    ASSERT_NE(shown.mainWindow(), nullptr);
    const std::size_t everyone = shown.mainWindow()->persons.size();
    ASSERT_GT(everyone, 2u);

    // No limit yet: the choice "all" has the keys; Down chooses the limit, whose field takes them.
    ASSERT_TRUE(openDialogFocusedOn("QRadioButton"));
    session.keys("Down");
    ASSERT_TRUE(waitForDialogFocusedOn("QSpinBox")) << "the arrow key left the focus on the choice";
    session.type("0");
    session.keys("Return");
    ASSERT_TRUE(treeShows(everyone - 2)) << "Root's parents still show";

    // A limit set: the field has the keys from the start.
    ASSERT_TRUE(openDialogFocusedOn("QSpinBox"));
    session.type("1");
    session.keys("Return");
    ASSERT_TRUE(treeShows(everyone)) << "Root's parents do not show again";
    quit();
}
