/*
 * Tests GDateField as a focusable widget in a real window, with a line edit before it so that Tab
 * brings the focus in fresh. Key clicks and mouse clicks go through QTest, and beeps are caught
 * through setBeepHandler so that refused digits can be counted. The tests cover the three display
 * orders, arrow and Ctrl-digit keys, the qualifier commands and pop-up menu, and how the box is
 * coloured with the focus and when read-only. The menu tests load the program's resource file into
 * the global resourceLibrary and set it back to null at their end.
 */
#include "controls/gdatefield.h"
#include "controls/gfieldcolouring.h"
#include "platform/dosservices.h"
#include "platform/gui/ifont.h"
#include "platform/gui/ipopupmenu.h"
#include "platform/iresourcelibrary.h"
#include "tests/support/testsupport.h"
#include "tests/controls/dateformatscope.h"

#include <QApplication>
#include <QContextMenuEvent>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A window with a line edit before the date field, so that Tab brings the focus in.
class DateWindow : public ::testing::Test {
protected:
    // The window must be active before focus and key events reach the line edit and the field.
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(field);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        // Every beep is recorded as a pair of frequency and duration instead of sounding.
        setBeepHandler([this](unsigned long frequency, unsigned long milliseconds) {
            beeps.push_back({frequency, milliseconds});
        });
    }
    // The handler captures this fixture, so it is removed before the fixture goes away.
    void TearDown() override { setBeepHandler(nullptr); }

    void tabIn()
    {
        // Focusing the line edit first makes the Tab a real focus arrival, not a click.
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_TRUE(field->hasFocus());
    }

    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    GDateField* field = new GDateField(&window);
    std::vector<std::pair<unsigned long, unsigned long>> beeps;
};

// Measures from the bottom edge, where the date box is, whatever the field's full height.
QColor boxPixel(GDateField* field, int x, int yFromBottom)
{
    const QImage image = field->grab().toImage();
    return image.pixelColor(x, image.height() - 1 - yFromBottom);
}

} // namespace

TEST_F(DateWindow, DayFirstTypingFillsThePartsAndRefusesANinthDigit)
{
    DateFormatScope order('D');
    field->setDate(GDate());
    tabIn();
    EXPECT_EQ(field->currentPart(), GDate::dayPart);
    QTest::keyClicks(field, "05031890");
    EXPECT_EQ(field->date(), GDate(5, 3, 1890));
    EXPECT_EQ(field->currentPart(), GDate::yearPart);
    EXPECT_TRUE(beeps.empty());

    EXPECT_TRUE(field->takeModified());
    // A ninth digit is refused with one 100 Hz, 100 ms beep, yet still marks the field modified.
    QTest::keyClick(field, Qt::Key_7);
    EXPECT_EQ(field->date(), GDate(5, 3, 1890));
    ASSERT_EQ(beeps.size(), 1u);
    EXPECT_EQ(beeps[0], std::make_pair(100ul, 100ul));
    EXPECT_TRUE(field->takeModified());
}

TEST_F(DateWindow, YearFirstAndMonthFirstOrders)
{
    {
        DateFormatScope order('Y');
        field->setDate(GDate());
        tabIn();
        EXPECT_EQ(field->currentPart(), GDate::yearPart);
        QTest::keyClicks(field, "1890");
        EXPECT_EQ(field->currentPart(), GDate::monthPart);
        QTest::keyClicks(field, "03");
        EXPECT_EQ(field->currentPart(), GDate::dayPart);
        // The trailing 5 in "055" finds the day already full and gives the single beep.
        QTest::keyClicks(field, "055");
        EXPECT_EQ(field->date(), GDate(5, 3, 1890));
        EXPECT_EQ(beeps.size(), 1u);
    }
    {
        DateFormatScope order('M');
        field->setDate(GDate(1, 2, 1900));
        tabIn();
        QTest::keyClick(field, Qt::Key_Right);
        EXPECT_EQ(field->currentPart(), GDate::dayPart);
        QTest::keyClick(field, Qt::Key_Right);
        EXPECT_EQ(field->currentPart(), GDate::yearPart);
        QTest::keyClick(field, Qt::Key_Left);
        QTest::keyClick(field, Qt::Key_Left);
        EXPECT_EQ(field->currentPart(), GDate::monthPart);
        EXPECT_FALSE(field->takeModified()) << "moving never changes a value";
    }
}

TEST_F(DateWindow, KeysAndCtrlDigitsChangeValuesAndQualifier)
{
    DateFormatScope order('D');
    field->setDate(GDate(31, 0, 1890, 1));
    tabIn();
    // Up at day 31 stays at 31, while Down on the empty month wraps to 12.
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(field->date().getDay(), 31);
    QTest::keyClick(field, Qt::Key_Right);
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(field->date().getMonth(), 12);

    // The qualifier changes without moving away from the month or changing it.
    QTest::keyClick(field, Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(field->date().getQualifier(), 3);
    EXPECT_EQ(field->date().getMonth(), 12);
    QTest::keyClick(field, Qt::Key_7, Qt::ControlModifier);
    EXPECT_EQ(field->date().getQualifier(), 0);

    QTest::keyClick(field, Qt::Key_2, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->date(), GDate()) << "Esc clears the qualifier too";

    // A letter and a minus sign are ignored and leave the empty date as it was.
    QTest::keyClicks(field, "x-");
    EXPECT_EQ(field->date(), GDate());

    // Command 1484 sets qualifier 3 and is accepted; 1486 is refused.
    EXPECT_TRUE(field->command(1484));
    EXPECT_EQ(field->date().getQualifier(), 3);
    EXPECT_FALSE(field->command(1486));
}

TEST_F(DateWindow, AClickedPartStaysWhenTheFocusArrivesAndTabStartsAfresh)
{
    DateFormatScope order('D');
    field->setDate(GDate(4, 5, 1890));
    const int w = IFont(field->font()).charWidth(QLatin1Char('2'));
    // Eight character widths into the box lands on the year, in day-first order.
    const QPoint onYear(field->dateBox().x() + 8 * w, field->dateBox().center().y());
    QTest::mouseClick(field, Qt::LeftButton, {}, onYear);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->currentPart(), GDate::yearPart);

    tabIn();
    // The 9 goes into the day, since Tab restarted at the first part.
    QTest::keyClick(field, Qt::Key_9);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_FALSE(field->hasFocus());
    tabIn();
    EXPECT_EQ(field->currentPart(), GDate::dayPart);
    QTest::keyClick(field, Qt::Key_1);
    // Day 1, not 91: arriving by Tab starts the part afresh.
    EXPECT_EQ(field->date().getDay(), 1) << "the next digit starts the part afresh";
}

