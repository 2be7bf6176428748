/*
 * Tests the event list of the person editor: a fixture with two persons and three events in which
 * only Anna takes part, shown at 300 by 200 pixels in a fixed font. The tests read the drawn rows
 * through grab and inkPixels, click rows, forward menu commands, and check how the two column
 * widths are packed into one int.
 */
#include "windows/geditoreventlist.h"

#include "database/gevent.h"
#include "windows/packedcolumnwidths.h"
#include "tests/windows/listwindowsfixture.h"
#include "tests/windows/personeditortestsupport.h"

#include <gtest/gtest.h>

namespace {

// Anna takes part in three events; Tom in none.
struct EditorEventListFixture : testing::Test {
    EditorEventListFixture() : database(makeDatabase({{"Miller", "Anna"}, {"Baker", "Tom"}}))
    {
        anna = database->getPersons()[0];
        tom = database->getPersons()[1];
        for (const char* title : {"Birth", "Baptism", "Wedding"})
            database->addEvent(title, GDate(), GDate(), "", "")->addParticipant(anna, std::string("role of ") + title);
        // The last argument is the packed column widths; 0 gives each column its default width.
        list = std::make_unique<GEditorEventList>(70, nullptr, *database, 0);
        // A fixed font keeps row heights and ink positions independent of the system font.
        list->setFont(IFont("DejaVu Sans", 10).qFont());
        list->resize(300, 200);
        list->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }

    QImage rowsPicture() { return list->rowArea()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    std::unique_ptr<GMankind> database;
    GPerson* anna = nullptr;
    GPerson* tom = nullptr;
    std::unique_ptr<GEditorEventList> list;
};

TEST(PackedColumnWidths, KeepsBothWidthsInOneNumber)
{
    struct Case {
        int first, second, packed;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{120, 80, 120 * 65536 + 80}, Case{20, 32767, 20 * 65536 + 32767},
                          Case{40000, 100, int(40000u * 65536u + 100u)}}) {
        SCOPED_TRACE(c.packed);
        EXPECT_EQ(PackedColumnWidths::pack(c.first, c.second), c.packed);
        EXPECT_EQ(PackedColumnWidths::unpack(c.packed), (PackedColumnWidths{c.first, c.second}));
    }
    // The second width is taken as signed 16 bits when packing and unsigned when unpacking.
    EXPECT_EQ(PackedColumnWidths::pack(3, 40000), 3 * 65536 + std::int16_t(40000));
    // -1 has all 32 bits set, so each half read unsigned is 65535.
    EXPECT_EQ(PackedColumnWidths::unpack(-1), (PackedColumnWidths{65535, 65535}));
}

TEST_F(EditorEventListFixture, ShowsTheEventsAndRolesOfThePersonWithRowOneSelected)
{
    list->showPerson(anna);
    processEvents();
    EXPECT_EQ(list->selectedRow(), 1);
    EXPECT_EQ(list->selectedEvent()->getTitle(), "Birth");
    const QImage picture = rowsPicture();
    // Used as the distance from one row's top to the next.
    const int rowHeight = list->rowRectangle(1).height() + 1;
    EXPECT_GE(rowHeight, 16);
    // Three rows with ink in both columns, nothing below them.
    for (int position = 1; position <= 3; ++position) {
        // The band of one row's title column; 20 pixels are skipped at its left, and 2 are cut at
        // its right so that ink of the next column is not counted.
        const QRect band(0, (position - 1) * rowHeight, list->columnWidth(1) - 2, rowHeight);
        EXPECT_GT(inkPixels(picture, band.adjusted(20, 0, 0, 0)), 0) << "title of row " << position;
        EXPECT_GT(inkPixels(picture, band.translated(list->columnWidth(1), 0)), 0) << "role of row " << position;
    }
    // Starts 2 pixels below the third row, so none of its ink is counted.
    EXPECT_EQ(inkPixels(picture, QRect(0, 3 * rowHeight + 2, 250, rowHeight)), 0);
}

TEST_F(EditorEventListFixture, APersonWithoutEventsOrNoPersonShowsTheEmptyText)
{
    for (GPerson* person : {tom, static_cast<GPerson*>(nullptr)}) {
        list->showPerson(person);
        processEvents();
        const QImage picture = rowsPicture();
        const int middle = picture.height() / 2;
        // The empty text stands in the middle, and no row is drawn at the top.
        EXPECT_GT(inkPixels(picture, QRect(0, middle - 15, picture.width(), 30)), 0);
        EXPECT_EQ(inkPixels(picture, QRect(0, 0, picture.width(), 10)), 0);
        EXPECT_EQ(list->selectedEvent(), nullptr);
    }
}

TEST_F(EditorEventListFixture, ClicksAndRightClicksSelectARowAndShowingAnotherPersonSelectsRowOne)
{
    list->showPerson(anna);
    processEvents();
    clickRow(*list, 2);
    EXPECT_EQ(list->selectedRow(), 2);
    EXPECT_TRUE(rightClickRow(*list, 3));
    EXPECT_EQ(list->selectedRow(), 3);
    EXPECT_EQ(list->selectedEvent()->getTitle(), "Wedding");
    list->showPerson(tom);
    // Row one is selected even though Tom has no events, so no event stands behind it.
    EXPECT_EQ(list->selectedRow(), 1);
    EXPECT_EQ(list->selectedEvent(), nullptr);
}

TEST_F(EditorEventListFixture, TheMenuCommandsGoOnToTheCommandOwner)
{
    CommandRecorder owner;
    setCommandOwner(list.get(), &owner);
    // Each command must be handled, and the owner must receive all three in the order sent.
    for (unsigned long command : {1412ul, 1413ul, 1414ul})
        EXPECT_TRUE(sendCommand(list.get(), command));
    EXPECT_EQ(owner.commands, (std::vector<unsigned long>{1412, 1413, 1414}));
}

TEST_F(EditorEventListFixture, ColumnWidthsComeFromAndGoBackToThePackedSetting)
{
    GEditorEventList sized(70, nullptr, *database, PackedColumnWidths::pack(150, 90));
    EXPECT_EQ(sized.columnWidth(1), 150);
    EXPECT_EQ(sized.columnWidth(2), 90);
    EXPECT_EQ(sized.packedColumnWidths(), 150 * 65536 + 90);
    // 0 gives each column the list's default width.
    EXPECT_GT(list->columnWidth(1), 0);
    EXPECT_GT(list->columnWidth(2), 0);
}
}   // namespace
