#include "tests/support/dialoganswer.h"

#include <QApplication>
#include <clocale>
#include <gtest/gtest.h>

// GUI tests need one QApplication for the whole program; Qt's offscreen platform stands in for a
// display. The C locale stays in force for numbers, as in the program. A modal dialog that nothing
// answers fails the test that opened it instead of hanging the run.
int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    watchForForgottenDialogs();
    return RUN_ALL_TESTS();
}
