#include "tree/gmantree.h"

#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/gui/icommandevent.h"
#include "platform/gui/icommandhandler.h"
#include "platform/gui/imenuitems.h"
#include "platform/gui/ipopupmenu.h"
#include "tests/support/programresources.h"
#include "tree/gtreecanvas.h"
#include "tree/layout/gtreesettings.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QUrl>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The main window's place: records the commands the tree view sends up.
class CommandRecorder : public QWidget, public ICommandHandler {
public:
    bool command(const ICommandEvent& event) override
    {
        received.push_back(event.commandId());
        return true;
    }
    bool event(QEvent* event) override
    {
        if (event->type() == ICommandEvent::eventType()) {
            command(static_cast<ICommandEvent&>(*event));
            return true;
        }
        return QWidget::event(event);
    }
    std::vector<unsigned long> received;
};

// A root with a partner and three generations of descendants, in a 400 by 300 view.
class TreeWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useProgramResources();
        GTreeSettings::restoreDefaults();
        root = database.getRootPerson();
        root->setName("Root");
        ASSERT_TRUE(database.addPartner());
        for (int generation = 0; generation < 3; ++generation) {
            ASSERT_TRUE(database.addChild(1));
            GFamily* family = database.getCurrentPerson()->getPartnership(1);
            GPerson* child = family->getChild(family->childCount());
            database.setCurrentPerson(child);
            child->setName("Child" + std::to_string(generation));
            ASSERT_TRUE(database.addPartner());
        }
        database.setCurrentPerson(root);
        window.resize(400, 300);
        tree = new GManTree(&window, database);
        tree->resize(400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        tree->rebuild();
    }
    void TearDown() override
    {
        delete tree;
        GTreeSettings::restoreDefaults();
    }

    // The Qt position of the centre of a person's box on the canvas.
    QPoint boxCentre(const GPerson* person)
    {
        const IRectangle area = tree->personArea(person);
        EXPECT_FALSE(area.isEmpty());
        return tree->positionOf(area.center());
    }

    // The canvas position at the middle of the view.
    QPoint viewCentre()
    {
        return {tree->horizontalScrollBar()->value() + tree->viewport()->width() / 2,
                tree->verticalScrollBar()->value() + tree->viewport()->height() / 2};
    }

    GMankind database;
    CommandRecorder window;
    GManTree* tree = nullptr;
    GPerson* root = nullptr;
};

} // namespace

