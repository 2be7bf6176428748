/*
 * Tests the script run dialog over the fixture's script folder: which files it lists and in what
 * order, how it reads a script's info, description and title from its header comment, and what its
 * Run and Add buttons do to the manager's current script and menu list. Each test writes its files
 * before it constructs the dialog, then checks the dialog's fields and buttons or the fixture's
 * manager.
 */
#include "scripting/gscriptdialog.h"

#include "platform/gui/icommandevent.h"
#include "tests/scripting/scriptwindowtestsupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class ScriptDialogTest : public ::testing::Test, public ScriptFolderFixture {
protected:
    // Collects the combo box entries in their shown order, including a placeholder entry such as
    // "(no scripts)".
    static QStringList listed(const GScriptDialog& dialog)
    {
        QStringList items;
        for (int i = 0; i < dialog.scriptList()->count(); ++i)
            items << dialog.scriptList()->itemText(i);
        return items;
    }
};

}  // namespace

TEST_F(ScriptDialogTest, ShowsTheHeaderOfTheChosenScript)
{
    // The header comment holds three bracketed parts, read as info, description and title; line
    // breaks inside a part become single spaces, runs of blanks collapse to one, and ^ in the
    // description becomes a line break, as the expectations below show.
    writeScript("list.orx", "/* <Demo by\n   the authors>\n"
                            "<English:Lists all persons^one   per line:English>\n"
                            "<English:List\n persons:English> */\n"
                            "say 'hello'\n");
    writeScript("plain.orx", "say 'no header'\n");
    GScriptDialog dialog(nullptr);
    // The first script in name order is selected at once, so its header fills the fields before
    // any choice is made.
    ASSERT_EQ(listed(dialog), (QStringList{"list.orx", "plain.orx"}));
    EXPECT_EQ(dialog.titleField()->text(), "List persons");
    EXPECT_EQ(dialog.infoField()->text(), "Demo by the authors");
    EXPECT_EQ(dialog.descriptionField()->toPlainText(), "Lists all persons\none per line");
    EXPECT_TRUE(dialog.titleField()->isReadOnly());

    dialog.scriptList()->setCurrentIndex(1);
    EXPECT_EQ(dialog.titleField()->text(), "plain.orx");   // no language tags: the file name
    EXPECT_EQ(dialog.infoField()->text(), "");
    EXPECT_EQ(dialog.descriptionField()->toPlainText(), "");
}

TEST_F(ScriptDialogTest, ListsScriptFilesWhateverTheCaseOfTheirExtensionSortedByName)
{
    writeScript("b.orx", "");
    writeScript("a.orx", "");
    writeScript("upper.ORX", "");
    writeScript("mixed.Orx", "");
    writeScript("notes.txt", "");
    // A folder whose name ends in .orx is not listed, nor is notes.txt, whose extension differs.
    std::filesystem::create_directory(scripts / "folder.orx");
    GScriptDialog dialog(nullptr);
    EXPECT_EQ(listed(dialog), (QStringList{"a.orx", "b.orx", "mixed.Orx", "upper.ORX"}));
}

