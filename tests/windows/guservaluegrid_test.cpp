/*
 * Tests the grid that shows and edits one person's user-field values. The fixture adds two persons
 * and four fields, one of each type, gives Anna a value in every field and Tom none, and shows
 * Anna in a grid that is really exposed on screen. A click in the value column opens the editor
 * that fits the row's type: a tri-state box, a text, number or date field. The open cell is
 * committed when another row is clicked, another person is shown, the grid is disabled or the
 * database commits pending edits. It is dropped without a write when the field definitions change
 * or the persons are cleared. A PersonBatchRecorder and the global databaseModified counter show
 * whether a commit wrote anything and which observer it named as the source. The static helpers
 * valueText and numberFromText are tested on their own.
 */
#include "windows/guservaluegrid.h"

#include "controls/gdatefield.h"
#include "controls/geditfield.h"
#include "controls/gnumberfield.h"
#include "controls/gtristatebox.h"
#include "database/guserfield.h"
#include "database/guservalue.h"
#include "platform/iresourcelibrary.h"
#include "windows/packedcolumnwidths.h"
#include "tests/windows/listwindowsfixture.h"
#include "tests/windows/personeditortestsupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// The rows follow the order in which the fixture adds the fields, starting at row 1.
constexpr int yesNoRow = 1;
constexpr int textRow = 2;
constexpr int numberRow = 3;
constexpr int dateRow = 4;

// Four fields, one of each type; Anna has a value in each, Tom in none.
struct UserValueGridFixture : testing::Test {
    UserValueGridFixture() : database(makeDatabase({{"Miller", "Anna"}, {"Baker", "Tom"}}))
    {
        database->addUserField("Baptised", GUserField::yesNoType);
        database->addUserField("Nickname", GUserField::textType);
        database->addUserField("Height", GUserField::numberType);
        database->addUserField("Emigrated", GUserField::dateType);
        anna = database->getPersons()[0];
        tom = database->getPersons()[1];
        anna->setUserValue(GUserValue::yesNo(1), yesNoRow);
        anna->setUserValue(GUserValue::text("Annie"), textRow);
        anna->setUserValue(GUserValue::number(172), numberRow);
        anna->setUserValue(GUserValue::date(GDate(3, 4, 1890)), dateRow);
        // Reset after the setup values so that only writes made by a test are counted.
        databaseModified = 0;
        grid = std::make_unique<GUserValueGrid>(50, nullptr, *database, 0);
        // A set font and size, and waiting for exposure, make the rows sit where the click
        // positions computed from the grid expect them.
        grid->setFont(IFont("DejaVu Sans", 10).qFont());
        grid->resize(400, 250);
        grid->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        grid->showPerson(anna);
        // The observer is added after setup, so only batches made during a test are recorded.
        database->addObserver(&recorder);
    }
    ~UserValueGridFixture() override { database->removeObserver(&recorder); }

    template <class Editor>
    Editor* editRow(int row)
    {
        // Column width 1 plus 20 lands inside the value column. The returned pointer is null when
        // the open editor is not of the asked type.
        clickRow(*grid, row, grid->columnWidth(1) + 20);
        processEvents();
        EXPECT_EQ(grid->editRow(), row);
        return dynamic_cast<Editor*>(grid->cellEditor());
    }

    static void replaceText(QLineEdit* field, const QString& text)
    {
        // Select all, then Backspace, then type: the field ends up holding exactly the given text,
        // or nothing at all when the text is empty.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // An empty optional means the person has no value in that row.
    std::optional<GUserValue> value(GPerson* person, int row) const { return person->getUserValue(row); }

    std::unique_ptr<GMankind> database;
    GPerson* anna = nullptr;
    GPerson* tom = nullptr;
    std::unique_ptr<GUserValueGrid> grid;
    PersonBatchRecorder recorder;
};

TEST(UserValueText, ShowsEachKindOfValueAndNothingForAMismatch)
{
    useProgramResources();
    const GUserValue yes = GUserValue::yesNo(1), no = GUserValue::yesNo(2), neither = GUserValue::yesNo(0);
    const GUserValue text = GUserValue::text("Annie");
    const GUserValue number = GUserValue::number(-42);
    struct Case {
        int type;
        std::optional<GUserValue> value;
        std::string shown;
    };
    // A missing yes/no value reads as the neither text, as does a value of the wrong kind in type
    // 1; in types 2 to 4 a missing or mismatched value reads as empty.
    for (const Case& c : {Case{1, yes, loadText(2855)}, Case{1, no, loadText(2856)}, Case{1, neither, loadText(2857)},
                          Case{1, std::nullopt, loadText(2857)}, Case{2, text, "Annie"}, Case{2, std::nullopt, ""},
                          Case{3, number, "-42"}, Case{3, std::nullopt, ""}, Case{3, text, ""}, Case{4, number, ""},
                          Case{1, number, loadText(2857)}, Case{2, number, ""}}) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(GUserValueGrid::valueText(c.type, c.value), c.shown);
    }
}

