/*
 * Checks GPersonList: sorting by a key whose bytes are tried in turn, following the database's
 * change batches, additions and reloads, painting the current person and the root, the PID
 * column's width, mouse, drag, menu and keyboard handling, and notifications that arrive from
 * another thread. showList builds and shows a top-level list sorted by the given key. The helpers
 * read the PIDs in row order, click a column title, turn a row rectangle into widget coordinates,
 * and count red-looking pixels in a grabbed image.
 */
#include "windows/gpersonlist.h"

#include "database/gperson.h"
#include "platform/gui/imenuitems.h"
#include "platform/gui/ipopupmenu.h"
#include "tests/windows/listwindowsfixture.h"
#include "tests/windows/personeditortestsupport.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QMimeData>

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>

namespace {

// The list with its protected hooks reachable.
class TestablePersonList : public GPersonList {
public:
    using GPersonList::GPersonList;
    using GPersonList::emptyAreaMenu;
    using GPersonList::rowMenu;
};

// The two-byte default sort key used by showList.
const std::string nameThenFirstName{'\x03', '\x04'};

std::unique_ptr<TestablePersonList> showList(GMankind& database, const std::string& key = nameThenFirstName,
                                             QSize size = {700, 300})
{
    // The widths are left empty, so the list works out its own column widths.
    auto list = std::make_unique<TestablePersonList>(1, nullptr, database, IFont("DejaVu Sans", 10),
                                                     GPersonList::ColumnWidths{}, key);
    list->resize(size);
    list->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    processEvents();
    return list;
}

// The PIDs of the rows, top to bottom.
std::vector<std::uint32_t> pidsInRows(const GPersonList& list)
{
    std::vector<std::uint32_t> pids;
    // Rows are numbered from 1 up to recordCount inclusive.
    for (int row = 1; row <= list.recordCount(); ++row)
        pids.push_back(list.recordAt(row)->getPID());
    return pids;
}

// Five persons: 1 Meyer Karl *1920, 2 schmidt Anna *1895, 3 Meyer Anna (no birth date),
// 4 Adler Zoe *1900, 5 Müller Eva *about 1890.
std::unique_ptr<GMankind> fivePersons()
{
    return makeDatabase({{"Meyer", "Karl", GDate(0, 0, 1920), GPerson::male},
                         {"schmidt", "Anna", GDate(3, 4, 1895), GPerson::female},
                         {"Meyer", "Anna", GDate()},
                         {"Adler", "Zoe", GDate(0, 0, 1900)},
                         {"Müller", "Eva", GDate(0, 0, 1890, 1)}});
}

QPoint titlePoint(const GListControl& list, int column)
{
    const IRectangle title = list.titleRectangle(column);
    // The middle of the title horizontally and the middle of the header vertically.
    return {(title.minX + title.maxX) / 2, list.header()->height() / 2};
}

void clickTitle(GListControl& list, int column)
{
    const QPoint at = titlePoint(list, column);
    // A mouse move is sent first, so the header has the pointer over the title before the click.
    QMouseEvent move(QEvent::MouseMove, at, list.header()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list.header(), &move);
    QTest::mouseClick(list.header(), Qt::LeftButton, {}, at);
}

QRect rowBand(const GListControl& list, int position)
{
    const IRectangle row = list.rowRectangle(position);
    const int height = list.rowArea()->height();
    // Row rectangles count y upwards from the bottom of the row area; flipping them gives widget
    // rows, so with a height of 200, minY 180 and maxY 199 become top 0 and bottom 19, and the
    // result is clipped to the area.
    return QRect(QPoint(row.minX, height - 1 - row.maxY), QPoint(row.maxX, height - 1 - row.minY))
        .intersected(list.rowArea()->rect());
}

int reddishPixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour(image.pixel(x, y));
            // A pixel counts only if it is strongly red and weak in green and blue: (200, 100,
            // 100) counts, (200, 120, 90) does not.
            count += colour.red() > 150 && colour.green() < 110 && colour.blue() < 110;
        }
    return count;
}

} // namespace

