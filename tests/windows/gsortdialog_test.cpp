/*
 * Tests GSortDialog over the eight-column person list, where a sort key holds one byte per key
 * column. The tests show {3, 4} as Surname then First names, and PID as 1. Key columns sit in
 * keyList in key order and the rest in availableList. Commands and clicks move columns between the
 * two lists and reorder the key, and sortKey gives the confirmed key, or an empty string after
 * cancel.
 */
#include "windows/gsortdialog.h"

#include "controls/glistcontrol.h"
#include "controls/gtoolbutton.h"
#include "tests/support/restingwindow.h"
#include "tests/windows/listwindowsfixture.h"

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The eight columns of the person list, as the dialog reads them.
std::unique_ptr<GListControl> personColumns()
{
    useProgramResources();
    auto list = std::make_unique<GListControl>();
    // Each of the eight loaded texts becomes one column title, added in order with width 0.
    for (unsigned long text = 2650; text <= 2657; ++text)
        list->addColumn(loadText(text), 0);
    return list;
}

std::vector<std::string> titles(const QListWidget* list)
{
    std::vector<std::string> all;
    for (int row = 0; row < list->count(); ++row)
        all.push_back(list->item(row)->text().toStdString());
    return all;
}

void select(QListWidget* list, int row)
{
    list->setCurrentRow(row);
}

bool enabled(const GSortDialog& dialog, unsigned long button)
{
    return !dialog.button(button)->isDisabled();
}

} // namespace

TEST(GSortDialog, OffersTheKeyOnTheRightAndTheOtherColumnsOnTheLeft)
{
    const auto columns = personColumns();
    GSortDialog dialog(1000, nullptr, *columns, std::string{'\x03', '\x04'});
    EXPECT_EQ(titles(dialog.keyList()), (std::vector<std::string>{"Surname", "First names"}));
    EXPECT_EQ(titles(dialog.availableList()),
              (std::vector<std::string>{"PID", "Sex", "Born", "Birth place", "Died", "Death place"}));
    // The loop covers every id from toAvailable to moveDown; with nothing selected, none of these
    // buttons is enabled.
    for (unsigned long button = GSortDialog::toAvailable; button <= GSortDialog::moveDown; ++button)
        EXPECT_FALSE(enabled(dialog, button)) << button;
    // OK is enabled while the key holds at least one column.
    EXPECT_TRUE(dialog.okButton()->isEnabled());
}

TEST(GSortDialog, MovingColumnsAcrossBuildsTheKeyAndAnEmptyKeyCannotBeConfirmed)
{
    const auto columns = personColumns();
    GSortDialog dialog(1000, nullptr, *columns, std::string{'\x03', '\x04'});

    select(dialog.keyList(), 0);
    EXPECT_TRUE(enabled(dialog, GSortDialog::toAvailable));
    EXPECT_FALSE(enabled(dialog, GSortDialog::toKey));
    dialog.handleCommand(GSortDialog::toAvailable);
    // Two calls empty the key, so after the first move a key row is still current for the second
    // to move.
    dialog.handleCommand(GSortDialog::toAvailable);
    EXPECT_EQ(dialog.keyList()->count(), 0);
    EXPECT_FALSE(dialog.okButton()->isEnabled());
    EXPECT_FALSE(enabled(dialog, GSortDialog::toAvailable));

    select(dialog.availableList(), 0);             // PID, through the button as the user would
    dialog.button(GSortDialog::toKey)->click();
    // processEvents lets any queued handling of the click finish before keyList is read.
    processEvents();
    EXPECT_EQ(titles(dialog.keyList()), std::vector<std::string>{"PID"});
    EXPECT_TRUE(dialog.okButton()->isEnabled());
    dialog.handleCommand(GSortDialog::okButtonId);
    // Moving PID alone into the key gives the key 1.
    EXPECT_EQ(dialog.sortKey(), std::string(1, '\x01'));
}

TEST(GSortDialog, AddingPidAfterTheDefaultKeyGivesNameFirstNamePid)
{
    const auto columns = personColumns();
    GSortDialog dialog(1000, nullptr, *columns, std::string{'\x03', '\x04'});
    select(dialog.availableList(), 0);
    dialog.handleCommand(GSortDialog::toKey);
    dialog.okButton()->click();
    EXPECT_EQ(dialog.result(), GSortDialog::okResult);
    // A column added to the key goes to its end: {3, 4} plus PID gives {3, 4, 1}.
    EXPECT_EQ(dialog.sortKey(), (std::string{'\x03', '\x04', '\x01'}));
}

TEST(GSortDialog, UpAndDownMoveTheSelectedKeyColumnAndFollowItsPlace)
{
    const auto columns = personColumns();
    GSortDialog dialog(1000, nullptr, *columns, std::string{'\x03', '\x04', '\x05'});
    select(dialog.keyList(), 0);
    EXPECT_FALSE(enabled(dialog, GSortDialog::moveUp));
    EXPECT_TRUE(enabled(dialog, GSortDialog::moveDown));

    // moveDown swaps the current row with the next one and the selection follows it, so Surname
    // goes from row 0 to row 1.
    dialog.handleCommand(GSortDialog::moveDown);
    EXPECT_EQ(titles(dialog.keyList()), (std::vector<std::string>{"First names", "Surname", "Born"}));
    EXPECT_EQ(dialog.keyList()->currentRow(), 1) << "the moved column stays selected";
    EXPECT_TRUE(enabled(dialog, GSortDialog::moveUp));
    dialog.handleCommand(GSortDialog::moveDown);
    EXPECT_FALSE(enabled(dialog, GSortDialog::moveDown));
    dialog.handleCommand(GSortDialog::moveDown);    // at the bottom: nothing
    EXPECT_EQ(titles(dialog.keyList()), (std::vector<std::string>{"First names", "Born", "Surname"}));

    select(dialog.availableList(), 2);
    EXPECT_TRUE(dialog.keyList()->selectedItems().isEmpty()) << "one selection at a time";
    EXPECT_FALSE(enabled(dialog, GSortDialog::moveUp));

    // A double click moves the item across.
    QListWidget* available = dialog.availableList();
    // Emitting the signal directly runs the double-click path, moving the current available column
    // into the key, which grows from three columns to four.
    emit available->itemDoubleClicked(available->currentItem());
    processEvents();
    EXPECT_EQ(dialog.keyList()->count(), 4);

    dialog.handleCommand(GSortDialog::cancelButtonId);
    EXPECT_EQ(dialog.result(), GSortDialog::cancelResult);
    // Cancel leaves sortKey empty, whatever the key list held.
    EXPECT_EQ(dialog.sortKey(), "");
}

// A dialog left open does no work: no layout or repaint sets itself off again.
TEST(GSortDialog, AtRestItAsksForNoLayoutOrRepaint)
{
    const auto columns = personColumns();
    GSortDialog dialog(1000, nullptr, *columns, std::string{'\x03', '\x04'});
    EXPECT_EQ(requestsAtRest(dialog), 0);
}
