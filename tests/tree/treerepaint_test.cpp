#include "tree/gmantree.h"

#include "database/gdate.h"
#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "tests/support/programresources.h"
#include "tree/gtreecanvas.h"
#include "tree/layout/gtreesettings.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A family of some twenty persons over five generations, with partners side by side and apart,
// women with rounded corners and dates, in a view smaller than the chart.
class TreeRepaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The offscreen platform's grab reads the window's backing store: what was painted, not a
        // fresh rendering.
        if (QGuiApplication::platformName() != "offscreen")
            GTEST_SKIP() << "reads what is shown from the offscreen platform";
        useProgramResources();
        GTreeSettings::restoreDefaults();
        GPerson* root = database.getRootPerson();
        name(root, "Root", 1);
        ASSERT_TRUE(database.addParents("Father", "Mother"));
        GFamily* parents = root->getParentFamily();
        ASSERT_TRUE(parents);
        for (int side = 1; side <= 2; ++side) {
            database.setCurrentPerson(parents->getPartner(side));
            ASSERT_TRUE(database.addParents("Grandfather", "Grandmother"));
        }
        database.setCurrentPerson(root);
        ASSERT_TRUE(database.addPartner());
        for (int child = 0; child < 3; ++child) {
            ASSERT_TRUE(database.addChild(1));
            GFamily* family = root->getPartnership(1);
            GPerson* born = family->getChild(family->childCount());
            name(born, "Child" + std::to_string(child), child % 2 + 1);
            database.setCurrentPerson(born);
            ASSERT_TRUE(database.addPartner());
            for (int grandchild = 0; grandchild < 2; ++grandchild)
                ASSERT_TRUE(database.addChild(1));
            database.setCurrentPerson(root);
        }
        ASSERT_TRUE(database.addPartner());   // a second partner, not beside the root
        ASSERT_TRUE(database.addChild(2));
        database.setCurrentPerson(root);
        int year = 1800;
        for (GPerson* person : database.getPersons()) {
            person->setBirthDate(GDate(3, 4, std::uint16_t(year += 7)));
            if (person->getName().empty())
                name(person, "Person" + std::to_string(year), year % 3);
        }
        ASSERT_GE(database.personCount(), 20);

        window.resize(420, 310);
        tree = new GManTree(&window, database);
        tree->resize(420, 310);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        tree->rebuild();
        settle();
    }
    void TearDown() override
    {
        delete tree;   // null when skipped
        GTreeSettings::restoreDefaults();
    }

    static void name(GPerson* person, const std::string& surname, int sex)
    {
        person->setName(surname);
        person->setFirstName("Anna ~Maria");
        person->setSex(std::uint8_t(sex));
    }

    static void settle()
    {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // What the view shows on the screen now: the backing store, not a fresh rendering.
    QImage shown()
    {
        const QRect port(tree->viewport()->mapTo(&window, QPoint()), tree->viewport()->size());
        return window.screen()->grabWindow(window.winId()).toImage().copy(port);
    }

    // The same view drawn afresh as a whole.
    QImage redrawn()
    {
        tree->canvas()->update();
        settle();
        return shown();
    }

    // Empty when the two pictures are equal, else where and how they first differ.
    static std::string difference(const QImage& seen, const QImage& fresh)
    {
        if (seen.size() != fresh.size())
            return "sizes differ";
        for (int y = 0; y < seen.height(); ++y)
            for (int x = 0; x < seen.width(); ++x)
                if (seen.pixel(x, y) != fresh.pixel(x, y))
                    return "first at (" + std::to_string(x) + ", " + std::to_string(y) + "): " +
                           QColor(seen.pixel(x, y)).name().toStdString() + " instead of " +
                           QColor(fresh.pixel(x, y)).name().toStdString();
        return {};
    }

    // The persons whose boxes stand in the view, at most `most` of them spread over the list.
    std::vector<GPerson*> personsInView(std::size_t most)
    {
        const QRect view(QPoint(tree->horizontalScrollBar()->value(), tree->verticalScrollBar()->value()),
                         tree->viewport()->size());
        std::vector<GPerson*> inView;
        for (GPerson* person : database.getPersons()) {
            const IRectangle area = tree->personArea(person);
            if (!area.isEmpty() && view.contains(tree->positionOf(area.center())))
                inView.push_back(person);
        }
        std::vector<GPerson*> picked;
        for (std::size_t i = 0; i < inView.size() && picked.size() < most; i += std::max<std::size_t>(1, inView.size() / most))
            picked.push_back(inView[i]);
        return picked;
    }

    void scrollTo(double fromLeft, double fromTop)
    {
        QScrollBar* horizontal = tree->horizontalScrollBar();
        QScrollBar* vertical = tree->verticalScrollBar();
        horizontal->setValue(int(horizontal->maximum() * fromLeft) + 3);
        vertical->setValue(int(vertical->maximum() * fromTop) + 7);
        redrawn();
    }

    GMankind database;
    QWidget window;
    GManTree* tree = nullptr;
};

