/*
 * Checks GInputDialog and GTriStateBox through real key and mouse events. runModally shows the
 * dialog, hands the shown dialog to the lambda to act on, and returns its result code. The dialog
 * is placed centred on the point it is given, confirms with Return, cancels with Escape, keeps a
 * long prefilled text but cuts anything past textLimit, and causes no layout or repaint while at
 * rest. The box steps its state on each click with a fixed size and a label for each state.
 */
#include "controls/ginputdialog.h"
#include "controls/gtristatebox.h"
#include "controlstestsupport.h"
#include "tests/support/dialoganswer.h"
#include "tests/support/restingwindow.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

TEST(InputDialog, EnterConfirmsEscCancels)
{
    GInputDialog dialog(12345, nullptr, "Picture file", QPoint(400, 300));
    // Allows 2 pixels of rounding between the frame's centre and the requested point.
    EXPECT_LE((dialog.frameGeometry().center() - QPoint(400, 300)).manhattanLength(), 2);   // centred there
    dialog.setText("me.bmp");
    EXPECT_EQ(runModally<GInputDialog>(dialog, [](GInputDialog& shown) { QTest::keyClick(shown.entryField(), Qt::Key_Return); }),
              GInputDialog::okResult);
    EXPECT_EQ(dialog.text(), "me.bmp");

    // Escape cancels even after the entry has been edited.
    EXPECT_EQ(runModally<GInputDialog>(dialog, [](GInputDialog& shown) {
                  QTest::keyClicks(shown.entryField(), "x");
                  QTest::keyClick(shown.entryField(), Qt::Key_Escape);
              }),
              GInputDialog::cancelResult);
}

TEST(InputDialog, TakesLongPathsUpToItsLimit)
{
    GInputDialog dialog(1, nullptr, "Name", QPoint(100, 100));
    const QString longPath = "/home/user/" + QString(300, 'a') + "/picture.jpg";
    dialog.setText(longPath);
    EXPECT_EQ(dialog.text(), longPath);               // a prefilled long name is kept whole
    dialog.setText(QString(GInputDialog::textLimit + 10, 'b'));
    // The 323-character path was kept, so textLimit is at least 323; textLimit + 10 characters are
    // cut to textLimit.
    EXPECT_EQ(dialog.text().size(), GInputDialog::textLimit);
}

TEST(TriStateBox, ClicksCycleThroughTheStatesWithTheirLabels)
{
    useProgramResources();
    QWidget window;
    auto* box = new GTriStateBox(7, &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A new box starts in state 0 and not modified.
    EXPECT_EQ(box->state(), 0);
    EXPECT_FALSE(box->takeModified());
    const QSize size = box->sizeHint();

    std::vector<std::pair<int, QString>> seen;
    for (int click = 0; click < 3; ++click) {
        QTest::mouseClick(box, Qt::LeftButton);
        seen.emplace_back(box->state(), box->text());
        EXPECT_TRUE(box->takeModified());
        EXPECT_EQ(box->sizeHint(), size);             // a new label does not resize the box
    }
    // Three clicks go 0 to 1 to 2 and back to 0, each with its label and each marking the box
    // modified.
    EXPECT_EQ(seen, (std::vector<std::pair<int, QString>>{{1, "Yes"}, {2, "No"}, {0, "Not set"}}));
    EXPECT_EQ(box->focusPolicy(), Qt::TabFocus);     // a click does not take the focus

    // 7 is outside 0 to 2 and gives state 0, which still counts as a change.
    box->setState(7);
    EXPECT_EQ(box->state(), 0);
    EXPECT_TRUE(box->takeModified());
}

// A dialog left open does no work: no layout or repaint sets itself off again.
TEST(InputDialog, AtRestItAsksForNoLayoutOrRepaint)
{
    GInputDialog dialog(1, nullptr, "Picture file", QPoint(400, 300));
    // requestsAtRest counts layout and repaint requests once the dialog has settled.
    EXPECT_EQ(requestsAtRest(dialog), 0);
}
