#include "windows/goptionsnotebook.h"

#include "tests/controls/dateformatscope.h"
#include "tests/windows/listwindowsfixture.h"
#include "windows/eventssettings.h"
#include "windows/gevents.h"
#include "windows/gpersonlistwindow.h"
#include "windows/listsettings.h"

#include <QPointer>
#include <QRadioButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// What the window shows on the screen now: its backing store, not a fresh rendering.
QImage shownOnScreen(QWidget* window)
{
    return window->screen()->grabWindow(window->winId()).toImage();
}

} // namespace

// The settings window says its changes take effect at once: a new date format must reach the
// lists that are open, not only the tree and the person edit window.
TEST(DateFormatChange, EveryOpenListShowsItsDatesInTheNewFormatAtOnce)
{
    DateFormatScope format('D', '.');
    auto database = makeDatabase({TestPerson("Miller", "Anna", GDate(1, 3, 1996))});
    database->addEvent("Wedding", GDate(2, 4, 1990), GDate(), "", "");
    listSettings = GListSettings{};
    listSettings.rectangle = IRectangle(0, 0, 790, 200);   // wide enough for the birth date column
    eventsSettings = GEventsSettings{};
    QWidget mainWindow;
    mainWindow.setGeometry(40, 50, 700, 500);
    mainWindow.show();
    QPointer<QWidget> lists[] = {new GPersonListWindow(&mainWindow, *database), new GEvents(&mainWindow, *database)};
    GOptionsNotebook notebook(1, nullptr, nullptr, *database);
    notebook.setCurrentIndex(3);
    notebook.show();
    for (QWidget* window : {&mainWindow, lists[0].data(), lists[1].data(), static_cast<QWidget*>(&notebook)})
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    processEvents();
    const QImage before[] = {shownOnScreen(lists[0]), shownOnScreen(lists[1])};

    for (unsigned long button : {63ul, 67ul}) {   // year first, then 'x' between the fields
        auto* radio = qobject_cast<QRadioButton*>(notebook.control(button));
        ASSERT_NE(radio, nullptr);
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
        processEvents();
        ASSERT_TRUE(radio->isChecked()) << button;
        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(lists[k]->metaObject()->className());
            const QImage shown = shownOnScreen(lists[k]);
            EXPECT_NE(shown, before[k]) << "still the old format";
            EXPECT_EQ(shown, lists[k]->grab().toImage()) << "not what the window draws now";
        }
    }
    delete lists[0].data();
    delete lists[1].data();
    listSettings = GListSettings{};
    eventsSettings = GEventsSettings{};
}
