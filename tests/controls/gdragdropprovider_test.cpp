/*
 * Checks drag and drop through GDragDropProvider by mixing it into a plain widget whose hooks
 * offer a record only left of x 50 and log every dropped person, event or file path. dragOnto
 * delivers a synthetic drag-enter and drop to a target and reports what each accepted, while
 * filesData builds URL payloads. The fixture gives each test a fresh GMankind database, its first
 * person and one window. The tests cover where a drag may start, which kinds and operations a
 * target takes, how records from another process or deleted during the drag are refused, and one
 * real drag between two shown windows under X11.
 */
#include "controls/gdragdropprovider.h"
#include "controls/gdragrecord.h"
#include "controls/geventdragitem.h"
#include "controls/gpersondragitem.h"
#include "database/gevent.h"
#include "database/gmankind.h"
#include "database/gperson.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A window that drags the database's first person from its left half and takes drops of one kind.
class DropWindow : public QWidget, public GDragDropProvider {
public:
    // Filled in drop order by the drop hooks, so a test can compare the whole sequence, including
    // that a refused drop added nothing.
    std::vector<GPerson*> persons;
    std::vector<GEvent*> events;
    std::vector<std::string> files;
    // What personAt hands out for points left of x 50; while it is null, no person drag can start
    // anywhere.
    GPerson* offered = nullptr;
    GEvent* offeredEvent = nullptr;

protected:
    // The split at x 50 lets one window serve both cases: a press at (5,5) finds the offered
    // record and (80,5) finds none.
    GPerson* personAt(QPoint point) override { return point.x() < 50 ? offered : nullptr; }
    GEvent* eventAt(QPoint point) override { return point.x() < 50 ? offeredEvent : nullptr; }
    void personDropped(GPerson* person) override { persons.push_back(person); }
    void eventDropped(GEvent* event) override { events.push_back(event); }
    void fileDropped(const std::string& path) override { files.push_back(path); }
};

