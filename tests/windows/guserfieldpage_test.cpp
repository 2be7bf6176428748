/*
 * Tests the user-field page and its dialog without opening real dialogs. The fixture swaps in a
 * dialog runner that records what each dialog shows and then types a scripted answer or cancels,
 * and a delete confirmer that records the question and returns a set reply. Tests drive the page
 * through handleCommand and then check the database's field definitions, the selected row and the
 * button states. One test reads a file on a worker thread while the list keeps painting, and two
 * small tests check the dialog and the type text on their own.
 */
#include "windows/guserfieldpage.h"

#include "tests/windows/listwindowsfixture.h"
#include "windows/guserfielddialog.h"
#include "windows/guserfieldlist.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>

namespace {

class UserFieldPageTest : public ::testing::Test {
protected:
    UserFieldPageTest()
    {
        // The runner records the title, name, OK state and whether the type buttons are enabled
        // before changing anything, so each Shown entry is the dialog as it opened.
        page.setDialogRunner([this](GUserFieldDialog& dialog) {
            shown.push_back({dialog.windowTitle().toStdString(), dialog.nameField()->text().toStdString(),
                             dialog.okButton()->isEnabled(), dialog.typeButton(1)->isEnabled()});
            // Only types 1 to 4 are scanned, so checkedType stays 0 when none of them is checked.
            for (int type = 1; type <= 4; ++type)
                if (dialog.typeButton(type)->isChecked())
                    shown.back().checkedType = type;
            // An empty answer stands for Cancel: the dialog is left as it is and cancelResult goes
            // back to the page.
            if (!answer)
                return GUserFieldDialog::cancelResult;
            dialog.nameField()->setText(QString::fromStdString(answer->name));
            // The buttons are clicked rather than set, so the dialog's own handling runs and
            // result() gives whatever OK sets.
            dialog.typeButton(answer->type)->click();
            dialog.okButton()->click();
            return dialog.result();
        });
        // The reply comes from the member yes, so a test flips it to choose between keeping and
        // deleting the field.
        page.setDeleteConfirmer([this](QWidget*, const std::string& question) {
            questions.push_back(question);
            return yes;
        });
    }

    struct Shown {
        std::string title;
        std::string name;
        bool okEnabled;
        bool typesEnabled;
        int checkedType = 0;
    };
    struct Answer {
        std::string name;
        int type;
    };

    void command(unsigned long id) { page.handleCommand(id); }
    // Scans the row area from the top at x = 5 and clicks the first y that lies on the wanted row;
    // a row not drawn in the area fails the test without any click.
    void clickRow(int row)
    {
        QWidget* area = page.list()->rowArea();
        for (int y = 0; y < area->height(); ++y)
            if (page.list()->rowAtPoint(QPoint(5, y)) == row) {
                QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(5, y));
                return;
            }
        ADD_FAILURE() << "row " << row << " is not shown";
    }
    // Returns 0 while nothing is selected, as on the empty page.
    int selected() const { return page.list()->selectedRow(); }

    // One person and no user fields, so the page starts with an empty list.
    std::unique_ptr<GMankind> database = makeDatabase({TestPerson("Adam")});
    GUserFieldPage page{70, nullptr, nullptr, *database};
    std::optional<Answer> answer;
    bool yes = true;
    std::vector<Shown> shown;
    std::vector<std::string> questions;
};

} // namespace

TEST_F(UserFieldPageTest, NewFieldsAreAddedAsTypedAndMarkTheDatabaseModified)
{
    EXPECT_FALSE(page.editButton()->isEnabled());
    EXPECT_FALSE(page.deleteButton()->isEnabled());
    EXPECT_EQ(selected(), 0);

    answer = Answer{"Height", 3};
    command(GUserFieldPage::addCommand);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "New");
    EXPECT_EQ(shown[0].name, "");
    EXPECT_FALSE(shown[0].okEnabled);                   // until a character is typed
    EXPECT_TRUE(shown[0].typesEnabled);
    EXPECT_EQ(shown[0].checkedType, 2);                 // a new field starts as text
    ASSERT_EQ(database->userFieldCount(), 1);
    EXPECT_EQ(database->userFieldName(1), "Height");
    EXPECT_EQ(database->userFieldType(1), 3);
    // makeDatabase resets the global counter to 0, so one accepted add leaves it at 1.
    EXPECT_EQ(databaseModified, 1);
    EXPECT_TRUE(page.editButton()->isEnabled());
    EXPECT_EQ(selected(), 1);

    answer.reset();                                     // Cancel adds nothing
    command(GUserFieldPage::addCommand);
    EXPECT_EQ(database->userFieldCount(), 1);
}

TEST_F(UserFieldPageTest, EditingRenamesAndKeepsTheTypeWhoseButtonsAreDisabled)
{
    // The field goes straight into the database; the edit command then acts on row 1, the only
    // row.
    database->addUserField("Born at home", 4);
    answer = Answer{"Home birth", 1};
    command(GUserFieldPage::editCommand);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Edit");
    EXPECT_EQ(shown[0].name, "Born at home");
    EXPECT_EQ(shown[0].checkedType, 4);
    // The answer asks for type 1, but with the type buttons disabled the stored type stays 4.
    EXPECT_FALSE(shown[0].typesEnabled);
    EXPECT_EQ(database->userFieldName(1), "Home birth");
    EXPECT_EQ(database->userFieldType(1), 4);
}

