#include "shell/messagewrapping.h"

#include "shell/gqtmessenger.h"
#include "tests/support/dialoganswer.h"

#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

// One unit per character: a line holds 20.
std::string wrapped(std::string_view text)
{
    return wrappedMessage(text, [](std::string_view line) { return int(line.size()); }, 20);
}

} // namespace

TEST(MessageWrapping, BreaksAFileNameOnlyWhereALineMustAndThenAfterASlash)
{
    struct Case {
        const char* text;
        const char* lines;
    };
    const Case cases[] = {
        {"Short enough.", "Short enough."},
        {"It is damaged: /home/anna/notes.orf", "It is damaged:\n/home/anna/notes.orf"},   // whole on a line
        {"Damaged: /home/anna/Stammbaum/notes.orf", "Damaged:\n/home/anna/\nStammbaum/notes.orf"},
        {"/a/b/c/d/e/f/g/h/i/j/k/l", "/a/b/c/d/e/f/g/h/i/\nj/k/l"},
        {"x /a/averyveryverylongfolder/b.orf", "x\n/a/\naveryveryverylongfolder/\nb.orf"},   // a name wider than a line stays whole
        {"nofolderbutwiderthanaline.orf ok", "nofolderbutwiderthanaline.orf\nok"},
        {"The file\n/home/anna/notes.orf\nNo such file", "The file\n/home/anna/notes.orf\nNo such file"},
        {"one two three four five six", "one two three four\nfive six"},
        {"", ""},
        {"a\n\nb", "a\n\nb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wrapped(c.text), c.lines);
    }
}

// The damaged-file message in a box: the file name stands whole on a line of its own, and the box
// shows the lines as they are given, without wrapping them again elsewhere.
TEST(MessageWrapping, TheBoxShowsAFileNameThatFitsALineWhole)
{
    const std::string path = "/home/anna/Stammbaum/notes.orf";
    QString shown;
    bool boxWrapped = true;
    {
        DialogAnswer<QMessageBox> look([&](QMessageBox& box) {
            shown = box.text();
            boxWrapped = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->wordWrap();
            box.accept();
        });
        GQtMessenger().show(nullptr, GMessenger::Severity::error,
                            "This is not an Orvan Kin data file, or it is damaged: " + path + "\nbad chunk");
    }
    EXPECT_TRUE(shown.split(u'\n').contains(QString::fromStdString(path))) << shown.toStdString();
    EXPECT_FALSE(boxWrapped) << shown.toStdString();
}