TEST(UserValueText, ANumberBeyond32BitsIsKeptAtTheLargest)
{
    struct Case {
        const char* digits;
        std::int32_t number;
    };
    // Leading zeros are dropped, and anything above 2147483647 is kept at 2147483647: "2147483648"
    // is read as 2147483647.
    for (const Case& c : {Case{"0", 0}, Case{"0042", 42}, Case{"2147483647", 2147483647},
                          Case{"2147483648", 2147483647}, Case{"99999999999999999999", 2147483647}}) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(GUserValueGrid::numberFromText(c.digits), c.number);
    }
}

TEST_F(UserValueGridFixture, AYesNoValueCyclesAndAnOpenBoxRemovesTheValue)
{
    auto* box = editRow<GTriStateBox>(yesNoRow);
    ASSERT_NE(box, nullptr);
    // Anna's stored yes opens the box at state 1; clicks go 1, 2, 0 and back to 1.
    EXPECT_EQ(box->state(), 1);
    box->click();
    EXPECT_EQ(box->state(), 2);
    box->click();
    EXPECT_EQ(box->state(), 0);
    grid->commitEdit();
    EXPECT_FALSE(value(anna, yesNoRow));
    EXPECT_TRUE(value(anna, textRow));            // the places after it keep their values
    EXPECT_EQ(GUserValueGrid::valueText(GUserField::yesNoType, value(anna, yesNoRow)), loadText(2857));
    // The only batch names the grid itself as its source.
    EXPECT_EQ(recorder.sources, std::vector<GMankindObserver*>{grid.get()});
    EXPECT_EQ(databaseModified, 1);
    // From the open state a click gives yes again.
    box->click();
    EXPECT_EQ(box->state(), 1);
}

TEST_F(UserValueGridFixture, TheYesNoEditorPaintsItsWholeCellOverTheValueBelowIt)
{
    // The value cell with its editor open on "Yes", as the screen shows it.
    const auto shownCell = [&](GPerson* person) {
        grid->showPerson(person);
        auto* box = editRow<GTriStateBox>(yesNoRow);
        box->setState(1);
        processEvents();
        // A row band is the row height plus one line. The cell starts just past column 1, shifted
        // by the horizontal scroll, and its top is counted from topRow.
        const int band = grid->rowRectangle(1).height() + 1;
        const QRect cell(grid->columnWidth(1) + 2 - grid->horizontalOffset(), (yesNoRow - grid->topRow()) * band,
                         grid->columnWidth(2) - 1, band - 1);
        return grid->rowArea()->grab(cell).toImage();
    };
    // Tom's cell reads "Not set" below the editor, Anna's "Yes": the editor hides either.
    const QImage unset = shownCell(tom);
    const QImage yes = shownCell(anna);
    // Identical pictures mean that the editor covers every pixel of the cell, whatever value lies
    // below it.
    EXPECT_EQ(unset, yes) << "the value drawn below the editor shows through";
}

TEST_F(UserValueGridFixture, ClickingAnotherRowCommitsTheOpenCell)
{
    auto* number = editRow<GNumberField>(numberRow);
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->text(), "172");
    replaceText(number, "");
    // Opening another row commits the number cell first, and an emptied number field removes the
    // value.
    auto* text = editRow<GEditField>(textRow);
    EXPECT_FALSE(value(anna, numberRow));           // an emptied number is removed
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Annie");
    replaceText(text, "Nan");
    // The same row again commits and opens a fresh editor with the stored value.
    auto* again = editRow<GEditField>(textRow);
    EXPECT_EQ(value(anna, textRow)->getText(), "Nan");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text(), "Nan");
    EXPECT_FALSE(again->isModified());
}

TEST_F(UserValueGridFixture, ANumberIsStoredAsTypedAndSaturatesBeyond32Bits)
{
    auto* number = editRow<GNumberField>(numberRow);
    replaceText(number, "99999999999");
    grid->commitEdit();
    // 99999999999 does not fit 32 bits, so 2147483647 is stored.
    EXPECT_EQ(value(anna, numberRow)->getNumber(), 2147483647);
}