TEST_F(DateWindow, TurnsWhiteWithTheFocusAndGreysWhenReadOnly)
{
    DateFormatScope order('D');
    field->setDate(GDate(0, 0, 1890));
    // Without the focus the box is the control grey; with it, it turns white.
    EXPECT_EQ(boxPixel(field, 1, 1), GFieldColouring::controlGrey);
    tabIn();
    EXPECT_EQ(boxPixel(field, 1, 1), QColor(Qt::white));

    // Going read-only takes the focus away, and afterwards clicks, digits and qualifier commands
    // change nothing.
    field->setReadOnly();
    EXPECT_FALSE(field->hasFocus());
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, "12");
    EXPECT_EQ(field->date(), GDate(0, 0, 1890));
    EXPECT_FALSE(field->takeModified());
    EXPECT_FALSE(field->command(1482) && field->date().getQualifier() != 0);

    // The dense grey pattern over the grey box leaves no white anywhere.
    const QImage image = field->grab().toImage();
    // Checks one row near the bottom across the whole box width.
    for (int x = 0; x < field->dateBox().width(); ++x)
        ASSERT_NE(image.pixelColor(x, image.height() - 2), QColor(Qt::white));

    // Setting it writable again lets Tab bring the focus back.
    field->setWritable();
    tabIn();
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(DateWindow, QualifierMenuChecksTheCurrentQualifierAndSetsTheChosenOne)
{
    // The menu's entries come from the program's resource file, read through the global
    // resourceLibrary.
    const auto resources = IResourceLibrary::fromFile(sourceFolder() / "resources/ORVAN/ORVAN.rc");
    resourceLibrary = resources.get();
    field->setDate(GDate(1, 1, 1900, 1));

    // A context-menu event at the box centre opens the qualifier pop-up as a child of the field.
    QContextMenuEvent request(QContextMenuEvent::Mouse, field->dateBox().center(),
                              field->mapToGlobal(field->dateBox().center()));
    QApplication::sendEvent(field, &request);
    IPopupMenu* menu = field->findChild<IPopupMenu*>();
    ASSERT_NE(menu, nullptr);
    // For qualifier 1, entry 1482 is checked and disabled, since choosing it again would change
    // nothing.
    EXPECT_TRUE(menu->item(1482)->isChecked());
    EXPECT_FALSE(menu->item(1482)->isEnabled());
    EXPECT_TRUE(menu->item(1484)->isEnabled());

    // Triggering 1484 sets qualifier 3 through the same path as a menu click and marks the field
    // modified.
    menu->item(1484)->trigger();
    menu->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(field->date().getQualifier(), 3);
    EXPECT_TRUE(field->takeModified());
    resourceLibrary = nullptr;
}

// Where the focus goes while a pop-up menu is open is the window system's business; the offscreen
// platform activates the menu's window as if it were a frame, so the test runs under X only.
TEST_F(DateWindow, UnderXTheQualifierMenuKeepsThePartTheUserWasIn)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X display (runs under Xvfb with QT_QPA_PLATFORM=xcb)";
    const auto resources = IResourceLibrary::fromFile(sourceFolder() / "resources/ORVAN/ORVAN.rc");
    resourceLibrary = resources.get();
    DateFormatScope order('D');
    tabIn();
    QTest::keyClick(field, Qt::Key_Right);
    ASSERT_EQ(field->currentPart(), GDate::monthPart);

    // As the user does it: a right click opens the menu, which takes the focus, and a click on an
    // item closes it and gives the focus back.
    QContextMenuEvent request(QContextMenuEvent::Mouse, field->dateBox().center(),
                              field->mapToGlobal(field->dateBox().center()));
    QApplication::sendEvent(field, &request);
    auto* menu = field->findChild<IPopupMenu*>();
    ASSERT_NE(menu, nullptr);
    // The menu has to be the active pop-up before a click on it counts.
    ASSERT_TRUE(QTest::qWaitFor([menu] { return QApplication::activePopupWidget() == menu; }));
    // Entry 1485 stands for qualifier 4.
    const QRect item = menu->actionGeometry(menu->item(1485));
    QTest::mouseClick(menu, Qt::LeftButton, {}, item.center());
    ASSERT_TRUE(QTest::qWaitFor([this] { return field->date().getQualifier() == 4; }));
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    ASSERT_TRUE(field->hasFocus());

    // After the menu closes, the focus comes back to the month, and "07" fills the month while the
    // day stays 0.
    EXPECT_EQ(field->currentPart(), GDate::monthPart);
    QTest::keyClicks(field, "07");
    EXPECT_EQ(field->date().getMonth(), 7);
    EXPECT_EQ(field->date().getDay(), 0);
    resourceLibrary = nullptr;
}
