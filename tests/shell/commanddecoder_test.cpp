/*
 * Checks how numeric command ids map to actions. decodeCommand turns an id into a DecodedCommand
 * holding an action and, for ids inside a numbered range, the item's index. Ids that fit nothing
 * decode to a default DecodedCommand. isRefusedWhileBusy is tested on decoded actions, and
 * replayedCommand turns a deferred task word back into the id that is posted again.
 */
#include "shell/commanddecoder.h"
#include "shell/commandids.h"

#include <gtest/gtest.h>

TEST(CommandDecoder, MapsSingleNumbersAndRangesWithTheirIndex)
{
    using enum CommandAction;
    // A range's index counts from 1 at the id after its base: 1183 gives addNewChild 1, so 1231
    // gives 49. The settings range starts at 1450 for index 1, while 107 on its own gives index 0.
    const struct {
        unsigned long id;
        DecodedCommand expected;
    } cases[] = {
        {104, {open}}, {1022, {open}}, {105, {save}}, {1024, {save}}, {1026, {saveAs}},
        {106, {print}}, {1030, {print}}, {1020, {newFile}}, {1028, {exit}}, {1031, {openDropped}},
        {1032, {openCurrent}}, {107, {settings, 0}}, {1450, {settings, 1}}, {1453, {settings, 4}},
        {108, {search}}, {109, {orientationFromButton}}, {1054, {horizontal}}, {1055, {vertical}},
        {110, {ancestorLimit}}, {1042, {ancestorLimit}}, {111, {descendantLimit}},
        {1043, {descendantLimit}}, {112, {siblings}}, {1044, {siblings}}, {115, {toolBarPosition}},
        {1060, {toolBarVisible}}, {1061, {zoomIn}}, {1062, {zoomOut}}, {1058, {personList}},
        {1059, {eventWindow}}, {1074, {personEditWindow}}, {1072, {reapplyOrientation}},
        {1076, {makeRoot}}, {1390, {addParents}}, {1392, {addNewPartner}},
        {1393, {addRememberedPartner}}, {1394, {remember}}, {1179, {cutFromParents}},
        {1180, {deletePerson}}, {1420, {runScriptDialog}},
        // The submenu item of a partnership and its default item both add a new child.
        {1183, {addNewChild, 1}}, {1231, {addNewChild, 49}}, {1233, {addNewChild, 1}},
        {1281, {addNewChild, 49}}, {1283, {addRememberedChild, 1}}, {1331, {addRememberedChild, 49}},
        {1079, {removePartnership, 1}}, {1128, {removePartnership, 50}},
        {1130, {removeChildren, 1}}, {1178, {removeChildren, 49}},
        {1421, {runScript, 1}}, {1440, {runScript, 20}},
        // The gaps between the ranges and numbers outside the table.
        {1182, {}}, {1232, {}}, {1282, {}}, {1332, {}}, {1078, {}}, {1129, {}}, {1441, {}},
        {1449, {}}, {1454, {}}, {1401, {}}, {1023, {}}, {113, {}}, {0, {}},
    };
    // SCOPED_TRACE names the failing id, since every case shares one EXPECT line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(decodeCommand(c.id), c.expected);
    }
}

TEST(CommandDecoder, EveryRangeStaysClearOfEveryOtherCommand)
{
    // A menu item made from a range must never carry a number that means something else.
    const command::CommandRange ranges[] = {command::partnershipChildrenItem, command::newChild,
                                            command::rememberedChild, command::removePartnership,
                                            command::removeChildren, command::scriptEntry};
    for (const auto& range : ranges) {
        // Every index from first to last must come back unchanged when its id is decoded.
        for (int i = range.first; i <= range.last; ++i) {
            SCOPED_TRACE(range.idFor(i));
            const DecodedCommand decoded = decodeCommand(range.idFor(i));
            EXPECT_EQ(decoded.index, i);
        }
        // Indexes start at 1, so 0 and one past last lie outside every range.
        EXPECT_FALSE(range.holdsIndex(range.last + 1));
        EXPECT_FALSE(range.holdsIndex(0));
    }
}

TEST(CommandDecoder, BusyRefusesJobsAndEditsButNotCloseOrSearch)
{
    EXPECT_FALSE(isRefusedWhileBusy(CommandAction::exit));
    EXPECT_FALSE(isRefusedWhileBusy(CommandAction::search));
    EXPECT_FALSE(isRefusedWhileBusy(CommandAction::toolBarPosition));
    // These ids cover file jobs, scripts, edits, zoom, settings and the person list. Each one is
    // decoded first, because the busy check takes an action, not an id.
    for (const unsigned long id : {104ul, 1022ul, 1024ul, 1026ul, 1030ul, 1020ul, 1031ul, 1420ul, 1421ul,
                                   1180ul, 1079ul, 1233ul, 1392ul, 1061ul, 107ul, 109ul, 1058ul}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(isRefusedWhileBusy(decodeCommand(id).action));
    }
}

TEST(CommandDecoder, DeferredValuesReplayTheirCommands)
{
    EXPECT_EQ(replayedCommand("NEW"), 1020u);
    EXPECT_EQ(replayedCommand("LOAD"), 1022u);
    EXPECT_EQ(replayedCommand("DROP"), 1031u);
    EXPECT_EQ(replayedCommand("REXX"), 1420u);
    // Words match exactly: CLOSE, the empty word and lowercase load all give 0.
    EXPECT_EQ(replayedCommand("CLOSE"), 0u);
    EXPECT_EQ(replayedCommand(""), 0u);
    EXPECT_EQ(replayedCommand("load"), 0u);
}
