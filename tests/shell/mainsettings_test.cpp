/*
 * Exercises loading and saving the main settings kept under the "MAIN" section of a profile. The
 * tests cover how DATE is validated, the range checks on switches and coordinates, the loader
 * stopping at a missing key, the order the saver writes keys, and the starting date format taken
 * from the locale. Each test starts with ',' and 'Y' as the date format, so a change or a kept
 * value is visible. Afterwards everything goes back to '.' and 'D'.
 */
#include "shell/mainsettings.h"

#include "database/gdate.h"
#include "platform/iprofile.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

namespace {

struct MainSettingsTest : ::testing::Test {
    MainSettingsTest()
    {
        resetMainSettings();
        dateSeparator = ',';
        dateOrder = 'Y';
    }
    ~MainSettingsTest() override
    {
        resetMainSettings();
        dateSeparator = '.';
        dateOrder = 'D';
    }

    // The profile is opened lazily under a numbered name. Because the counter is static, each
    // reopening after open.reset() gets a file of its own with no keys in it.
    IProfile& profile()
    {
        static int count = 0;
        if (!open)
            open = std::make_unique<IProfile>((folder / ("ORVAN" + std::to_string(++count) + ".INI")).string());
        return *open;
    }

    // Writes every MAIN key except DATE with values in range. MINX 50, MINY 100, MAXX 900 and MAXY
    // 700 make the rectangle (50, 100, 900, 700).
    void writeAll()
    {
        IProfile& p = profile();
        p.setDefaultApplicationName("MAIN");
        for (const auto& [key, value] : {std::pair{"MAXY", 700}, {"MAXX", 900}, {"MINY", 100}, {"MINX", 50},
                                         {"MAXED", 1}, {"EDIT", 1}, {"LIST", 1}, {"EVNT", 1}, {"BBARTOP", 0},
                                         {"BBARVIS", 0}, {"DOBACKUP", 0}, {"IMPPRES", 1}, {"BLB", 0}})
            p.addOrReplaceElementWithKey(key, value);
    }

    TemporaryFolder folder;
    std::unique_ptr<IProfile> open;
};

} // namespace

TEST_F(MainSettingsTest, DateKeyIsValidatedPartByPart)
{
    // A two-character DATE gives the separator first and the order second. A rejected character
    // falls back on its own: ':' becomes '.', and 'Q' becomes 'D'. Any other length leaves both
    // values as they were.
    const struct {
        const char* stored;
        char separator;
        char order;
    } cases[] = {
        {"/M", '/', 'M'}, {"xY", 'x', 'Y'}, {":D", '.', 'D'}, {"-Q", '-', 'D'},
        {"/", ',', 'Y'}, {"/MD", ',', 'Y'},  // wrong lengths change nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        dateSeparator = ',';
        dateOrder = 'Y';
        // Every case gets a fresh file, so a DATE value from an earlier case cannot be read.
        open.reset();
        writeAll();
        profile().addOrReplaceElementWithKey("DATE", c.stored, "MAIN");
        loadMainSettings(profile());
        EXPECT_EQ(dateSeparator, c.separator);
        EXPECT_EQ(dateOrder, c.order);
    }
}

TEST_F(MainSettingsTest, WithoutDateEveryOtherKeyIsTaken)
{
    writeAll();
    loadMainSettings(profile());
    EXPECT_EQ(dateSeparator, ',');
    EXPECT_EQ(mainWindowRect, IRectangle(50, 100, 900, 700));
    EXPECT_EQ(mainWindowMaximized, 1);
    EXPECT_EQ(reopenEditWindow + personListWasOpen + eventWindowWasOpen, 3);
    EXPECT_EQ(toolBarOnTop, 0);
    EXPECT_EQ(toolBarVisible, 0);
    EXPECT_EQ(backupOnSave, 0);
    EXPECT_EQ(impPresOption, 1);
    EXPECT_EQ(flatToolButtons, 0);
}

TEST_F(MainSettingsTest, SwitchesAndCoordinatesOutOfRangeKeepTheirDefaults)
{
    writeAll();
    IProfile& p = profile();
    // MINX of 2^40 falls outside the coordinate range and reads as 0. DOBACKUP 7, BBARVIS -1 and
    // BLB 2 fall outside 0..1 and keep their default of 1.
    for (const auto& [key, value] : {std::pair{"MINX", 1L << 40}, {"DOBACKUP", 7L}, {"BBARVIS", -1L}, {"BLB", 2L}})
        p.addOrReplaceElementWithKey(key, long(value));
    loadMainSettings(p);
    EXPECT_EQ(mainWindowRect.minX, 0);
    EXPECT_EQ(backupOnSave, 1);
    EXPECT_EQ(toolBarVisible, 1);
    EXPECT_EQ(flatToolButtons, 1);
    EXPECT_EQ(impPresOption, 1) << "values in range are taken";
}

TEST_F(MainSettingsTest, TheLoaderStopsAtTheFirstMissingKey)
{
    writeAll();
    profile().deleteElementWithKey("MINX", "MAIN");
    // Without MINX the loader throws before it builds the rectangle, and before it reads MAXED.
    EXPECT_ANY_THROW(loadMainSettings(profile()));
    EXPECT_EQ(mainWindowRect, IRectangle());  // three corners are not a rectangle
    EXPECT_EQ(mainWindowMaximized, 0);

    // Reset and reopen, so the second gap is measured against defaults and a file written from
    // scratch.
    resetMainSettings();
    open.reset();
    writeAll();
    profile().deleteElementWithKey("BBARVIS", "MAIN");
    EXPECT_ANY_THROW(loadMainSettings(profile()));
    EXPECT_EQ(toolBarOnTop, 0);       // read before the gap
    EXPECT_EQ(toolBarVisible, 1);     // defaults from the gap on
    EXPECT_EQ(backupOnSave, 1);
    EXPECT_EQ(flatToolButtons, 1);
}

TEST_F(MainSettingsTest, SaverWritesEveryKeyInOrderAndTheLoaderReadsThemBack)
{
    mainWindowRect = IRectangle(1, 2, 3, 4);
    toolBarOnTop = 0;
    flatToolButtons = 0;
    dateSeparator = '/';
    dateOrder = 'M';
    saveMainSettings(profile());
    // The saver writes DATE first, then the keys in the order the loader reads them.
    EXPECT_EQ(profile().keys("MAIN"),
              (std::vector<std::string>{"DATE", "MINX", "MINY", "MAXX", "MAXY", "MAXED", "EDIT", "LIST", "EVNT",
                                        "BBARTOP", "BBARVIS", "DOBACKUP", "IMPPRES", "BLB"}));
    resetMainSettings();
    dateSeparator = '.';
    dateOrder = 'D';
    loadMainSettings(profile());
    EXPECT_EQ(mainWindowRect, IRectangle(1, 2, 3, 4));
    EXPECT_EQ(toolBarOnTop, 0);
    EXPECT_EQ(flatToolButtons, 0);
    EXPECT_EQ(dateSeparator, '/');
    EXPECT_EQ(dateOrder, 'M');
}

TEST_F(MainSettingsTest, TheLocaleGivesTheStartingDateFormat)
{
    // LC_ALL is set only for the initDateFormat call and removed at once, so later tests keep the
    // environment they had.
    setenv("LC_ALL", "C", 1);
    initDateFormat();
    unsetenv("LC_ALL");
    EXPECT_EQ(dateOrder, 'M');  // "%m/%d/%y"
    EXPECT_EQ(dateSeparator, '/');
}
