/*
 * Tests GSearchWindow through the global searchWindow, which openSearchWindow creates or reuses
 * under a parent widget. The fixture looks controls up by id on the window's GSearchCanvas and
 * reads its field combo boxes. Its destructor deletes the window and clears searchWindowSettings,
 * so a remembered place cannot reach the next test. The tests cover the initial choices, how
 * switching between persons and events refills the field lists, and that Done closes the single
 * window, which then reopens where it was left.
 */
#include "windows/gsearchwindow.h"

#include "controls/gtabbednotebook.h"
#include "platform/gui/iwindowplacement.h"
#include "tests/windows/listwindowsfixture.h"
#include "windows/gsearchcanvas.h"
#include "windows/toolwindowsettings.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class SearchWindowTest : public ::testing::Test {
protected:
    ~SearchWindowTest() override
    {
        delete searchWindow;
        searchWindowSettings = {};
    }

    GSearchCanvas& open()
    {
        openSearchWindow(&main);
        EXPECT_NE(searchWindow, nullptr);
        return *searchWindow->canvas();
    }
    template <class Control>
    Control* control(unsigned long id)
    {
        // qobject_cast gives null when the control with this id is not a Control.
        return qobject_cast<Control*>(searchWindow->canvas()->control(id));
    }

    std::vector<std::string> items(unsigned long list)
    {
        std::vector<std::string> all;
        // The texts are copied in list order, so tests compare whole item lists, <None> first.
        QComboBox* box = searchWindow->canvas()->fieldList(list);
        for (int k = 0; k < box->count(); ++k)
            all.push_back(box->itemText(k).toStdString());
        return all;
    }

    QWidget main;
};

} // namespace

TEST_F(SearchWindowTest, OpensOnPersonsWithEveryListOnNone)
{
    GSearchCanvas& canvas = open();
    EXPECT_TRUE(searchWindow->isVisible());
    EXPECT_TRUE(control<QRadioButton>(GSearchCanvas::personsButton)->isChecked());
    EXPECT_EQ(canvas.notebook()->tabText(0).toStdString(), "Search for");
    EXPECT_EQ(canvas.notebook()->tabText(1).toStdString(), "Found Persons");
    for (unsigned long list : {GSearchCanvas::yesNoFields, GSearchCanvas::textFields, GSearchCanvas::numberFields,
                               GSearchCanvas::dateFields})
        EXPECT_EQ(canvas.fieldList(list)->currentText().toStdString(), "<None>") << list;
    EXPECT_EQ(items(GSearchCanvas::numberFields),
              (std::vector<std::string>{"<None>", "Marriages", "Children", "Events involved in"}));
    EXPECT_TRUE(control<QRadioButton>(GSearchCanvas::substringButton)->isChecked());
    EXPECT_FALSE(control<QRadioButton>(GSearchCanvas::regExpButton)->isEnabled());
    EXPECT_TRUE(control<QRadioButton>(GSearchCanvas::equalButton)->isChecked());
    // No search exists over the criteria: its buttons are offered disabled, never dead.
    for (unsigned long button : {GSearchCanvas::startButton, GSearchCanvas::stopButton, GSearchCanvas::clearButton})
        EXPECT_FALSE(control<QPushButton>(button)->isEnabled()) << button;
    // WA_QuitOnClose is off, so closing this window alone never ends the application.
    EXPECT_FALSE(searchWindow->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_EQ(searchWindow->parentWidget(), &main);         // goes with the main window
}

TEST_F(SearchWindowTest, PersonsAndEventsSwitchTheFieldListsAndTheResultTab)
{
    GSearchCanvas& canvas = open();
    // Picking a text field first shows that switching to events resets the list to <None> at index
    // 0.
    canvas.fieldList(GSearchCanvas::textFields)->setCurrentIndex(3);
    control<QRadioButton>(GSearchCanvas::eventsButton)->click();
    EXPECT_EQ(canvas.notebook()->tabText(1).toStdString(), "Found Events");
    EXPECT_EQ(items(GSearchCanvas::textFields), (std::vector<std::string>{"<None>", "Name", "Place", "Description"}));
    EXPECT_EQ(items(GSearchCanvas::dateFields), (std::vector<std::string>{"<None>", "Date from", "Date to"}));
    EXPECT_EQ(canvas.fieldList(GSearchCanvas::textFields)->currentIndex(), 0);
    EXPECT_FALSE(control<QRadioButton>(GSearchCanvas::personsButton)->isChecked());

    canvas.fieldList(GSearchCanvas::textFields)->setCurrentIndex(2);
    control<QRadioButton>(GSearchCanvas::eventsButton)->click();     // already chosen: lists kept
    EXPECT_EQ(canvas.fieldList(GSearchCanvas::textFields)->currentIndex(), 2);

    control<QRadioButton>(GSearchCanvas::personsButton)->click();
    EXPECT_EQ(canvas.notebook()->tabText(1).toStdString(), "Found Persons");
    // The persons list of text fields has ten entries, <None> included.
    EXPECT_EQ(items(GSearchCanvas::textFields).size(), 10u);
    EXPECT_EQ(canvas.fieldList(GSearchCanvas::textFields)->currentIndex(), 0);
}

TEST_F(SearchWindowTest, OneWindowAtATimeDoneClosesItAndItComesBackWhereItWas)
{
    // The main frame spans x from 100 to 900, so a window centred over it has centre x 500,
    // checked to within one pixel.
    IWindowPlacement::setFrameRectangle(&main, IRectangle(100, 100, 900, 700));
    open();
    GSearchWindow* first = searchWindow;
    openSearchWindow(&main);
    // A second open returns the same window instead of making another.
    EXPECT_EQ(searchWindow, first);
    const IRectangle centred = IWindowPlacement::frameRectangle(searchWindow);
    EXPECT_LE(std::abs(centred.center().x - 500), 1);

    IWindowPlacement::setFrameRectangle(searchWindow, IRectangle(IPoint{40, 60}, centred.size()));
    // The place is stored here, before Done, so the reopened window can use it.
    searchWindow->rememberGeometry();
    control<QPushButton>(GSearchCanvas::doneButton)->click();
    // Done schedules deletion; flushing DeferredDelete destroys the window and resets searchWindow
    // to null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(searchWindow, nullptr);

    open();
    // The point given to IRectangle above comes back as the reopened frame's bottomLeft, with the
    // size unchanged.
    EXPECT_EQ(IWindowPlacement::frameRectangle(searchWindow).bottomLeft(), (IPoint{40, 60}));
    EXPECT_EQ(IWindowPlacement::frameRectangle(searchWindow).size(), centred.size());
}
