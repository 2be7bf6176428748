/*
 * Checks the entry fields through real keyboard, mouse, clipboard and focus events in a shown,
 * active window. FieldWindow stacks fields in a layout, and background reads the Base colour of
 * the palette group that matches the field's enabled state. GNumberField is covered through its
 * pure steppedText function and its step bar; GEditField through its typing limit, its cursor
 * after a long text and its focus colours; GMemoField through its limit on typing and pasting and
 * its Tab handling.
 */
#include "controls/geditfield.h"
#include "controls/gmemofield.h"
#include "controls/gnumberfield.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A shown, active window with fields in it, so that focus moves as it does for a user.
struct FieldWindow {
    QWidget window;
    // The layout and every added field get the window as parent, so the window deletes them all.
    QVBoxLayout* layout = new QVBoxLayout(&window);

    template <class Field>
    Field* add()
    {
        auto* field = new Field(&window);
        layout->addWidget(field);
        return field;
    }

    void show()
    {
        window.show();
        window.activateWindow();
        // An ASSERT inside a void helper only leaves this helper; the test goes on even if the
        // window never became active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

QColor background(const QWidget* field)
{
    // A disabled field draws from the Disabled group, so the colour checked is the one actually
    // painted.
    return field->palette().color(field->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                  QPalette::Base);
}

} // namespace

TEST(GNumberField, StepsTheLeadingNumberNeverBelowZeroNorPastTheLimit)
{
    struct Case {
        const char* text;
        int delta;
        const char* stepped;
    };
    // The leading number, sign included, is read and the delta added, then held between 0 and
    // INT_MAX: "-5" + 1 = -4 becomes 0, text without digits counts as 0, and twenty nines become
    // 2147483647.
    const Case cases[] = {
        {"7", 1, "8"}, {"7", -1, "6"}, {"0", -1, "0"}, {"", 1, "1"}, {"", -1, "0"},
        {"12abc", 1, "13"}, {"abc", 1, "1"}, {"-5", 1, "0"},
        {"2147483647", 1, "2147483647"}, {"99999999999999999999", 1, "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GNumberField::steppedText(c.text, c.delta), c.stepped);
    }
}

TEST(GNumberField, ArrowsStepAndOnlyDigitsCanBeTyped)
{
    FieldWindow window;
    auto* field = window.add<GNumberField>();
    window.show();
    field->setText("7");

    // SliderSingleStepSub raises the number (7 to 8) and SliderSingleStepAdd lowers it, while the
    // bar's own value stays at 2.
    field->stepBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(field->text(), "8");
    EXPECT_EQ(field->stepBar()->value(), 2) << "the box never moves";
    field->stepBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    field->stepBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(field->text(), "6");

    field->setFocus();
    field->end(false);
    // Of "a-4." only the digit is kept, so "6" becomes "64".
    QTest::keyClicks(field, "a-4.");
    EXPECT_EQ(field->text(), "64");
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), "6");

    QApplication::clipboard()->setText("1x2");
    // A pasted text with a non-digit is refused whole, not filtered.
    field->paste();
    EXPECT_EQ(field->text(), "6") << "a paste with letters is refused";
}

TEST(GEditField, LimitsTypingButKeepsALongerStoredText)
{
    FieldWindow window;
    auto* field = window.add<GEditField>();
    window.show();
    field->setFocus();

    // 300 typed characters stop at textLimit.
    QTest::keyClicks(field, QString(300, 'a'));
    EXPECT_EQ(field->text().size(), GEditField::textLimit);

    const QString stored(300, 'b');
    field->setText(stored);
    EXPECT_EQ(field->text(), stored) << "text from the database is never cut";
    field->end(false);
    QTest::keyClick(field, 'c');
    // Typing stays blocked while a stored text is already past the limit.
    EXPECT_EQ(field->text(), stored);
    QTest::keyClick(field, Qt::Key_Backspace);
    // Backspace still shortens the over-long text, from 300 to 299.
    EXPECT_EQ(field->text().size(), 299) << "shortening stays possible";
}