TEST_F(TreeWindowTest, ClicksSelectAndDoubleClicksReRootOrAskForTheEditor)
{
    GPerson* child = root->getPartnership(1)->getChild(1);
    QTest::mouseClick(tree->canvas(), Qt::LeftButton, {}, boxCentre(child));
    EXPECT_EQ(database.getCurrentPerson(), child);
    EXPECT_EQ(database.getRootPerson(), root);

    QTest::mouseDClick(tree->canvas(), Qt::LeftButton, Qt::ShiftModifier, boxCentre(child));
    QCoreApplication::processEvents();
    EXPECT_EQ(database.getRootPerson(), root);
    EXPECT_EQ(window.received, (std::vector<unsigned long>{1074}));

    QTest::mouseDClick(tree->canvas(), Qt::LeftButton, {}, boxCentre(child));
    EXPECT_EQ(database.getRootPerson(), child);

    // A click on empty space and every click while busy change nothing.
    QTest::mouseClick(tree->canvas(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(database.getCurrentPerson(), child);
    tree->setBusy();
    QTest::mouseClick(tree->canvas(), Qt::LeftButton, {}, boxCentre(root));
    EXPECT_EQ(database.getCurrentPerson(), child);
    tree->clearBusy();
}

TEST_F(TreeWindowTest, DraggingWithButtonOnePansAndNeverScrollsBelowZero)
{
    QScrollBar* horizontal = tree->horizontalScrollBar();
    QScrollBar* vertical = tree->verticalScrollBar();
    horizontal->setValue(100);
    vertical->setValue(100);
    // Grabbing a box pans as well: a drag with button 1 never takes the person along.
    const QPoint start = boxCentre(root);
    const QPoint moved = start - QPoint(30, 20);
    QTest::mousePress(tree->canvas(), Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, moved, tree->canvas()->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(tree->canvas(), &move);
    EXPECT_EQ(horizontal->value(), 130);  // the chart follows the pointer to the left and up
    EXPECT_EQ(vertical->value(), 120);
    const QPoint away = moved + QPoint(5000, 5000);
    QMouseEvent far(QEvent::MouseMove, away, tree->canvas()->mapToGlobal(away), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(tree->canvas(), &far);
    EXPECT_EQ(horizontal->value(), 0);
    EXPECT_EQ(vertical->value(), 0);
    EXPECT_EQ(tree->canvas()->cursor().shape(), Qt::SizeAllCursor);
    QTest::mouseRelease(tree->canvas(), Qt::LeftButton, {}, away);
    EXPECT_EQ(tree->canvas()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(TreeWindowTest, ZoomKeepsThePersonInTheMiddle)
{
    // A view small enough for the chart to fill it at every zoom (a chart that fits is centred).
    tree->resize(160, 120);
    GPerson* grandchild = root->getPartnership(1)->getChild(1)->getPartnership(1)->getChild(1);
    database.setCurrentPerson(grandchild);
    tree->rebuild();  // centres on the current person
    const QPoint before = viewCentre();
    EXPECT_LE((boxCentre(grandchild) - before).manhattanLength(), 2);
    tree->setZoom(0.5);
    EXPECT_DOUBLE_EQ(tree->getZoom(), 0.5);
    EXPECT_LE((boxCentre(grandchild) - viewCentre()).manhattanLength(), 3);
    tree->setZoom(7.0);  // outside the range: 1
    EXPECT_DOUBLE_EQ(tree->getZoom(), 1.0);
    EXPECT_LE((boxCentre(grandchild) - viewCentre()).manhattanLength(), 3);
}

TEST_F(TreeWindowTest, AfterZoomingOutTheChartIsNeitherCutAtOneSideNorEmptyAtTheOther)
{
    const auto chartArea = [this] {
        QRect area;
        for (const GPerson* person : database.getPersons())
            area = area.united(QRect(tree->positionOf(tree->personArea(person).bottomLeft()),
                                     tree->positionOf(tree->personArea(person).topRight())).normalized());
        return area;
    };
    const auto visible = [this] {
        return QRect(QPoint(tree->horizontalScrollBar()->value(), tree->verticalScrollBar()->value()),
                     tree->viewport()->size());
    };
    // From the far corner, where half the view is empty, to a zoom at which the chart fits.
    tree->horizontalScrollBar()->setValue(tree->horizontalScrollBar()->maximum());
    tree->verticalScrollBar()->setValue(tree->verticalScrollBar()->maximum());
    tree->setZoom(0.2);
    ASSERT_LT(chartArea().width(), visible().width());
    EXPECT_TRUE(visible().contains(chartArea())) << "a chart that fits is wholly shown";
    EXPECT_LE(std::abs(chartArea().center().x() - visible().center().x()), 2) << "and centred";

    // A chart larger than the view fills it: no empty band beside a box that is cut.
    tree->resize(120, 90);
    tree->setZoom(0.6);
    tree->horizontalScrollBar()->setValue(0);
    tree->verticalScrollBar()->setValue(0);
    tree->setZoom(0.5);
    ASSERT_GT(chartArea().width(), visible().width());
    EXPECT_LE(chartArea().left(), visible().left());
    EXPECT_GE(chartArea().right(), visible().right());
}

TEST_F(TreeWindowTest, TheCanvasIsTheViewPlusTheZoomedChart)
{
    const ISize chart = tree->getTreeSize();
    ASSERT_GT(chart.width, 0);
    tree->setZoom(0.5);
    EXPECT_EQ(tree->canvas()->width(), tree->viewport()->width() + int(chart.width * 0.5));
    EXPECT_EQ(tree->canvas()->height(), tree->viewport()->height() + int(chart.height * 0.5));
    const int scroll = tree->horizontalScrollBar()->value();
    tree->resize(500, 350);  // resizing keeps the scroll position
    EXPECT_EQ(tree->horizontalScrollBar()->value(), scroll);
    EXPECT_EQ(tree->canvas()->width(), tree->viewport()->width() + int(chart.width * 0.5));
}

TEST_F(TreeWindowTest, ARightClickOffersThePersonMenuOnAPersonAndTheTreeMenuElsewhere)
{
    int personMenus = 0;
    int treeMenus = 0;
    tree->setMenuPreparers([&](QMenu&) { ++personMenus; }, [&](QMenu&) { ++treeMenus; });
    GPerson* child = root->getPartnership(1)->getChild(1);
    const QPoint onChild = boxCentre(child);
    QTest::mousePress(tree->canvas(), Qt::RightButton, {}, onChild);
    QContextMenuEvent onPerson(QContextMenuEvent::Mouse, onChild, tree->canvas()->mapToGlobal(onChild));
    QApplication::sendEvent(tree->canvas(), &onPerson);
    EXPECT_EQ(database.getCurrentPerson(), child);
    EXPECT_EQ(personMenus, 1);
    auto* shown = qobject_cast<IPopupMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->menuId(), 1070u);
    shown->close();

    QTest::mousePress(tree->canvas(), Qt::RightButton, {}, QPoint(1, 1));
    QContextMenuEvent elsewhere(QContextMenuEvent::Mouse, QPoint(1, 1), tree->canvas()->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(tree->canvas(), &elsewhere);
    EXPECT_EQ(treeMenus, 1);
    shown = qobject_cast<IPopupMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->menuId(), 1040u);
    shown->close();

    tree->setBusy();
    QContextMenuEvent whileBusy(QContextMenuEvent::Mouse, onChild, tree->canvas()->mapToGlobal(onChild));
    QApplication::sendEvent(tree->canvas(), &whileBusy);
    EXPECT_FALSE(QApplication::activePopupWidget());
    EXPECT_EQ(personMenus + treeMenus, 2);
    tree->clearBusy();
}

TEST_F(TreeWindowTest, TheMenuKeyAndShiftF10OfferTheCurrentPersonsMenuAtItsBox)
{
    std::vector<unsigned long> menus;
    tree->setMenuPreparers([&](QMenu&) { menus.push_back(1070); }, [&](QMenu&) { menus.push_back(1040); });
    // The deepest partner: its box lies outside the view until the menu brings it in.
    GPerson* far = root;
    for (int generation = 0; generation < 3; ++generation)
        far = far->getPartnership(1)->getChild(1);
    far = far->getPartnership(1)->getOtherPartner(far);
    ASSERT_TRUE(far);
    database.setCurrentPerson(far);
    tree->horizontalScrollBar()->setValue(0);
    tree->verticalScrollBar()->setValue(0);

    const auto openedAtTheBox = [&](const char* how) {
        auto* shown = qobject_cast<IPopupMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(shown) << how;
        EXPECT_EQ(shown->menuId(), 1070u) << how;
        const QRect box(tree->canvas()->mapToGlobal(tree->positionOf(tree->personArea(far).bottomLeft())),
                        tree->canvas()->mapToGlobal(tree->positionOf(tree->personArea(far).topRight())));
        EXPECT_TRUE(box.normalized().contains(shown->pos())) << how << ": the menu is not at the box";
        const QRect view(tree->viewport()->mapToGlobal(QPoint()), tree->viewport()->size());
        EXPECT_TRUE(view.contains(shown->pos())) << how << ": the box is not in view";
        shown->close();
    };
    tree->setFocus();
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(tree, &menuKey);
    openedAtTheBox("menu key");
    tree->horizontalScrollBar()->setValue(0);
    tree->verticalScrollBar()->setValue(0);
    QTest::keyClick(tree, Qt::Key_F10, Qt::ShiftModifier);
    openedAtTheBox("Shift+F10");
    EXPECT_EQ(database.getCurrentPerson(), far);

    // A current person the limits keep off the chart: the tree menu, as a click on empty space.
    GTreeSettings::setGenerationLimit(GTreeSettings::descendantLimitValue, 0);
    tree->rebuild();
    ASSERT_TRUE(tree->personArea(far).isEmpty());
    QTest::keyClick(tree, Qt::Key_F10, Qt::ShiftModifier);
    auto* shown = qobject_cast<IPopupMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->menuId(), 1040u);
    shown->close();

    // Busy: nothing.
    tree->setBusy();
    QTest::keyClick(tree, Qt::Key_F10, Qt::ShiftModifier);
    QApplication::sendEvent(tree, &menuKey);
    EXPECT_FALSE(QApplication::activePopupWidget());
    tree->clearBusy();
    EXPECT_EQ(menus, (std::vector<unsigned long>{1070, 1070, 1040}));
}

// Whether the canvas takes a drag of these files when it enters, as the pointer would show it.
bool entersAsADrop(QWidget* canvas, const QMimeData& data)
{
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(canvas, &enter);
    return enter.isAccepted();
}

TEST_F(TreeWindowTest, ADroppedDataFileIsKeptAndOpenedThroughTheMainWindow)
{
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/notes.txt"))});
    EXPECT_FALSE(tree->drop(other, Qt::CopyAction, Qt::CopyAction, {}));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/family.orf"))});
    EXPECT_TRUE(tree->drop(data, Qt::CopyAction, Qt::CopyAction, {}));
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->getDroppedFileName(), "/data/family.orf");
    EXPECT_EQ(window.received, (std::vector<unsigned long>{1031}));

    // Several data files at once: the first is opened, once.
    QMimeData several;
    several.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/smith.orf")),
                     QUrl::fromLocalFile(QStringLiteral("/data/jones.orf"))});
    EXPECT_TRUE(tree->drop(several, Qt::CopyAction, Qt::CopyAction, {}));
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->getDroppedFileName(), "/data/smith.orf");
    EXPECT_EQ(window.received, (std::vector<unsigned long>{1031, 1031}));
}

