/*
 * Tests the event list: sorting by column, where a new event goes and how it is framed, its
 * reaction to change batches, its empty state, dragging and scrolling. TestableEventList only
 * makes the protected menu builders callable. The fixture makes four events in a fixed order.
 * showList shows a list with a fixed font, so row geometry and pixel counts don't depend on the
 * default font. rowBand turns a row's rectangle into the row area's pixel coordinates for the
 * colour checks.
 */
#include "windows/geventlist.h"

#include "database/gevent.h"
#include "platform/gui/icommandevent.h"
#include "platform/gui/imenuitems.h"
#include "tests/windows/listwindowsfixture.h"

#include <QMenu>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

class TestableEventList : public GEventList {
public:
    using GEventList::GEventList;
    using GEventList::emptyAreaMenu;
    using GEventList::rowMenu;
};

struct EventListFixture : testing::Test {
    // Events in this order: Wedding 1.6.1900, baptism (no date), Funeral 1.6.1900, Census 1880.
    EventListFixture() : database(makeDatabase({{"Meyer", "Karl"}}))
    {
        database->addEvent("Wedding", GDate(1, 6, 1900), GDate(), "Berlin", "");
        database->addEvent("baptism", GDate(), GDate(), "Bonn", "");
        database->addEvent("Funeral", GDate(1, 6, 1900, 3), GDate(), "Aachen", "");
        database->addEvent("Census", GDate(0, 0, 1880), GDate(), "", "");
        database->setCurrentEvent(database->getEvents()[0]);
    }

    std::unique_ptr<TestableEventList> showList(QSize size = {600, 300})
    {
        auto list = std::make_unique<TestableEventList>(2, nullptr, *database, GEventList::ColumnWidths{});
        list->setFont(IFont("DejaVu Sans", 10).qFont());
        list->resize(size);
        list->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        processEvents();
        return list;
    }

    std::vector<std::string> titles(const GEventList& list) const
    {
        std::vector<std::string> all;
        // Rows are numbered from 1 through recordCount.
        for (int row = 1; row <= list.recordCount(); ++row)
            all.emplace_back(list.recordAt(row)->getTitle());
        return all;
    }

    std::unique_ptr<GMankind> database;
};

QRect rowBand(const GListControl& list, int position)
{
    const IRectangle row = list.rowRectangle(position);
    const int height = list.rowArea()->height();
    // rowRectangle counts y upward from the bottom, with maxY as the top edge, so both edges are
    // flipped with height - 1 - y into Qt's top-down coordinates. For a height of 300, minY 280
    // and maxY 299 become y 0 to 19. The intersection clips a row partly scrolled out.
    return QRect(QPoint(row.minX, height - 1 - row.maxY), QPoint(row.maxX, height - 1 - row.minY))
        .intersected(list.rowArea()->rect());
}

} // namespace

TEST_F(EventListFixture, SortsByTitleAndByTheDateColumnWithEqualDatesKeepingTheirOrder)
{
    auto list = showList();
    // Titles sort without regard to case: baptism comes before Census.
    EXPECT_EQ(titles(*list), (std::vector<std::string>{"baptism", "Census", "Funeral", "Wedding"}));
    list->resort(2);
    EXPECT_EQ(list->sortColumn(), 2);
    // Wedding and Funeral have the same date (the qualifier does not count): they compare equal and
    // keep the order they had.
    EXPECT_EQ(titles(*list), (std::vector<std::string>{"baptism", "Census", "Funeral", "Wedding"}));
    EXPECT_EQ(list->compareEvents(*database->getEvents()[0], *database->getEvents()[2]), 0);
    list->resort(0);
    // resort(0) leaves the list sorted by column 1.
    EXPECT_EQ(list->sortColumn(), 1);
    list->resort(4);
    // Column 4 orders by the first text: Census's empty one first, then Aachen, Berlin and Bonn.
    EXPECT_EQ(titles(*list), (std::vector<std::string>{"Census", "Funeral", "Wedding", "baptism"}));
}