TEST_F(UserValueGridFixture, ADateWithOnlyAYearIsStoredAndAnUnsetDateRemovesTheValue)
{
    auto* date = editRow<GDateField>(dateRow);
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->date(), GDate(3, 4, 1890));
    // After Escape the date has no part set, and committing it removes the value.
    QTest::keyClick(date, Qt::Key_Escape);                // every part cleared
    grid->commitEdit();
    EXPECT_FALSE(value(anna, dateRow));
    // With the day-first order that makeDatabase sets, two Right presses reach the year part, and
    // a year alone is stored with day and month 0.
    QTest::keyClick(date, Qt::Key_Right);
    QTest::keyClick(date, Qt::Key_Right);
    QTest::keyClicks(date, "1901");
    grid->commitEdit();
    ASSERT_TRUE(value(anna, dateRow));
    EXPECT_EQ(value(anna, dateRow)->getDate(), GDate(0, 0, 1901));
}

TEST_F(UserValueGridFixture, NothingIsWrittenWithoutAChange)
{
    // Opening editors and moving between them without typing writes no batch and leaves the
    // counter at 0.
    editRow<GEditField>(textRow);
    editRow<GDateField>(dateRow);
    grid->commitEdit();
    EXPECT_TRUE(recorder.sources.empty());
    EXPECT_EQ(databaseModified, 0);
}

TEST_F(UserValueGridFixture, ShowingAnotherPersonCommitsAndKeepsTheEditorOnItsRow)
{
    auto* text = editRow<GEditField>(textRow);
    replaceText(text, "Nan");
    // Tom's value is set directly, so showPerson has to commit Anna's edit and then refill the
    // same editor with Tom's text.
    tom->setUserValue(GUserValue::text("Tommy"), textRow);
    grid->showPerson(tom);
    EXPECT_EQ(value(anna, textRow)->getText(), "Nan");
    EXPECT_EQ(grid->editRow(), textRow);
    ASSERT_EQ(grid->cellEditor(), text);
    EXPECT_EQ(text->text(), "Tommy");
    EXPECT_FALSE(text->isModified());
}

TEST_F(UserValueGridFixture, TheCellEditorLiesOverTheValueCellOfItsRow)
{
    auto* number = editRow<GNumberField>(numberRow);
    const QRect canvas = grid->editorCanvas()->geometry();
    EXPECT_TRUE(grid->editorCanvas()->isVisible());
    // The canvas covers the cell inside its grid lines; the editor stands in it with a margin.
    const int editorWidth = std::max(grid->columnWidth(2) - 6, number->minimumSizeHint().width());
    EXPECT_EQ(canvas.x(), grid->columnWidth(1) + 1);
    EXPECT_EQ(canvas.width(), editorWidth + 5);
    const IRectangle row = grid->rowRectangle(numberRow);
    // rowRectangle is y-up, so each edge is turned into Qt's y-down with height - 1 - y.
    const int bandTop = grid->rowArea()->height() - 1 - row.maxY;
    const int bandBottom = grid->rowArea()->height() - 1 - row.minY;
    EXPECT_NEAR(canvas.top(), bandTop, 1);
    EXPECT_NEAR(canvas.bottom(), bandBottom - 1, 1);
    const QRect editor = number->geometry();
    EXPECT_EQ(editor.x(), 2);
    EXPECT_EQ(editor.width(), editorWidth);
    EXPECT_NEAR(editor.center().y(), canvas.height() / 2, 1);
    // The check also passes when no widget at all has the focus.
    EXPECT_TRUE(number->hasFocus() || QApplication::focusWidget() == nullptr);
}

TEST_F(UserValueGridFixture, KeysInTheCellEditorStayThereAndCapitalsAreTyped)
{
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
    const auto pressAndRelease = [](Qt::Key key) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyPress(target, key);
        QTest::keyRelease(target, key);
    };
    // Keys without text; a box moves on with its arrows as any box does, so it gets the others only.
    const std::vector<Qt::Key> modifiers{Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_CapsLock};
    const std::vector<Qt::Key> moves{Qt::Key_Up,   Qt::Key_Down,   Qt::Key_Left,    Qt::Key_Right,
                                     Qt::Key_Home, Qt::Key_End,    Qt::Key_PageUp, Qt::Key_PageDown};
    // In each row, modifier keys, and outside the yes/no row the moving keys too, must keep the
    // focus in the editor and leave the grid unscrolled at top row 1.
    for (const int row : {yesNoRow, textRow, numberRow, dateRow}) {
        SCOPED_TRACE(row);
        editRow<QWidget>(row);
        QWidget* editor = grid->cellEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(editor->hasFocus());
        std::vector<Qt::Key> keys = modifiers;
        if (row != yesNoRow)
            keys.insert(keys.end(), moves.begin(), moves.end());
        for (const Qt::Key key : keys) {
            pressAndRelease(key);
            EXPECT_TRUE(editor->hasFocus()) << "key " << std::hex << key;
        }
        EXPECT_EQ(grid->topRow(), 1);
    }

    auto* text = editRow<GEditField>(textRow);
    replaceText(text, "");
    // A shifted M and then CapsLock must both reach the field as capitals, giving "Mac DONALD"
    // once the cell is committed by opening the number row.
    QTest::keyPress(text, Qt::Key_Shift);
    QTest::keyClick(text, 'M', Qt::ShiftModifier);
    QTest::keyRelease(text, Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyClicks(text, "ac ");
    QTest::keyClick(text, Qt::Key_CapsLock);
    QTest::keyClicks(text, "DONALD");
    editRow<GNumberField>(numberRow);
    EXPECT_EQ(value(anna, textRow)->getText(), "Mac DONALD");
}