TEST_F(UserFieldPageTest, DeletingAsksNamingTheFieldAndClampsTheSelection)
{
    for (const char* name : {"A", "B", "Birth year"})
        database->addUserField(name, 2);
    // A page built after the fields exist starts on the last row, 3; the fixture page, which
    // existed while they were added, stays on row 1.
    GUserFieldPage fresh{70, nullptr, nullptr, *database};
    EXPECT_EQ(fresh.list()->selectedRow(), 3);          // the last one starts selected

    EXPECT_EQ(selected(), 1);                           // adding left it on the first
    // The page has to be shown and laid out before clickRow can find rows by their position.
    page.resize(300, 200);
    page.show();
    processEvents();
    clickRow(3);
    ASSERT_EQ(selected(), 3);
    yes = false;
    command(GUserFieldPage::deleteCommand);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], GUserFieldPage::deleteQuestion("Birth year"));
    EXPECT_NE(questions[0].find("\"Birth year\"?\nThe values of \"Birth year\""), std::string::npos) << questions[0];
    EXPECT_EQ(database->userFieldCount(), 3);

    yes = true;
    command(GUserFieldPage::deleteCommand);
    EXPECT_EQ(database->userFieldCount(), 2);
    // Deleting the last of three rows leaves two, so the selection is clamped from 3 to 2.
    EXPECT_EQ(selected(), 2);

    clickRow(1);
    ASSERT_EQ(selected(), 1);
    command(GUserFieldPage::deleteCommand);
    EXPECT_EQ(database->userFieldName(1), "B");
    // Deleting "A" moves "B" up to row 1, and the selection stays at row 1.
    EXPECT_EQ(selected(), 1);
    // This deletes the only field left, so the list is empty, nothing is selected and both buttons
    // turn off.
    command(GUserFieldPage::deleteCommand);
    EXPECT_EQ(selected(), 0);
    EXPECT_FALSE(page.editButton()->isEnabled());
    EXPECT_FALSE(page.deleteButton()->isEnabled());
}

TEST_F(UserFieldPageTest, TheListPaintsWhileALoadReplacesTheDefinitions)
{
    database->addUserField("Old", 2);
    std::string file;
    {
        // The second database writes 100 fields whose types cycle 2, 3, 4, 1 (1 + i % 4: i = 1
        // gives 2, i = 4 gives 1), after the magic prefix that checkMagic expects.
        auto other = makeDatabase({TestPerson("Eve")});
        for (int i = 1; i <= 100; ++i)
            other->addUserField("Field " + std::to_string(i), 1 + i % 4);
        std::ostringstream out;
        out << GMankind::magic;
        ASSERT_TRUE(other->writeFile(out));
        file = out.str();
    }
    page.resize(300, 200);
    page.show();
    processEvents();
    page.setBusy();   // as the shell does around a load
    std::atomic<bool> done = false;
    bool loaded = true;
    // The worker reads the file into the page's database five times while this thread keeps
    // processing events and painting; loaded stays true only if every read succeeds.
    std::thread worker([&] {
        for (int time = 0; time < 5; ++time) {
            std::istringstream in(file);
            loaded = loaded && GMankind::checkMagic(in) && database->readFile(in);
        }
        done = true;
    });
    while (!done) {
        QApplication::processEvents();
        page.list()->rowArea()->grab();   // paints the definitions while the load replaces them
    }
    worker.join();
    processEvents();
    page.clearBusy();
    ASSERT_TRUE(loaded);
    // All 100 loaded definitions are listed, and selecting a row still enables Edit.
    EXPECT_EQ(page.list()->definitionCount(), 100);
    clickRow(2);
    EXPECT_EQ(selected(), 2);
    EXPECT_TRUE(page.editButton()->isEnabled());
}

TEST(GUserFieldDialog, OkIsOfferedOnlyWithANameAndTakesTheCheckedType)
{
    useProgramResources();
    // A new-field dialog with an empty name, type 0 and the type buttons offered.
    GUserFieldDialog dialog(1, nullptr, "New", "", 0, GUserFieldDialog::TypeChoice::offered);
    // The button text is the resource text with an ampersand prefix.
    EXPECT_EQ(dialog.typeButton(1)->text().toStdString(), "&" + loadText(2824));
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    QTest::keyClicks(dialog.nameField(), "Size");
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    dialog.typeButton(3)->click();
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), GUserFieldDialog::okResult);
    EXPECT_EQ(dialog.fieldName(), "Size");
    EXPECT_EQ(dialog.fieldType(), 3);
}

TEST(GUserFieldList, TypesOutsideOneToFourReadAsAQuestionMark)
{
    useProgramResources();
    // Both 0 and 5 fall outside 1 to 4 and read as "?".
    EXPECT_EQ(GUserFieldList::typeText(0), "?");
    EXPECT_EQ(GUserFieldList::typeText(5), "?");
    EXPECT_EQ(GUserFieldList::typeText(4), loadText(2827));
}
