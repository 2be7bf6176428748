/*
 * Checks DialogAnswer, which answers the first dialog of its kind that opens while it lives: a
 * dialog left open after its answer is closed as rejected and fails the test, and an answer never
 * used fails it too unless it may go unused.
 */
#include "tests/support/dialoganswer.h"

#include <QDialog>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// A dialog that will not close when accepted, as a file dialog that finds nothing chosen.
class RefusingDialog : public QDialog {
public:
    void accept() override { ++refusals; }
    int refusals = 0;
};

// Kept at file scope so the test can check them after the failure check has run its statement.
int shownResult = -1;
int refusals = 0;

void acceptARefusingDialog()
{
    RefusingDialog dialog;
    DialogAnswer<QDialog> answer([](QDialog& shown) { shown.accept(); });
    shownResult = dialog.exec();
    refusals = dialog.refusals;
}

void expectADialogThatNeverOpens()
{
    // The answer is dropped at once, with no dialog opened while it lived.
    DialogAnswer<QDialog> answer([](QDialog& shown) { shown.accept(); });
}

} // namespace

TEST(DialogAnswer, ADialogThatRefusesItsAnswerIsClosedAndTheTestFails)
{
    EXPECT_NONFATAL_FAILURE(acceptARefusingDialog(), "after its answer, which it refused; the test closed it");
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(shownResult, QDialog::Rejected);
}

TEST(DialogAnswer, ADialogThatNeverOpensFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(expectADialogThatNeverOpens(), "No QDialog opened to be answered");
    // With mayOpen an unused answer is no failure.
    DialogAnswer<QDialog> optional([](QDialog&) {}, DialogAnswer<QDialog>::Expect::mayOpen);
}

TEST(DialogAnswer, AnswersOnlyTheFirstDialogOfItsKind)
{
    int answers = 0;
    DialogAnswer<QDialog> answer([&](QDialog& shown) {
        ++answers;
        shown.done(7);
    });
    QDialog first;
    EXPECT_EQ(first.exec(), 7);
    {
        DialogAnswer<QDialog> second([](QDialog& shown) { shown.done(8); });
        QDialog again;
        EXPECT_EQ(again.exec(), 8);
    }
    // The inner answer took the second dialog, so the outer one answered only the first.
    EXPECT_EQ(answers, 1);
}
