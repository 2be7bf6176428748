/*
 * Tests GParticipantList, the row list of one event's participants, against a database of three
 * persons who all take part in a "Wedding" event. TestableParticipantList exposes the protected
 * rowMenu, which builds a row's context menu and selects that row. Tests delete the menu at once
 * when only the selection matters. BatchRecorder is registered as an observer and records the
 * source of every change batch. This lets the tests check that the list reports its changes under
 * the `source` observer given to its constructor.
 */
#include "windows/gparticipantlist.h"

#include "database/gevent.h"
#include "platform/gui/icommandevent.h"
#include "platform/gui/imenuitems.h"
#include "tests/windows/listwindowsfixture.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace {

class TestableParticipantList : public GParticipantList {
public:
    using GParticipantList::GParticipantList;
    using GParticipantList::rowMenu;
};

// Writes down the sources of the event batches it hears of.
struct BatchRecorder : GMankindObserver {
    void eventsChanged(GMankindObserver* source) override { sources.push_back(source); }
    std::vector<GMankindObserver*> sources;
};

// Anna, Tom and Joe join as bride, groom and witness, so rows 1 to 3 hold Miller, Baker and Smith.
struct ParticipantFixture : testing::Test {
    ParticipantFixture() : database(makeDatabase({{"Miller", "Anna"}, {"Baker", "Tom"}, {"Smith", "Joe"}}))
    {
        event = database->addEvent("Wedding", GDate(), GDate(), "", "");
        const GPersonSequence& persons = database->getPersons();
        event->addParticipant(persons[0], "bride");
        event->addParticipant(persons[1], "groom");
        event->addParticipant(persons[2], "witness");
        // Reset after setup, and the recorder is added after setup too, so both count only what
        // the list itself causes.
        databaseModified = 0;
        database->addObserver(&recorder);
        list = std::make_unique<TestableParticipantList>(2, nullptr, *database, &source);
        list->resize(400, 200);
        list->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }
    ~ParticipantFixture() override { database->removeObserver(&recorder); }

    // Participant rows are numbered from 1, so the loop runs from 1 through participantCount.
    std::vector<std::string> names() const
    {
        std::vector<std::string> all;
        for (int row = 1; row <= event->participantCount(); ++row)
            all.emplace_back(event->participantAt(row)->getName());
        return all;
    }

    std::unique_ptr<GMankind> database;
    GEvent* event = nullptr;
    BatchRecorder recorder;
    GMankindObserver source;       // stands in for the editor
    std::unique_ptr<TestableParticipantList> list;
};

} // namespace

TEST_F(ParticipantFixture, ShowsAnEventWithItsFirstRowSelectedAndFramedInPaleGrey)
{
    list->showEvent(event);
    EXPECT_EQ(list->selectedRow(), 1);
    // Building the menu for row 2 selects row 2, even though the menu is thrown away unshown.
    delete list->rowMenu(2);
    EXPECT_EQ(list->selectedRow(), 2);
    processEvents();
    const QImage image = list->rowArea()->grab().toImage();
    // Row 2 is selected, so its frame's top edge lies one line past row 1's height. That line must
    // hold many pale grey pixels, while the very top line of the area holds none.
    const int rowHeight = list->rowRectangle(1).height() + 1;
    EXPECT_GT(pixelsOfColour(image, QRect(0, rowHeight, image.width(), 1), QColor(204, 204, 204)), 100);
    EXPECT_EQ(pixelsOfColour(image, QRect(0, 0, image.width(), 1), QColor(204, 204, 204)), 0);

    // Showing an event again resets the selection to row 1.
    list->showEvent(event);
    EXPECT_EQ(list->selectedRow(), 1);
}

TEST_F(ParticipantFixture, MovesTheSelectedParticipantInAChangeBatchThatMarksTheDatabaseModified)
{
    list->showEvent(event);
    std::unique_ptr<QMenu> first(list->rowMenu(1));
    // Row 1 cannot move up and row 3 cannot move down, so the menu disables those commands.
    EXPECT_FALSE(findMenuItem(first.get(), GParticipantList::moveUpCommand)->isEnabled());
    EXPECT_TRUE(findMenuItem(first.get(), GParticipantList::moveDownCommand)->isEnabled());
    std::unique_ptr<QMenu> last(list->rowMenu(3));
    EXPECT_TRUE(findMenuItem(last.get(), GParticipantList::moveUpCommand)->isEnabled());
    EXPECT_FALSE(findMenuItem(last.get(), GParticipantList::moveDownCommand)->isEnabled());

    delete list->rowMenu(2);
    // Moving Baker down from row 2 swaps him with Smith. The selection follows him to row 3, his
    // role moves with him, and a single batch marks the database modified once.
    EXPECT_TRUE(sendCommand(list.get(), GParticipantList::moveDownCommand));
    EXPECT_EQ(names(), (std::vector<std::string>{"Miller", "Smith", "Baker"}));
    EXPECT_EQ(list->selectedRow(), 3) << "the same person stays selected";
    EXPECT_EQ(databaseModified, 1);
    EXPECT_EQ(recorder.sources, std::vector<GMankindObserver*>{&source});
    EXPECT_EQ(event->roleAt(3), "groom");

    sendCommand(list.get(), GParticipantList::moveDownCommand);     // the last row: nothing
    EXPECT_EQ(names(), (std::vector<std::string>{"Miller", "Smith", "Baker"}));
    sendCommand(list.get(), GParticipantList::moveUpCommand);
    EXPECT_EQ(names(), (std::vector<std::string>{"Miller", "Baker", "Smith"}));
    EXPECT_EQ(list->selectedRow(), 2);

    // A command the list does not handle is reported as unhandled, so the event goes on to its
    // parent.
    EXPECT_FALSE(sendCommand(list.get(), 1410)) << "removing goes on to the editor";
}

// With no participants, the list draws a text in the middle of the row area, checked here by ink
// in the central half width and third height. A context-menu request then creates no menu.
TEST_F(ParticipantFixture, WithoutParticipantsShowsItsTextAndNoMenu)
{
    GEvent* empty = database->addEvent("Census", GDate(), GDate(), "", "");
    list->showEvent(empty);
    processEvents();
    const QImage image = list->rowArea()->grab().toImage();
    EXPECT_GT(inkPixels(image, image.rect().adjusted(image.width() / 4, image.height() / 3, -image.width() / 4,
                                                     -image.height() / 3)),
              10);
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(20, 5), list->rowArea()->mapToGlobal(QPoint(20, 5)));
    QApplication::sendEvent(list->rowArea(), &request);
    EXPECT_EQ(list->findChild<QMenu*>(), nullptr);
}