TEST(GPersonList, SortsByNameThenFirstNameAndByTheColumnWhoseTitleIsClicked)
{
    auto database = fivePersons();
    auto list = showList(*database);
    // Adler, Meyer Anna, Meyer Karl, Müller, schmidt: the lowercase "schmidt" sorts last, after
    // Müller.
    EXPECT_EQ(pidsInRows(*list), (std::vector<std::uint32_t>{4, 3, 1, 5, 2}));   // case and umlauts alike

    // Clicking the fifth title makes the key that single column byte.
    clickTitle(*list, 5);
    EXPECT_EQ(list->sortKey(), std::string(1, '\x05'));
    // 3 has no date, then 5 (1890), 2 (1895), 4 (1900) and 1 (1920).
    EXPECT_EQ(pidsInRows(*list), (std::vector<std::uint32_t>{3, 5, 2, 4, 1}))
        << "no birth date first; the qualifier does not count";

    // An empty key falls back to the single byte 1, which orders by PID.
    list->setSortKey("");
    EXPECT_EQ(list->sortKey(), std::string(1, '\x01'));
    EXPECT_EQ(pidsInRows(*list), (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
}

TEST(GPersonList, ComparesByEachKeyByteInTurnAndSkipsBytesThatAreNoColumn)
{
    auto database = makeDatabase({{"Müller", "Eva", GDate(5, 6, 1900, 4)}, {"MÜLLER", "eva", GDate(5, 6, 1900)}});
    GPerson& a = *database->getPersons()[0];
    GPerson& b = *database->getPersons()[1];
    // 4000000000 is larger than 7 only if the PIDs compare as unsigned, so the expected sign is 1.
    a.setPID(4000000000u);
    b.setPID(7);
    b.setSex(GPerson::female);
    b.setDeathPlace("Köln");
    auto list = showList(*database);
    const struct {
        std::string key;
        int sign;
    } cases[] = {
        {"\x01", 1},                 // PIDs unsigned
        {"\x02", -1},                // sex 0 before 2
        {"\x03\x04\x05", 0},         // names and first names alike in case; the qualifier not counted
        {std::string("\x09\x00\x63\x08", 4), -1},   // 9, 0, 'c' skipped; an empty place first
        {"\x06\x01", 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::PrintToString(test.key));
        list->setSortKey(test.key);
        const int order = list->comparePersons(a, b);
        // Reduces any comparison result to -1, 0 or 1 so that only its sign is checked.
        EXPECT_EQ((order > 0) - (order < 0), test.sign);
        // Swapping the arguments must flip the sign, so each key is checked as antisymmetric.
        const int reverse = list->comparePersons(b, a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -test.sign);
    }
}

TEST(GPersonList, SortsByEveryKeyAsItsComparisonOrders)
{
    // Covers ties in case, umlauts, a raw high byte, an empty name and first name, partial and
    // empty dates, and a twin that differs only in the date qualifier.
    auto database = makeDatabase({{"Meyer", "Karl", GDate(0, 0, 1920), GPerson::male},
                                  {"meyer", "karl", GDate(3, 4, 1895, 2), GPerson::female},
                                  {"Müller", "", GDate(0, 4, 1895)},
                                  {"MÜLLER", "Eva", GDate()},
                                  {"M\x81ller", "~Eva", GDate(1, 1, 1), GPerson::female},
                                  {"", "Anna Maria", GDate(0, 0, 1920)},
                                  {"Meyer", "Karl", GDate(0, 0, 1920, 1), GPerson::male}});
    const auto& persons = database->getPersons();
    persons[0]->setBirthPlace("Köln");
    persons[1]->setBirthPlace("KÖLN");
    persons[2]->setDeathPlace("Bonn");
    persons[3]->setDeathDate(GDate(2, 0, 1990));
    persons[6]->setPID(4000000000u);
    auto list = showList(*database);
    for (const std::string key : {"\x01", "\x02", "\x03", "\x04", "\x05", "\x06", "\x07", "\x08", "\x03\x04",
                                  "\x06\x03\x04", "\x02\x05\x08", "\x07\x06\x02\x04"}) {
        SCOPED_TRACE(testing::PrintToString(key));
        // Persons that compare equal keep the order they had in the list.
        std::vector<GPerson*> expected;
        // The previous key's order is read before the key changes, because ties must keep it.
        for (int row = 1; row <= list->recordCount(); ++row)
            expected.push_back(list->recordAt(row));
        list->setSortKey(key);
        // The list must match a stable sort of that order using the list's own comparison.
        std::stable_sort(expected.begin(), expected.end(),
                         [&](const GPerson* a, const GPerson* b) { return list->comparePersons(*a, *b) < 0; });
        for (std::size_t k = 0; k < expected.size(); ++k)
            EXPECT_EQ(list->recordAt(int(k) + 1), expected[k]) << "row " << k + 1;
    }
}

TEST(GPersonList, FollowsChangeBatchesAdditionsAndReloads)
{
    auto database = fivePersons();
    auto list = showList(*database);
    GPerson* karl = database->getPersons()[0];

    database->beginChange();
    karl->setBirthPlace("Bonn");                      // on screen, but the order stays
    database->endChange(nullptr);
    // The change does not touch the sort field, so the rows stay 4, 3, 1, 5, 2.
    EXPECT_EQ(pidsInRows(*list), (std::vector<std::uint32_t>{4, 3, 1, 5, 2}));

    database->beginChange();
    karl->setName("Zander");
    database->endChange(nullptr);
    // The renamed person moves from the middle to the end.
    EXPECT_EQ(pidsInRows(*list), (std::vector<std::uint32_t>{4, 3, 5, 2, 1}));

    // New children have the same surname: each goes after the ones alike.
    database->setCurrentPerson(karl);
    ASSERT_TRUE(database->addChild(1));
    ASSERT_TRUE(database->addChild(1));
    const std::string newName(database->getPersons()[5]->getName());
    ASSERT_EQ(newName, database->getPersons()[6]->getName());
    // The new names lie between Adler and Meyer, so PIDs 6 and 7 go after 4, in the order they
    // were added.
    ASSERT_TRUE(newName > "Adler" && newName < "Meyer") << newName;
    EXPECT_EQ(pidsInRows(*list), (std::vector<std::uint32_t>{4, 6, 7, 3, 5, 2, 1}));

    // Deleting a person clears and reloads: the copy never keeps it.
    database->setCurrentPerson(database->getPersons()[6]);
    ASSERT_TRUE(database->deletePerson());
    EXPECT_EQ(pidsInRows(*list), (std::vector<std::uint32_t>{4, 6, 3, 5, 2, 1}));
}

TEST(GPersonList, FramesTheCurrentPersonInRedAndDrawsTheRootsTextsRed)
{
    auto database = fivePersons();
    auto list = showList(*database);
    GPerson* karl = database->getPersons()[0];     // row 3
    GPerson* anna = database->getPersons()[1];     // row 5
    database->setCurrentPerson(anna);
    // Anna becomes the root, then Karl becomes the current person.
    database->makeCurrentRoot();
    database->setCurrentPerson(karl);
    processEvents();

    const QImage image = list->rowArea()->grab().toImage();
    const QColor red(255, 0, 0);
    const QRect karlRow = rowBand(*list, 3);
    // The top pixel line of Karl's row has more than 100 pure red pixels: the frame.
    EXPECT_GT(pixelsOfColour(image, QRect(karlRow.left(), karlRow.top(), karlRow.width(), 1), red), 100)
        << "the current person's row is framed";
    // The next row shows no pure red.
    EXPECT_EQ(pixelsOfColour(image, rowBand(*list, 4), red), 0);
    // From the surname on: the female sign is red whoever the root is.
    const QRect annaRow = rowBand(*list, 5).adjusted(list->cellRectangle(5, 3).minX, 1, 0, -1);
    EXPECT_GT(reddishPixels(image, annaRow), 20) << "the root's texts are red";
    // Adler's row is neither current nor root, so it has no red text.
    EXPECT_EQ(reddishPixels(image, rowBand(*list, 1)), 0);

    // Both at once: the frame and the red texts.
    database->makeCurrentRoot();
    processEvents();
    const QImage both = list->rowArea()->grab().toImage();
    EXPECT_GT(pixelsOfColour(both, QRect(karlRow.left(), karlRow.top(), karlRow.width(), 1), red), 100);
    EXPECT_GT(reddishPixels(both, karlRow.adjusted(4, 2, -4, -2)), 20);
    EXPECT_EQ(reddishPixels(both, annaRow), 0);
}

TEST(GPersonList, ThePidColumnHoldsTheLargestIdentifierUnlessTheUserChoseAWidth)
{
    auto database = fivePersons();
    auto list = showList(*database);
    const IFont font("DejaVu Sans", 10);
    // The column holds the widest ten-digit PIDs plus 6 pixels, so no leading digit is cut off.
    EXPECT_GE(list->columnWidth(1), font.textWidth("3000000000") + 6) << "no leading digit cut off";
    EXPECT_GE(list->columnWidth(1), font.textWidth("4294967295") + 6);
    GPersonList::ColumnWidths saved{};
    saved[0] = 40;
    TestablePersonList narrow(2, nullptr, *database, font, saved, nameThenFirstName);
    // Entry 0 of the saved widths is the width of column 1, and a stored value is used as it is.
    EXPECT_EQ(narrow.columnWidth(1), 40);
}

TEST(GPersonList, AClickMakesThePersonCurrentADoubleClickTheRootAndBelowTheRowsNothing)
{
    auto database = fivePersons();
    auto list = showList(*database);
    // The row rectangle's height plus one is the height of one row on screen; points are taken 40
    // pixels in, at the middle of a row.
    const int rowHeight = list->rowRectangle(1).height() + 1;
    const auto rowPoint = [&](int row) { return QPoint(40, rowHeight * (row - 1) + rowHeight / 2); };

    QTest::mouseClick(list->rowArea(), Qt::LeftButton, {}, rowPoint(2));
    // A single click on row 2 makes Meyer Anna current and leaves the root unchanged.
    EXPECT_EQ(database->getCurrentPerson()->getPID(), 3u);
    EXPECT_EQ(database->getRootPerson()->getPID(), 1u);

    QTest::mouseClick(list->rowArea(), Qt::LeftButton, {}, rowPoint(4));
    QTest::mouseDClick(list->rowArea(), Qt::LeftButton, {}, rowPoint(4));
    EXPECT_EQ(database->getCurrentPerson()->getPID(), 5u);
    // A double click on row 4 makes Müller both current and the root.
    EXPECT_EQ(database->getRootPerson()->getPID(), 5u);

    // Row 9 lies below the five rows, so the click changes nothing.
    QTest::mouseClick(list->rowArea(), Qt::LeftButton, {}, rowPoint(9));
    EXPECT_EQ(database->getCurrentPerson()->getPID(), 5u);
    EXPECT_EQ(list->offerDragItems(rowPoint(9)), nullptr) << "no drag starts below the last row";

    const auto dragged = list->offerDragItems(rowPoint(1));
    ASSERT_NE(dragged, nullptr);
    EXPECT_EQ(database->getCurrentPerson()->getPID(), 4u) << "the dragged person becomes current";
}

// The person editor writes its fields on a timer; when that re-sorts the list after the user clicked
// a row but before the click is handled, the click still means the person the row showed.
TEST(GPersonList, AClickMeansThePersonTheRowShowedThoughABatchReSortedTheListMeanwhile)
{
    auto database = fivePersons();
    auto list = showList(*database);
    GPerson* const adler = list->recordAt(1);
    ASSERT_EQ(adler->getPID(), 4u);
    ASSERT_EQ(list->recordAt(2)->getPID(), 3u) << "Meyer Anna, the row the user aims at";

    const QPoint at = rowPoint(*list, 2);
    const QPoint global = list->rowArea()->mapToGlobal(at);
    // The press and release are posted, not sent, so they are handled only in processEvents, after
    // the batch below has already re-sorted the rows.
    QCoreApplication::postEvent(list->rowArea(), new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                                 Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(list->rowArea(), new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                                 Qt::NoButton, Qt::NoModifier));
    database->beginChange();
    adler->setName("Zimmer");   // Adler leaves the top row: every row below moves up one
    database->endChange(nullptr);
    processEvents();
    // The click still selects PID 3, even though row 2 now shows PID 1.
    EXPECT_EQ(database->getCurrentPerson()->getPID(), 3u);
    EXPECT_EQ(list->recordAt(2)->getPID(), 1u) << "the list did re-sort";
}

TEST(GPersonList, ScrollsANewCurrentPersonIntoView)
{
    auto database = makeNumberedDatabase(60);
    // The key is the single byte 1, so rows 1 to 60 are in PID order, in a list short enough to
    // scroll.
    auto list = showList(*database, std::string(1, '\x01'), {500, 200});
    const int visible = list->visibleRowCount();
    // At least four and fewer than thirty rows are visible, so rows 3 and 40 both need scrolling
    // from some position.
    ASSERT_GT(visible, 3);
    ASSERT_LT(visible, 30);
    const auto makeCurrent = [&](int row) {
        database->setCurrentPerson(list->recordAt(row));
        processEvents();
    };

    makeCurrent(40);
    EXPECT_EQ(list->topRow() + visible - 1, 40) << "far below: the last row shown";
    // With 8 rows visible the top row is 33, so row 34 is already shown and nothing scrolls.
    makeCurrent(40 - visible + 2);
    EXPECT_EQ(list->topRow() + visible - 1, 40) << "already shown: no scrolling";
    makeCurrent(3);
    // A row above the view scrolls up to become the top row.
    EXPECT_EQ(list->topRow(), 3) << "far above: the top row";
    makeCurrent(3);
    EXPECT_EQ(list->topRow(), 3);
}

TEST(GPersonList, MenusAreThePersonMenuForARowAndTheSortMenuElsewhere)
{
    auto database = fivePersons();
    auto list = showList(*database);
    int filled = 0;
    // The filler is static, so it is reset at the end of the test.
    GPersonList::setPersonMenuFiller([&](QMenu& menu, QObject* target) {
        ++filled;
        EXPECT_EQ(target, list.get());
        EXPECT_NE(findMenuItem(&menu, 1076), nullptr);
    });
    // Opening the row menu fills it once and makes the row's person current.
    std::unique_ptr<QMenu> rowMenu(list->rowMenu(2));
    EXPECT_EQ(filled, 1);
    EXPECT_EQ(database->getCurrentPerson()->getPID(), 3u) << "as a click on the row";
    std::unique_ptr<QMenu> sortMenu(list->emptyAreaMenu());
    EXPECT_NE(findMenuItem(sortMenu.get(), 1401), nullptr);
    GPersonList::setPersonMenuFiller({});
}

TEST(GPersonList, TheMenuKeyAndShiftF10OfferTheCurrentRowsMenuBesideThatRow)
{
    auto database = makeNumberedDatabase(60);
    auto list = showList(*database, std::string(1, '\x01'), {500, 200});
    int filled = 0;
    GPersonList::setPersonMenuFiller([&](QMenu&, QObject*) { ++filled; });
    QWidget* rows = list->rowArea();
    const auto openedBesideRow = [&](int row, const char* how) {
        auto* menu = qobject_cast<IPopupMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu) << how;
        EXPECT_EQ(menu->menuId(), 1070u) << how << ": the person menu, not the sort menu";
        EXPECT_TRUE(list->topRow() <= row && row < list->topRow() + list->visibleRowCount()) << how << ": row not shown";
        // The band is the row's position counted from the current top row.
        const QRect band = rowBand(*list, row - list->topRow() + 1);
        const QPoint at = rows->mapFromGlobal(menu->pos());
        EXPECT_TRUE(at.y() >= band.top() && at.y() <= band.bottom() && at.x() >= 0 && at.x() < rows->width())
            << how << ": the menu is not beside the row";
        menu->close();
    };

    // Row 45 becomes current, and the view is then scrolled away so that the row is off screen.
    database->setCurrentPerson(list->recordAt(45));
    processEvents();
    list->scrollRows(-60);
    rows->setFocus();
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(rows, &menuKey);
    openedBesideRow(45, "menu key");
    list->scrollRows(-60);
    QTest::keyClick(rows, Qt::Key_F10, Qt::ShiftModifier);
    openedBesideRow(45, "Shift+F10");
    EXPECT_EQ(filled, 2);
    EXPECT_EQ(database->getCurrentPerson(), list->recordAt(45));

    // While the list is disabled the key opens no menu.
    list->disable();
    QTest::keyClick(rows, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_FALSE(QApplication::activePopupWidget()) << "while busy";
    list->enable();
    GPersonList::setPersonMenuFiller({});
}

TEST(GPersonList, TakesNotificationsFromAWorkerThreadAndTouchesWidgetsOnlyOnTheGuiThread)
{
    // Records Qt warnings; the test expects none from widget access off the GUI thread.
    const QtWarnings warnings;

    auto source = makeNumberedDatabase(40);
    std::stringstream file;
    // The stream starts with the magic value, which checkMagic reads before readFile.
    file << GMankind::magic;
    ASSERT_TRUE(source->writeFile(file));
    source.reset();

    auto database = fivePersons();
    auto list = showList(*database, std::string(1, '\x03'));
    std::atomic<bool> done = false;
    bool loaded = false;
    std::thread worker([&] {
        // Runs off the GUI thread, so the list's change notifications come from this worker.
        loaded = GMankind::checkMagic(file) && database->readFile(file);   // notifies on this thread
        done = true;
    });
    // The GUI thread keeps repainting and handling events while the worker loads, so any
    // cross-thread access would show up in the warnings.
    while (!done) {                                   // painting goes on meanwhile
        list->rowArea()->repaint();
        QApplication::processEvents();
    }
    // loaded is read only after join, once the worker has finished writing it.
    worker.join();
    ASSERT_TRUE(loaded);
    // Handles the updates the worker queued for the GUI thread.
    processEvents();

    // The list now holds the 40 loaded persons, sorted P001 to P040 by the single-byte key.
    EXPECT_EQ(list->recordCount(), 40);
    EXPECT_EQ(list->recordAt(1)->getName(), "P001");
    EXPECT_EQ(list->recordAt(40)->getName(), "P040");
    EXPECT_EQ(warnings.all(), std::vector<std::string>{});
}