// Sends a drag entering and a drop to a target window; answers whether each was accepted.
struct DropResult {
    bool entered = false;
    bool dropped = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// The enter and the drop share the point (10,10), the payload and the modifiers, so both see the
// same offer; a modifier such as Shift stands for an operation the user picked.
DropResult dragOnto(QWidget& target, const QMimeData& data, Qt::DropActions possible,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    DropResult result;
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, possible, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(&target, &enter);
    result.entered = enter.isAccepted();
    // Read from the enter event, because that is where the target sets the operation it took, for
    // example LinkAction out of Move|Link for person records.
    result.action = enter.dropAction();
    // The drop goes out even after a refused enter, so the drop path's own checks are exercised
    // too, as with a record deleted after its drag began.
    QDropEvent drop(at, possible, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(&target, &drop);
    result.dropped = drop.isAccepted();
    return result;
}

// Paths starting with "http" become remote URLs and all others local-file URLs, so a payload can
// mix entries that file targets skip.
std::unique_ptr<QMimeData> filesData(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << (path.startsWith("http") ? QUrl(path) : QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

// Members initialise in declaration order, so first reads the database after it is built; every
// test starts from that database's first person.
class DragAndDrop : public ::testing::Test {
protected:
    GMankind database;
    GPerson* first = database.getPersons().front();
    DropWindow window;
};

} // namespace

TEST_F(DragAndDrop, ADragStartsOnlyWhereTheSourceHasARecord)
{
    // Only the person kind is enabled, so offerDragItems may ask personAt and nothing else.
    window.enableDragFrom(&window, GDragKind::person);
    window.offered = first;
    // (80,5) lies right of x 50, so personAt answers null and no payload is made.
    EXPECT_EQ(window.offerDragItems({80, 5}), nullptr);
    const auto data = window.offerDragItems({5, 5});
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(GPersonDragItem::resolve(*data, database), first);
    // Person data does not resolve as an event, so a payload cannot be read as the other kind.
    EXPECT_EQ(GEventDragItem::resolve(*data, database), nullptr);
}

TEST_F(DragAndDrop, PersonTargetsTakePersonsOfThisProcessAsALink)
{
    window.enableDropOn(&window, GDragKind::person);
    const auto person = GPersonDragItem::create(*first);
    // The target takes person records as a link only, so out of Move|Link the enter settles on
    // LinkAction.
    const DropResult taken = dragOnto(window, *person, Qt::MoveAction | Qt::LinkAction);
    EXPECT_TRUE(taken.entered);
    EXPECT_EQ(taken.action, Qt::LinkAction);
    EXPECT_TRUE(taken.dropped);
    EXPECT_EQ(window.persons, std::vector<GPerson*>{first});

    GEvent* event = database.addEvent("Baptism", GDate(), GDate(), "", "");
    const auto eventData = GEventDragItem::create(*event);
    EXPECT_FALSE(dragOnto(window, *eventData, Qt::MoveAction | Qt::LinkAction).entered);
    // Shift makes the move an explicit user choice, which a link-only target refuses.
    EXPECT_FALSE(dragOnto(window, *person, Qt::MoveAction | Qt::LinkAction, Qt::ShiftModifier).entered)
        << "a move chosen by the user is refused";

    // A disabled window refuses outright, and the persons list keeps its single earlier entry.
    window.setEnabled(false);
    EXPECT_FALSE(dragOnto(window, *person, Qt::MoveAction | Qt::LinkAction).entered);
    EXPECT_EQ(window.persons.size(), 1u);
}

TEST_F(DragAndDrop, RecordsOfAnotherProcessOrThatAreGoneAreRefused)
{
    window.enableDropOn(&window, GDragKind::person);

    // The same payload as ours, but made by another process.
    auto foreign = GPersonDragItem::create(*first);
    QString payload = QString::fromUtf8(foreign->data(GPersonDragItem::mimeType));
    // The payload begins with the process id up to its first space; writing pid + 1 there makes an
    // otherwise valid record look foreign.
    payload.replace(0, payload.indexOf(' '), QString::number(QCoreApplication::applicationPid() + 1));
    foreign->setData(GPersonDragItem::mimeType, payload.toUtf8());
    EXPECT_FALSE(dragOnto(window, *foreign, Qt::LinkAction).entered);

    auto garbage = std::make_unique<QMimeData>();
    // Three numbers that name no live record in this process are refused at the enter.
    garbage->setData(GPersonDragItem::mimeType, "1 2 3");
    EXPECT_FALSE(dragOnto(window, *garbage, Qt::LinkAction).entered);

    // A person deleted while the drag was under way.
    ASSERT_TRUE(database.addPartner());
    GPerson* partner = database.getPersons().back();
    const auto stale = GPersonDragItem::create(*partner);
    database.setCurrentPerson(partner);
    // The payload was made before the deletion, so it now names a person the database no longer
    // holds.
    ASSERT_TRUE(database.deletePerson());
    const DropResult late = dragOnto(window, *stale, Qt::LinkAction);
    EXPECT_FALSE(late.dropped);
    EXPECT_TRUE(window.persons.empty());

    DropWindow events;
    events.enableDropOn(&events, GDragKind::event);
    GEvent* event = database.addEvent("Census", GDate(), GDate(), "", "");
    const auto eventData = GEventDragItem::create(*event);
    EXPECT_TRUE(dragOnto(events, *eventData, Qt::LinkAction).dropped);
    database.deleteCurrentEvent();
    // After deleteCurrentEvent the same payload no longer drops, and the log still holds only the
    // first, earlier drop.
    EXPECT_FALSE(dragOnto(events, *eventData, Qt::LinkAction).dropped);
    EXPECT_EQ(events.events, std::vector<GEvent*>{event});

    // Another event made at the deleted one's address: the drag names the address and the serial
    // of the event it carried, and the address alone does not let it through.
    GEvent* successor = database.addEvent("Burial", GDate(), GDate(), "", "");
    auto reused = std::make_unique<QMimeData>();
    // The record carries the live successor's address with a serial one below its own, so only the
    // serial can tell them apart; the drop is refused, while a payload made from the successor
    // itself goes through.
    GDragRecord{std::uintptr_t(successor), successor->getSerial() - 1}.storeIn(*reused, GEventDragItem::mimeType);
    EXPECT_FALSE(dragOnto(events, *reused, Qt::LinkAction).dropped);
    EXPECT_TRUE(dragOnto(events, *GEventDragItem::create(*successor), Qt::LinkAction).dropped);
    EXPECT_EQ(events.events, (std::vector<GEvent*>{event, successor}));
}

TEST_F(DragAndDrop, FileTargetsFilterByLowerCasedNameAndTakeCopyOrLink)
{
    // A file target with filter ".orf" and copy as its operation.
    window.enableDropOn(&window, GDragKind::file, ".orf", GFileDropOperation::copy);
    const auto smith = filesData({"/data/gen/SMITH.ORF"});
    // All three operations are offered and the target's own copy wins; the name is matched in
    // lower case but handed over unchanged.
    const DropResult taken = dragOnto(window, *smith, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    EXPECT_TRUE(taken.entered);
    EXPECT_EQ(taken.action, Qt::CopyAction);
    EXPECT_EQ(window.files, std::vector<std::string>{"/data/gen/SMITH.ORF"});

    // A name without ".orf" fails the filter and is refused at the enter.
    EXPECT_FALSE(dragOnto(window, *filesData({"/data/gen/notes.txt"}), Qt::CopyAction).entered);
    // Shift picks a move, which a copy target refuses.
    EXPECT_FALSE(dragOnto(window, *smith, Qt::MoveAction | Qt::CopyAction, Qt::ShiftModifier).entered)
        << "a move onto a copy target";
    // A remote URL is refused even though its name passes the filter.
    EXPECT_FALSE(dragOnto(window, *filesData({"http://example.org/a.orf"}), Qt::CopyAction).entered);

    window.files.clear();
    const auto several = filesData({"/a/one.orf", "http://example.org/b.orf", "/a/two.txt", "/a/three.ORF"});
    // Only a link is offered, and the copy target takes that instead.
    EXPECT_TRUE(dragOnto(window, *several, Qt::LinkAction).dropped) << "a link when no copy is offered";
    // From four entries only the two local ".orf" files arrive, in their given order and original
    // case.
    EXPECT_EQ(window.files, (std::vector<std::string>{"/a/one.orf", "/a/three.ORF"}));
}

// A real drag needs a platform that runs one: X11 (under Xvfb in the test run); the offscreen
// platform of the other tests has none, and the test skips itself there.
TEST_F(DragAndDrop, UnderXAPersonTravelsFromOneWindowToAnotherThroughARealDrag)
{
    // QGuiApplication::platformName is "xcb" only under the X11 platform plugin.
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X display (runs under Xvfb with QT_QPA_PLATFORM=xcb)";
    DropWindow target;
    window.offered = first;
    // The source offers the database's first person at (10,10), left of x 50.
    window.enableDragFrom(&window, GDragKind::person);
    target.enableDropOn(&target, GDragKind::person);
    // Placing the windows apart means the release over the target cannot land on the source.
    window.setGeometry(0, 0, 100, 100);
    target.setGeometry(200, 0, 100, 100);
    window.show();
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));

    // The drag runs its own event loop; once it has started, the pointer moves and releases over
    // the target. A drag that never starts stops the waiting after a while.
    QTimer release;
    QElapsedTimer waited;
    waited.start();
    // Fires every 10 ms, also from inside the drag's own loop; it does nothing until a QDrag child
    // exists under the source or 10 s have passed, then stops itself and moves and releases the
    // pointer over the target.
    QObject::connect(&release, &QTimer::timeout, [&] {
        if (!window.findChild<QDrag*>() && waited.elapsed() < 10000)
            return;
        release.stop();
        QTest::mouseMove(&target, {50, 50});
        QTest::mouseRelease(&target, Qt::LeftButton, {}, {50, 50});
    });
    release.start(10);
    // The press followed by a 20-pixel move in each direction starts the drag; the call returns
    // only once the drag's loop has ended.
    QTest::mousePress(&window, Qt::LeftButton, {}, {10, 10});
    QTest::mouseMove(&window, {30, 30});
    // By then the target has run personDropped with the source's record.
    EXPECT_EQ(target.persons, std::vector<GPerson*>{first});
}
