#include "platform/gui/keyboardafterdialog.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Where the keyboard goes once the modal dialog of `owner` has closed and the window manager gave it
// to another window of the program's, open before (`other`), when `meanwhile` ran before the
// program heard of it. Also for a tool window opened from `owner`, which closes as a dialog does.
struct Case {
    const char* what;
    std::function<void(QWidget& other, std::unique_ptr<QWidget>& shownSince)> meanwhile;
    bool backInOwner;
};

bool active(const QWidget& window)
{
    return QTest::qWaitFor([&window] { return window.isActiveWindow(); });
}

} // namespace

TEST(KeyboardAfterDialog, GoesBackToTheDialogsParentUnlessTheProgramOrTheUserChoseAnother)
{
    static const bool installed = (KeyboardAfterDialog::install(), true);
    (void)installed;
    const Case cases[]{
        {"the window manager chose another window", [](QWidget&, std::unique_ptr<QWidget>&) {}, true},
        {"the program showed a window after the dialog",
         [](QWidget&, std::unique_ptr<QWidget>& shownSince) {
             shownSince = std::make_unique<QWidget>();
             shownSince->show();
         },
         false},
        {"the user pressed a key meanwhile",
         [](QWidget& other, std::unique_ptr<QWidget>&) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
             QApplication::sendEvent(&other, &press);
         },
         false},
        {"the keyboard went to another program's window first",
         [](QWidget&, std::unique_ptr<QWidget>&) { emit qApp->focusWindowChanged(nullptr); }, false},
    };
    for (const bool modal : {true, false})
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(modal ? "modal dialog, " : "tool window, ") + test.what);
            QWidget owner;
            owner.show();
            QWidget other(&owner, Qt::Window);
            other.show();
            std::unique_ptr<QWidget> dialog;
            if (modal) {
                dialog = std::make_unique<QDialog>(&owner);
                dialog->setWindowModality(Qt::ApplicationModal);
            } else {
                dialog = std::make_unique<QWidget>(&owner, Qt::Tool);
            }
            dialog->show();
            dialog->activateWindow();
            ASSERT_TRUE(active(*dialog));

            dialog->hide();
            other.activateWindow();   // as the window manager gives it, told to the program after `meanwhile`
            std::unique_ptr<QWidget> shownSince;
            test.meanwhile(other, shownSince);
            if (test.backInOwner) {
                EXPECT_TRUE(active(owner));
            } else {
                for (int round = 0; round < 5; ++round)   // a request for the owner would be handled by now
                    QCoreApplication::processEvents();
                EXPECT_FALSE(owner.isActiveWindow());
            }
        }
}