// A text longer than its field shows its start, as in any form: once set, and after the keyboard
// has left the field; a menu that opens over it keeps the user's place.
TEST(GEditField, ALongTextShowsItsStartWhenSetAndWhenTheKeyboardLeaves)
{
    FieldWindow window;
    auto* address = window.add<GEditField>();
    auto* next = window.add<GEditField>();
    window.window.resize(120, 80);
    window.show();
    const QString longText = QStringLiteral("Sankt Alban-Vorstadt 12, Hinterhaus, 4058 Basel, Schweiz");

    address->setText(longText);
    // setText puts the cursor at 0 whether or not the field has the keyboard.
    EXPECT_EQ(address->cursorPosition(), 0) << "set while the keyboard is elsewhere";
    address->setFocus(Qt::TabFocusReason);
    address->setText(longText + QStringLiteral(" (old)"));
    EXPECT_EQ(address->cursorPosition(), 0) << "set while the keyboard is in it";

    address->end(false);
    QFocusEvent menuOpens(QEvent::FocusOut, Qt::PopupFocusReason);
    // A focus-out for a popup leaves the cursor where the user put it, here at the end.
    QApplication::sendEvent(address, &menuOpens);
    EXPECT_EQ(address->cursorPosition(), address->text().size());

    address->setFocus(Qt::TabFocusReason);
    address->end(false);
    // A Tab focus-out brings the cursor back to 0.
    QTest::keyClick(address, Qt::Key_Tab);
    ASSERT_TRUE(next->hasFocus());
    EXPECT_EQ(address->cursorPosition(), 0) << "the keyboard went on to the next field";
}

TEST(GEditField, TurnsWhiteWithTheFocusAndStaysGreyWhenReadOnly)
{
    FieldWindow window;
    auto* first = window.add<GEditField>();
    auto* second = window.add<GEditField>();
    window.show();

    // Unfocused fields show controlGrey, and the field with the focus white.
    EXPECT_EQ(background(second), GFieldColouring::controlGrey);
    first->setFocus();
    EXPECT_EQ(background(first), QColor(Qt::white));
    second->setFocus();
    EXPECT_EQ(background(first), GFieldColouring::controlGrey);
    EXPECT_EQ(background(second), QColor(Qt::white));

    first->setReadOnly();
    // A read-only field takes no focus from a click, so it stays grey, with paleGrey for its
    // disabled text.
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_FALSE(first->hasFocus());
    EXPECT_EQ(background(first), GFieldColouring::controlGrey);
    EXPECT_EQ(first->palette().color(QPalette::Disabled, QPalette::Text), GFieldColouring::paleGrey);

    first->setWritable();
    EXPECT_EQ(first->palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
    // After setWritable the text is black and the minimum width hint is 0.
    EXPECT_EQ(first->minimumSizeHint().width(), 0);
}

TEST(GMemoField, LimitsTypingAndPastingAndTabMovesTheFocus)
{
    FieldWindow window;
    auto* memo = window.add<GMemoField>();
    auto* next = window.add<GEditField>();
    window.show();
    memo->setFocus();
    EXPECT_EQ(background(memo), QColor(Qt::white));

    // Two characters short of textLimit, so of "xyz" only "xy" fits.
    memo->setPlainText(QString(GMemoField::textLimit - 2, 'm'));
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "xyz");
    EXPECT_EQ(memo->toPlainText().size(), GMemoField::textLimit);
    EXPECT_TRUE(memo->toPlainText().endsWith("xy"));

    memo->setPlainText(QString(GMemoField::textLimit - 3, 'm'));
    memo->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText("12345");
    // Three characters short: "12345" is cut to "123" and pasted, not refused as in the number
    // field.
    memo->paste();
    EXPECT_TRUE(memo->toPlainText().endsWith("m123"));

    // Tab moves the focus on instead of adding a tab character, and the memo turns grey again.
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_FALSE(memo->toPlainText().contains('\t'));
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(background(memo), GFieldColouring::controlGrey);
    // The minimum height is five text lines plus 8 pixels.
    EXPECT_EQ(memo->minimumSizeHint().height(), 5 * memo->fontMetrics().height() + 8);
}
