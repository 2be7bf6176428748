#include "shell/ggenerationdialog.h"

#include "tests/support/dialoganswer.h"
#include "tests/support/programresources.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

// Shows the dialog modally and presses one of its buttons once it is up.
int runAndPress(GGenerationDialog& dialog, const QString& buttonText)
{
    return runModally<GGenerationDialog>(dialog, [&](GGenerationDialog& shown) {
        for (QPushButton* button : shown.findChildren<QPushButton*>())
            if (button->text() == buttonText)
                button->click();
    });
}

} // namespace

TEST(GenerationDialog, NoLimitStartsAtTheMaximumWithTheFieldDisabled)
{
    useProgramResources();
    GGenerationDialog dialog(nullptr, "Explanation", 4, -1, " ancestor generations  ");
    EXPECT_EQ(dialog.windowTitle(), "ancestor generations");
    EXPECT_TRUE(dialog.noLimitButton()->isChecked());
    EXPECT_EQ(dialog.limitField()->value(), 4);
    EXPECT_FALSE(dialog.limitField()->isEnabled());
    EXPECT_EQ(runAndPress(dialog, QString::fromStdString(loadText(2850))), 1);
    EXPECT_EQ(dialog.result(), -1);
}

TEST(GenerationDialog, ALimitStartsSelectedAndOkAnswersTheShownValue)
{
    useProgramResources();
    GGenerationDialog dialog(nullptr, "Explanation", 5, 2, "Descendants");
    EXPECT_TRUE(dialog.limitButton()->isChecked());
    EXPECT_TRUE(dialog.limitField()->isEnabled());
    EXPECT_EQ(dialog.limitField()->value(), 2);
    dialog.limitField()->setValue(3);
    EXPECT_EQ(runAndPress(dialog, QString::fromStdString(loadText(2850))), 1);
    EXPECT_EQ(dialog.result(), 3);

    dialog.noLimitButton()->click();
    EXPECT_FALSE(dialog.limitField()->isEnabled());
    EXPECT_EQ(runAndPress(dialog, QString::fromStdString(loadText(2851))), 0);
    EXPECT_EQ(dialog.result(), 3);  // Cancel leaves it
}

TEST(GenerationDialog, MaximumZeroStillOffersTheLimitZero)
{
    useProgramResources();
    GGenerationDialog dialog(nullptr, "Explanation", 0, -1, "Ancestors");
    dialog.limitButton()->click();
    EXPECT_EQ(dialog.limitField()->maximum(), 0);
    EXPECT_EQ(runAndPress(dialog, QString::fromStdString(loadText(2850))), 1);
    EXPECT_EQ(dialog.result(), 0);
}
