/*
 * Opens each side window in turn beside a plain main window, presses F1 in it, and records the
 * help section that the handler installed on HelpRequests receives. Each window must ask for
 * exactly its own section, once. The list, events and edit settings are reset before and after, so
 * the windows open from defaults and later tests are unaffected.
 */
#include "platform/gui/helprequests.h"
#include "windows/editsettings.h"
#include "windows/eventssettings.h"
#include "windows/gevents.h"
#include "windows/gpersoneditwindow.h"
#include "windows/gpersonlistwindow.h"
#include "windows/listsettings.h"
#include "tests/windows/listwindowsfixture.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Every frame window beside the main window has help of its own on F1.
TEST(FrameHelp, FOneInEachSideWindowShowsItsOwnSectionOfTheHelp)
{
    auto database = makeDatabase({{"Miller", "Anna"}});
    QWidget mainWindow;
    mainWindow.setGeometry(40, 50, 700, 500);
    mainWindow.show();
    std::vector<QString> shown;
    HelpRequests::setHandler([&shown](const QString& section) { shown.push_back(section); });
    listSettings = GListSettings{};
    eventsSettings = GEventsSettings{};
    editSettings = GEditSettings{};

    const std::vector<std::pair<std::function<QWidget*()>, QString>> windows = {
        {[&] { return new GPersonListWindow(&mainWindow, *database); }, "list"},
        {[&] { return new GEvents(&mainWindow, *database); }, "events"},
        {[&] { return new GPersonEditWindow(&mainWindow, *database); }, "persons"},
    };
    for (const auto& [open, section] : windows) {
        SCOPED_TRACE(section.toStdString());
        shown.clear();
        QPointer<QWidget> window = open();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.data()));
        // The key goes to the widget that has focus, as a user's F1 would, or to the window when
        // none has it.
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window.data(), Qt::Key_F1);
        EXPECT_EQ(shown, std::vector<QString>{section});
        window->close();
        // Runs any pending deferred deletion first; if that already destroyed the window, the
        // QPointer is null and the delete does nothing.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete window.data();
    }
    HelpRequests::setHandler({});
    listSettings = GListSettings{};
    eventsSettings = GEventsSettings{};
    editSettings = GEditSettings{};
}