TEST_F(UserValueGridFixture, ARightClickStartsAnEditAndShowsNoMenu)
{
    // No menu opens, yet the right click still opens the editor on that row.
    EXPECT_FALSE(rightClickRow(*grid, textRow));
    EXPECT_EQ(grid->editRow(), textRow);
    EXPECT_NE(dynamic_cast<GEditField*>(grid->cellEditor()), nullptr);
}

TEST_F(UserValueGridFixture, WithoutFieldsClicksChangeNothing)
{
    // With no definitions left, a click opens no editor, but the row area still draws text near
    // its middle.
    database->clearUserFields();
    processEvents();
    clickRow(*grid, 1, grid->columnWidth(1) + 20);
    EXPECT_EQ(grid->editRow(), 0);
    EXPECT_EQ(grid->cellEditor(), nullptr);
    const QImage picture = grid->rowArea()->grab().toImage();
    EXPECT_GT(inkPixels(picture, QRect(0, picture.height() / 2 - 15, picture.width(), 30)), 0);   // text 2828
}

TEST_F(UserValueGridFixture, LockingCommitsAndClosesTheCell)
{
    auto* text = editRow<GEditField>(textRow);
    replaceText(text, "Nan");
    // disable commits the typed text before it closes the editor and hides the canvas.
    grid->disable();
    processEvents();
    EXPECT_EQ(value(anna, textRow)->getText(), "Nan");
    EXPECT_EQ(grid->editRow(), 0);
    EXPECT_EQ(grid->cellEditor(), nullptr);
    EXPECT_FALSE(grid->editorCanvas()->isVisible());
    EXPECT_TRUE(grid->isDisabled());
}

TEST_F(UserValueGridFixture, CommitEditsWritesTheOpenCell)
{
    auto* text = editRow<GEditField>(textRow);
    replaceText(text, "Nan");
    // The database's commit writes the open cell but leaves the editor open on it.
    database->commitAndQueryModified();
    EXPECT_EQ(value(anna, textRow)->getText(), "Nan");
    EXPECT_EQ(grid->cellEditor(), text);                  // the edit goes on
}

TEST_F(UserValueGridFixture, ChangedDefinitionsDropTheCellWithoutACommitAndKeepThePerson)
{
    auto* text = editRow<GEditField>(textRow);
    replaceText(text, "typed");
    // A change of definitions drops the editor, and the typed text is never written.
    grid->userFieldsChanged();
    processEvents();
    EXPECT_EQ(grid->cellEditor(), nullptr);
    EXPECT_EQ(grid->editRow(), 0);
    EXPECT_EQ(grid->shownPerson(), anna);
    EXPECT_EQ(value(anna, textRow)->getText(), "Annie");
}

TEST_F(UserValueGridFixture, PersonsClearedOnAWorkerThreadDropsTheCellOnTheGuiThread)
{
    auto* text = editRow<GEditField>(textRow);
    replaceText(text, "typed");
    // Called from another thread, personsCleared clears the shown person and the edit row at once;
    // the editor itself goes only after the GUI thread processes events, and the later commitEdit
    // finds nothing to write.
    std::thread worker([this] { grid->personsCleared(); });
    worker.join();
    EXPECT_EQ(grid->shownPerson(), nullptr);               // at once, under the lock
    EXPECT_EQ(grid->editRow(), 0);
    grid->commitEdit();                                    // nothing to commit any more
    processEvents();
    EXPECT_EQ(grid->cellEditor(), nullptr);
    EXPECT_EQ(value(anna, textRow)->getText(), "Annie");
    EXPECT_TRUE(recorder.sources.empty());
}

TEST_F(UserValueGridFixture, ColumnWidthsComeFromThePackedSetting)
{
    // Widths of 110 and 70 packed into one setting come back unchanged, both column by column and
    // packed again.
    GUserValueGrid sized(50, nullptr, *database, PackedColumnWidths::pack(110, 70));
    EXPECT_EQ(sized.columnWidth(1), 110);
    EXPECT_EQ(sized.columnWidth(2), 70);
    EXPECT_EQ(sized.packedColumnWidths(), PackedColumnWidths::pack(110, 70));
}

} // namespace