const double zooms[] = {1.0, 0.9, 0.77, 0.7, 0.5, 0.33};

} // namespace

// A click repaints the boxes of the old and the new current person; what stays on the screen must
// be the picture a full redraw gives, whatever the zoom and the scroll position.
TEST_F(TreeRepaintTest, AfterEachClickTheViewEqualsAFullRedraw)
{
    for (const double zoom : zooms) {
        tree->setZoom(zoom);
        for (const auto& [fromLeft, fromTop] : {std::pair{0.0, 0.0}, {0.45, 0.55}, {0.8, 0.3}}) {
            scrollTo(fromLeft, fromTop);
            for (GPerson* person : personsInView(8)) {
                SCOPED_TRACE("zoom " + std::to_string(zoom) + " at " + std::to_string(fromLeft) + ", " +
                             std::to_string(fromTop) + ", clicked " + std::string(person->getName()));
                QTest::mouseClick(tree->canvas(), Qt::LeftButton, {}, tree->positionOf(tree->personArea(person).center()));
                settle();
                ASSERT_EQ(database.getCurrentPerson(), person);
                const QImage seen = shown();
                ASSERT_EQ(difference(seen, redrawn()), "");
            }
        }
    }
}

// The wheel scrolls the view: the picture moves and the strip it uncovers is painted; slanted lines
// and arrowheads that cross into the strip must join without a seam.
TEST_F(TreeRepaintTest, AfterEachWheelTurnTheViewEqualsAFullRedraw)
{
    const QPoint middle(tree->viewport()->width() / 2, tree->viewport()->height() / 2);
    const auto turn = [&](QPoint angle) {
        QWheelEvent wheel(middle, tree->viewport()->mapToGlobal(middle), QPoint(), angle, Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(tree->viewport(), &wheel);
        settle();
    };
    for (const double zoom : zooms) {
        tree->setZoom(zoom);
        scrollTo(0.2, 0.2);
        for (const QPoint angle : {QPoint(0, -120), QPoint(0, -120), QPoint(-120, 0), QPoint(0, 120),
                                   QPoint(120, 0), QPoint(0, -40), QPoint(-40, 0)}) {
            SCOPED_TRACE("zoom " + std::to_string(zoom) + ", wheel " + std::to_string(angle.x()) + ", " +
                         std::to_string(angle.y()) + " to " + std::to_string(tree->horizontalScrollBar()->value()) +
                         ", " + std::to_string(tree->verticalScrollBar()->value()));
            const int before = tree->horizontalScrollBar()->value() + tree->verticalScrollBar()->value();
            turn(angle);
            ASSERT_NE(tree->horizontalScrollBar()->value() + tree->verticalScrollBar()->value(), before);
            const QImage seen = shown();
            ASSERT_EQ(difference(seen, redrawn()), "");
        }
    }
}