TEST_F(TreeWindowTest, WhileBusyADataFileIsRefusedAsItEnters)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/family.orf"))});
    EXPECT_TRUE(entersAsADrop(tree->canvas(), data));
    tree->setBusy();
    EXPECT_FALSE(tree->canvas()->acceptDrops()) << "Qt shows the no-drop pointer over the view";
    EXPECT_FALSE(entersAsADrop(tree->canvas(), data));
    EXPECT_FALSE(tree->drop(data, Qt::CopyAction, Qt::CopyAction, {}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.received.empty());
    EXPECT_EQ(tree->getDroppedFileName(), "");
    tree->clearBusy();
    EXPECT_TRUE(entersAsADrop(tree->canvas(), data));
}

// A window that takes persons dropped on it.
class PersonTarget : public QWidget, public GDragDropProvider {
public:
    PersonTarget() { enableDropOn(this, GDragKind::person); }
    std::vector<GPerson*> persons;

protected:
    void personDropped(GPerson* person) override { persons.push_back(person); }
};

// A real drag needs a platform that runs one: X11 (under Xvfb in the test run); the test skips
// itself on the offscreen platform of the other tests.
TEST_F(TreeWindowTest, UnderXButtonOnePansFromABoxAndTheMiddleButtonDragsThePerson)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X display (runs under Xvfb with QT_QPA_PLATFORM=xcb)";
    PersonTarget target;
    window.move(0, 0);
    target.setGeometry(500, 0, 100, 100);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    GPerson* child = root->getPartnership(1)->getChild(1);
    QWidget* canvas = tree->canvas();

    // Button 1 on a box: the chart follows the pointer all the way, and nothing is dropped. The
    // pointer moves on the screen; the canvas moves under it as the chart follows.
    const QPoint onRoot = canvas->mapToGlobal(boxCentre(root));
    const auto pointer = [canvas, onRoot](int left) { return canvas->mapFromGlobal(onRoot - QPoint(left, 0)); };
    const int scrolled = tree->horizontalScrollBar()->value();
    QTimer::singleShot(100, [&] { QTest::mouseRelease(canvas, Qt::LeftButton, {}, pointer(40)); });
    QTest::mousePress(canvas, Qt::LeftButton, {}, pointer(0));
    QTest::mouseMove(canvas, pointer(20));
    QTest::mouseMove(canvas, pointer(40));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::mouseButtons() == Qt::NoButton; }, 2000));
    EXPECT_EQ(tree->horizontalScrollBar()->value(), scrolled + 40);
    EXPECT_TRUE(target.persons.empty());

    // The middle button on a box takes the person along; the drag runs its own event loop, and the
    // pointer moves and releases over the target meanwhile.
    const QPoint onChild = boxCentre(child);
    QTimer::singleShot(100, [&target] {
        QTest::mouseMove(&target, {50, 50});
        QTest::mouseRelease(&target, Qt::MiddleButton, {}, {50, 50});
    });
    QTest::mousePress(canvas, Qt::MiddleButton, {}, onChild);
    QTest::mouseMove(canvas, onChild + QPoint(30, 30));
    EXPECT_EQ(target.persons, std::vector<GPerson*>{child});
    EXPECT_EQ(database.getCurrentPerson(), child);
}

TEST_F(TreeWindowTest, TheViewStateSectionTravelsWithTheDataFile)
{
    tree->setZoom(0.5);
    GTreeSettings::setVertical(0);
    std::string state;
    tree->writeViewState(state);
    EXPECT_EQ(state, ":TREE ZOOM0.5 DIRH");
    tree->readViewState(":TREE ZOOM0.3 DIRV #A2");
    EXPECT_DOUBLE_EQ(tree->getZoom(), 0.3);
    EXPECT_EQ(GTreeSettings::isVertical(), 1);
    EXPECT_EQ(GTreeSettings::getGenerationLimit(0), 2);
}