TEST_F(EventListFixture, ANewEventGoesToItsPlaceBecomesCurrentAndIsFramedInDarkGreen)
{
    auto list = showList();
    // Building the menu for row 1 makes that row's event current, as a click on it would.
    std::unique_ptr<QMenu> menu(list->rowMenu(1));
    EXPECT_EQ(database->getCurrentEvent()->getTitle(), "baptism") << "as a click on the row";
    EXPECT_TRUE(findMenuItem(menu.get(), GEventList::deleteEventCommand)->isEnabled());

    sendCommand(list.get(), GEventList::newEventCommand);
    EXPECT_EQ(database->getCurrentEvent()->getTitle(), "Event # 5");
    EXPECT_EQ(titles(*list), (std::vector<std::string>{"baptism", "Census", "Event # 5", "Funeral", "Wedding"}));
    processEvents();
    const QImage image = list->rowArea()->grab().toImage();
    const QRect row = rowBand(*list, 3);
    // The top pixel line of row 3, where the new event sorted, holds over 100 pixels of the frame
    // colour; row 2 holds none.
    EXPECT_GT(pixelsOfColour(image, QRect(row.left(), row.top(), row.width(), 1), QColor(0, 146, 0)), 100);
    EXPECT_EQ(pixelsOfColour(image, rowBand(*list, 2), QColor(0, 146, 0)), 0);

    sendCommand(list.get(), GEventList::deleteEventCommand);
    EXPECT_EQ(titles(*list), (std::vector<std::string>{"baptism", "Census", "Funeral", "Wedding"}));
}

TEST_F(EventListFixture, AChangeBatchMovesAnEventWhoseOrderChanged)
{
    auto list = showList();
    GEvent* census = database->getEvents()[3];
    database->beginChange();
    census->setFirstText("Hamburg");
    database->endChange(nullptr);
    // A first-text change keeps the title order.
    EXPECT_EQ(titles(*list), (std::vector<std::string>{"baptism", "Census", "Funeral", "Wedding"}));
    database->beginChange();
    census->setTitle("Zensus");
    database->endChange(nullptr);
    // Retitling Census as Zensus moves it to the end.
    EXPECT_EQ(titles(*list), (std::vector<std::string>{"baptism", "Funeral", "Wedding", "Zensus"}));
}

TEST_F(EventListFixture, WithoutEventsShowsItsTextAndOffersOnlyANewEvent)
{
    while (database->getCurrentEvent())
        database->deleteCurrentEvent();
    auto list = showList();
    EXPECT_EQ(list->recordCount(), 0);
    std::unique_ptr<QMenu> menu(list->emptyAreaMenu());
    EXPECT_TRUE(findMenuItem(menu.get(), GEventList::newEventCommand)->isEnabled());
    EXPECT_FALSE(findMenuItem(menu.get(), GEventList::deleteEventCommand)->isEnabled());
    const QImage image = list->rowArea()->grab().toImage();
    // The inner third of the row area must hold ink, which is the empty list's text drawn in the
    // middle.
    EXPECT_GT(inkPixels(image, image.rect().adjusted(image.width() / 3, image.height() / 3, -image.width() / 3,
                                                     -image.height() / 3)),
              10)
        << "text 2463 in the middle";
}

TEST_F(EventListFixture, DraggingARowMakesItsEventCurrentFirst)
{
    auto list = showList();
    // One is added because the rectangle's height runs from minY to maxY, one pixel short of the
    // row's span.
    const int rowHeight = list->rowRectangle(1).height() + 1;
    // A point three and a half rows down lies in the fourth row, Wedding, which becomes current
    // before the drag data is made. Seven rows down is past the four rows, so nothing is offered.
    const auto data = list->offerDragItems(QPoint(30, rowHeight * 3 + rowHeight / 2));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(database->getCurrentEvent()->getTitle(), "Wedding");
    EXPECT_EQ(list->offerDragItems(QPoint(30, rowHeight * 7)), nullptr);
}

TEST_F(EventListFixture, ScrollsTheCurrentEventIntoView)
{
    for (int k = 0; k < 40; ++k)
        database->addEvent("E" + std::to_string(100 + k), GDate(), GDate(), "", "");
    auto list = showList({500, 200});
    const int visible = list->visibleRowCount();
    ASSERT_LT(visible, 20);
    database->setCurrentEvent(list->recordAt(30));
    processEvents();
    // Moving down to row 30 scrolls just far enough that it becomes the bottom visible row.
    EXPECT_EQ(list->topRow() + visible - 1, 30);
    const int top = list->topRow();
    database->setCurrentEvent(list->recordAt(top - 3));
    processEvents();
    // Moving above the view scrolls just far enough that the current row becomes the top one.
    EXPECT_EQ(list->topRow(), top - 3) << "three rows above: up by three";
}