TEST_F(ScriptDialogTest, AnEmptyFolderOffersNothingToRunAndEscCancels)
{
    GScriptDialog dialog(nullptr);
    // With nothing to list, the combo box holds one placeholder entry, and Run and Add are
    // disabled.
    EXPECT_EQ(listed(dialog), QStringList{"(no scripts)"});
    EXPECT_FALSE(dialog.button(GScriptDialog::runButton)->isEnabled());
    EXPECT_FALSE(dialog.button(GScriptDialog::addButton)->isEnabled());
    EXPECT_EQ(dialog.titleField()->text(), "");
    EXPECT_EQ(dialog.descriptionField()->toPlainText().toStdString(),
              "No script files (*.orx) were found in the folder:\n" + scripts.path().string());
    // Even a Run command sent directly, past the disabled button, makes no script current.
    sendCommand(&dialog, GScriptDialog::runButton);
    EXPECT_EQ(manager.currentFile(), "");

    dialog.show();
    // Esc closes the dialog with the cancel result.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), GScriptDialog::cancelResult);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ScriptDialogTest, WithoutAScriptFolderItSaysWhereItLookedAndWhy)
{
    // This second manager points at a subfolder that does not exist; the dialog built after it
    // reports that folder together with the system's ENOENT text.
    GScriptManager elsewhere(scripts / "ORXs");
    GScriptDialog dialog(nullptr);
    EXPECT_EQ(listed(dialog), QStringList{"(no scripts)"});
    EXPECT_EQ(dialog.descriptionField()->toPlainText().toStdString(),
              "No script files (*.orx) were found in the folder:\n" + (scripts / "ORXs").string() + "\n" +
                  std::error_code(ENOENT, std::generic_category()).message());
}

TEST_F(ScriptDialogTest, RunMakesTheChosenScriptCurrentWithItsTitle)
{
    // The first two parts hold a single letter each; only the third, language-tagged part gives
    // the title.
    writeScript("report.orx", "/* <i><d><English:Family report:English> */");
    GScriptDialog dialog(nullptr);
    dialog.show();
    dialog.button(GScriptDialog::runButton)->click();
    EXPECT_EQ(dialog.result(), GScriptDialog::runResult);
    EXPECT_EQ(manager.currentFile(), "report.orx");
    EXPECT_EQ(manager.currentTitle(), "Family report");
    // Run only makes the script current; it adds nothing to the menu list.
    EXPECT_EQ(manager.count(), 0u);
}

TEST_F(ScriptDialogTest, AddToMenuIsOfferedOnlyForScriptsNotInTheList)
{
    writeScript("one.orx", "/* <><><English:First:English> */");
    writeScript("two.orx", "/* <><><English:Second:English> */");
    writeScript("three.orx", "");
    // two.orx is already in the menu list, so Add is offered for one.orx, which is selected first,
    // but not for two.orx.
    manager.add("two.orx", "Second");
    GScriptDialog dialog(nullptr);
    ASSERT_EQ(listed(dialog), (QStringList{"one.orx", "three.orx", "two.orx"}));
    QPushButton* add = dialog.button(GScriptDialog::addButton);
    EXPECT_TRUE(add->isEnabled());

    // Adding appends one.orx with its header title as entry 2 and disables Add; entry(n, true)
    // gives the file name and entry(n, false) the title.
    add->click();
    EXPECT_FALSE(add->isEnabled());
    ASSERT_EQ(manager.count(), 2u);
    EXPECT_EQ(manager.entry(2, true), "one.orx");
    EXPECT_EQ(manager.entry(2, false), "First");

    // Index 1 is three.orx, not in the list, so Add is enabled; index 2 is two.orx, already in it.
    dialog.scriptList()->setCurrentIndex(1);
    EXPECT_TRUE(add->isEnabled());
    dialog.scriptList()->setCurrentIndex(2);
    EXPECT_FALSE(add->isEnabled());
}

TEST_F(ScriptDialogTest, TheScriptListDropsDownTenRowsAndScrollsToTheRest)
{
    for (int n = 1; n <= 40; ++n)
        writeScript(QString("s%1.orx").arg(n, 2, 10, QChar('0')).toStdString(), "");
    GScriptDialog dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QComboBox& list = *dialog.scriptList();
    list.showPopup();
    QAbstractItemView& rows = *list.view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows.isVisible(); }));
    const int rowHeight = rows.visualRect(rows.model()->index(0, 0)).height();
    ASSERT_GT(rowHeight, 0);
    // The visible part of the drop-down holds exactly ten rows of equal height; the scroll range
    // shows that the rest are reached by scrolling.
    EXPECT_EQ(rows.viewport()->height() / rowHeight, 10);
    EXPECT_GT(rows.verticalScrollBar()->maximum(), 0) << "the other 30 are reached by scrolling";
    list.hidePopup();
}
