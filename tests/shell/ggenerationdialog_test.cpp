#include "shell/ggenerationdialog.h"

#include "tests/support/dialoganswer.h"
#include "tests/support/programresources.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QWindow>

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
    GGenerationDialog dialog(nullptr, "Explanation", 4, -1, " ancestors  ");
    EXPECT_EQ(dialog.windowTitle(), "ancestors");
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

// Keys alone, with the dialog given the focus before it shows (as the main window does): whenever
// the limit is chosen, at the start or with an arrow key, the limit field has the focus, digits
// typed replace its number and Enter applies them.
TEST(GenerationDialog, TheKeyboardChoosesAndTypesTheLimit)
{
    useProgramResources();
    struct Case {
        const char* what;
        std::int16_t initialLimit;
        std::vector<Qt::Key> toTheLimit;
    };
    const Case cases[] = {{"a limit set already", 2, {}}, {"no limit, then Down", -1, {Qt::Key_Down}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GGenerationDialog dialog(nullptr, "Explanation", 5, c.initialLimit, "Ancestors");
        dialog.setFocus();
        const int answer = runModally<GGenerationDialog>(dialog, [&c](GGenerationDialog& shown) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
            for (const Qt::Key key : c.toTheLimit)
                QTest::keyClick(shown.windowHandle(), key);
            ASSERT_TRUE(QTest::qWaitFor([&] { return shown.focusWidget() == shown.limitField(); }, 30000));
            QTest::keyClick(shown.windowHandle(), Qt::Key_4);
            QTest::keyClick(shown.windowHandle(), Qt::Key_Return);
        });
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(dialog.result(), 4);
    }
}

// What the user sees: the group box framed and titled around the explanation, the choices close
// below it, and a limit field that takes three digits.
TEST(GenerationDialog, LaysOutTheFramedExplanationAboveTheChoices)
{
    useProgramResources();
    GGenerationDialog dialog(nullptr, loadText(2451), 2000, 2, loadText(2480));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage shot = dialog.grab().toImage();
    const QColor background = dialog.palette().color(QPalette::Window);

    auto* group = dialog.findChild<QGroupBox*>();
    auto* explanation = dialog.findChild<QPlainTextEdit*>();
    ASSERT_TRUE(group && explanation);
    EXPECT_EQ(group->title().toStdString(), loadText(2450));
    const QRect frame = group->geometry().translated(group->parentWidget()->mapTo(&dialog, QPoint()));
    const QRect text = explanation->geometry().translated(explanation->parentWidget()->mapTo(&dialog, QPoint()));
    EXPECT_TRUE(frame.contains(text));

    // The frame is drawn left and right of the explanation, and the title above it.
    const auto drawnBetween = [&](int fromX, int toX, int y) {
        for (int x = fromX; x < toX; ++x)
            if (shot.pixelColor(x, y) != background)
                return true;
        return false;
    };
    const int middle = text.center().y();
    EXPECT_TRUE(drawnBetween(frame.left(), text.left(), middle)) << "left edge of the frame";
    EXPECT_TRUE(drawnBetween(text.right() + 1, frame.right() + 1, middle)) << "right edge of the frame";
    int titleInk = 0;
    for (int y = frame.top(); y < text.top(); ++y)
        for (int x = frame.left() + 4; x < frame.left() + 40; ++x)
            titleInk += shot.pixelColor(x, y).lightness() < 100;
    EXPECT_GT(titleInk, 10) << "the title's letters";

    // The explanation holds its wrapped lines and no more; the choices follow the frame closely.
    const QFontMetrics metrics(explanation->font());
    EXPECT_LT(explanation->height(), 4 * metrics.lineSpacing());
    const int choicesTop = dialog.noLimitButton()->mapTo(&dialog, QPoint()).y();
    EXPECT_GT(choicesTop, frame.bottom());
    EXPECT_LT(choicesTop - frame.bottom(), 3 * 7) << "no blank area above the radio buttons";

    auto* entry = dialog.limitField()->findChild<QLineEdit*>();
    ASSERT_NE(entry, nullptr);
    entry->selectAll();
    QTest::keyClicks(entry, "1234");
    EXPECT_EQ(entry->text(), "123");
}
