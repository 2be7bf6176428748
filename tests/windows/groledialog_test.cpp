/*
 * Runs GRoleDialog modally over one person and acts on it only once it is shown. The tests check
 * its fields, focus and title, the results of confirming and of each way of cancelling, and that
 * it stays idle when left open.
 */
#include "windows/groledialog.h"

#include "controls/geditfield.h"
#include "tests/support/dialoganswer.h"
#include "tests/support/restingwindow.h"
#include "tests/windows/listwindowsfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the dialog modally; `act` runs once it shows and ends it.
int runDialog(GRoleDialog& dialog, const std::function<void()>& act)
{
    return runModally<GRoleDialog>(dialog, [&act](GRoleDialog&) { act(); });
}

std::unique_ptr<GPerson> millerAnna()
{
    useProgramResources();
    auto person = std::make_unique<GPerson>("Miller");
    // The name field shows only the part after the tilde, so this person appears as Miller,Anna.
    person->setFirstName("Sophie ~Anna");
    return person;
}

} // namespace

TEST(GRoleDialog, ShowsTheLabelReadOnlyOnPaleGreyAndTheGivenRoleWithTheFocus)
{
    const auto person = millerAnna();
    GRoleDialog dialog(1000, nullptr, *person, "Witness");
    bool focused = false;
    runDialog(dialog, [&] {
        // Focus is read while the dialog is still showing; the click then ends it with cancel.
        focused = dialog.focusWidget() == dialog.roleField();
        dialog.cancelButton()->click();
    });
    EXPECT_EQ(dialog.nameField()->text(), "Miller,Anna");
    EXPECT_TRUE(dialog.nameField()->isReadOnly());
    EXPECT_EQ(dialog.nameField()->palette().color(QPalette::Base), QColor(204, 204, 204));
    EXPECT_EQ(dialog.roleField()->text(), "Witness");
    EXPECT_FALSE(dialog.roleField()->isReadOnly());
    EXPECT_TRUE(focused);
    EXPECT_TRUE(dialog.okButton()->isDefault());
    // No title text: not even the one the window system puts in for an empty title.
    EXPECT_TRUE(dialog.windowTitle().isEmpty());
    ASSERT_NE(dialog.windowHandle(), nullptr);
    // The handle's title is not empty, yet it is blank once trimmed, so nothing readable shows.
    EXPECT_FALSE(dialog.windowHandle()->title().isEmpty());
    EXPECT_TRUE(dialog.windowHandle()->title().trimmed().isEmpty());
}

TEST(GRoleDialog, OkGivesOneAndTheTypedRoleEverythingElseZeroAndNoRole)
{
    const auto person = millerAnna();
    {
        GRoleDialog dialog(1000, nullptr, *person, "");
        const int result = runDialog(dialog, [&] {
            QTest::keyClicks(dialog.roleField(), "Godmother");
            QTest::keyClick(dialog.roleField(), Qt::Key_Return);     // the default button
        });
        // OK gives result 1 and the role exactly as typed, starting from an empty role.
        EXPECT_EQ(result, 1);
        EXPECT_EQ(dialog.roleText(), "Godmother");
    }
    // Each way of ending without OK is named so that SCOPED_TRACE labels a failure. Every one must
    // give 0 and clear the role, even though the dialog starts with Witness.
    const std::vector<std::pair<const char*, std::function<void(GRoleDialog&)>>> cancels = {
        {"Cancel", [](GRoleDialog& dialog) { dialog.cancelButton()->click(); }},
        {"Esc", [](GRoleDialog& dialog) { QTest::keyClick(dialog.roleField(), Qt::Key_Escape); }},
        {"closed", [](GRoleDialog& dialog) { dialog.close(); }},
        {"dismissed", [](GRoleDialog& dialog) { dialog.dismiss(GRoleDialog::cancelResult); }},
    };
    for (const auto& cancel : cancels) {
        SCOPED_TRACE(cancel.first);
        GRoleDialog dialog(1000, nullptr, *person, "Witness");
        const int result = runDialog(dialog, [&] { cancel.second(dialog); });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(dialog.roleText(), "");
    }
}

// A dialog left open does no work: no layout or repaint sets itself off again.
TEST(GRoleDialog, AtRestItAsksForNoLayoutOrRepaint)
{
    const auto person = millerAnna();
    GRoleDialog dialog(1000, nullptr, *person, "Witness");
    EXPECT_EQ(requestsAtRest(dialog), 0);
}
