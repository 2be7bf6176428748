/*
 * Writes a small resource script and checks how IResourceLibrary reads it. Escaped quotes are
 * unescaped, and an unknown text number throws IException. A separator takes a place among the
 * menu items, and the CHECKABLE flag is kept. Then several broken scripts are each written in
 * turn, and each must make fromFile throw.
 */
#include "platform/iexception.h"
#include "platform/iresourcelibrary.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

TEST(IResourceLibrary, ReadsTextsMenusAndKeysAndRefusesBrokenScripts)
{
    TemporaryFolder folder;
    writeWholeFile(folder / "T.rc", "# comment\nTEXT 7 \"a \\\"b\\\" \"\nMENU 1\n SUBMENU 2 \"~File\"\n"
                                    "  ITEM 3 \"~Open\"\n  SEPARATOR\n  ITEM 4 \"~Bar\" CHECKABLE\n END\nEND\nACCELTABLE 100\n KEY \"Ctrl+O\" 3\nEND\n");
    const auto library = IResourceLibrary::fromFile(folder / "T.rc");
    // The \" escapes become plain quotes, and the trailing blank inside the quotes is kept.
    EXPECT_EQ(library->loadText(7), "a \"b\" ");
    EXPECT_THROW(library->loadText(8), IException);
    const auto& menu = library->loadMenu(1);
    ASSERT_EQ(menu.items.size(), 1u);
    // The separator counts as an item, so "~Bar" is at index 2.
    ASSERT_EQ(menu.items[0].items.size(), 3u);
    EXPECT_EQ(menu.items[0].items[0].text, "~Open");
    EXPECT_FALSE(menu.items[0].items[0].checkable);
    EXPECT_TRUE(menu.items[0].items[2].checkable);
    EXPECT_EQ(library->loadAccelerators(100).keys.at(0).command, 3u);

    // In order: a non-numeric id, an unclosed quote, a missing END, a duplicate text number, an
    // unknown keyword, an unknown flag, and CHECKABLE on a submenu.
    for (const char* broken : {"TEXT x \"a\"\n", "TEXT 1 \"a\nTEXT 2 \"b\"\n", "MENU 1\nITEM 2 \"a\"\n",
                               "TEXT 1 \"a\"\nTEXT 1 \"b\"\n", "BOGUS\n",
                               "MENU 1\nITEM 2 \"a\" CHECKED\nEND\n", "MENU 1\nSUBMENU 2 \"a\" CHECKABLE\nEND\nEND\n"}) {
        SCOPED_TRACE(broken);
        writeWholeFile(folder / "B.rc", broken);
        EXPECT_THROW(IResourceLibrary::fromFile(folder / "B.rc"), IException);
    }
}
