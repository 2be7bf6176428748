#include "shell/ghelpwindow.h"

#include "platform/gui/helprequests.h"
#include "tests/support/testsupport.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

TEST(HelpWindow, ShowsTheSectionAskedForAndEscapeClosesIt)
{
    TemporaryFolder folder;
    std::string html = "<html><body><h1 id=\"start\">Start</h1>";
    for (int line = 0; line < 200; ++line)
        html += "<p>line " + std::to_string(line) + "</p>";
    html += "<h2 id=\"events\"><a name=\"events\">Events</a></h2><p>the event window</p></body></html>";
    writeWholeFile(folder / "ORVAN.HLP", html);
    GHelpWindow help("Help", nullptr, folder / "ORVAN.HLP");
    HelpRequests::setHandler([&help](const QString& section) { help.showSection(section); });

    HelpRequests::showSection("events");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    EXPECT_GT(help.verticalScrollBar()->value(), 0) << "scrolled to the section";
    help.showContents();
    EXPECT_EQ(help.verticalScrollBar()->value(), 0);

    QTest::keyClick(&help, Qt::Key_Escape);
    EXPECT_FALSE(help.isVisible());
    HelpRequests::setHandler({});
    HelpRequests::showSection("events");   // no handler: nothing happens
    EXPECT_FALSE(help.isVisible());
}

// The main window without a file is titled "Orvan Kin"; the help beside it in the task bar must be
// told apart, so it takes the title of the help library's page.
TEST(HelpWindow, IsTitledByTheHelpLibrarysPage)
{
    GHelpWindow help("Orvan Kin", nullptr, sourceFolder() / "resources" / "help" / "ORVAN.HLP");
    EXPECT_EQ(help.windowTitle(), "Orvan Kin Help");

    TemporaryFolder folder;
    writeWholeFile(folder / "untitled.html", "<html><body><p>no title</p></body></html>");
    GHelpWindow untitled("Orvan Kin", nullptr, folder / "untitled.html");
    EXPECT_EQ(untitled.windowTitle(), "Orvan Kin");
}
