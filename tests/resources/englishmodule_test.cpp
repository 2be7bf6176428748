/*
 * Loads the shipped English resource script once and checks it against what the program asks of
 * it. Every required text number must exist and must not be empty. Texts that are joined with
 * values must carry their blanks. Menu items must have the expected kind, check flag and unique
 * id, and well-formed, distinct mnemonics within each level. Every key of the accelerator table
 * must send a command found in the menu bar. The helpers flatten the nested menu items depth
 * first, so that lookups reach items in submenus.
 */
#include "platform/iresourcelibrary.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The English resource module as shipped: every number the program asks for must be there.

namespace {

const IResourceLibrary& english()
{
    // Kept in a function-local static, so the file is parsed only once per test process and all
    // tests share the result.
    static const auto library = IResourceLibrary::fromFile(sourceFolder() / "resources" / "ORVAN" / "ORVAN.rc");
    return *library;
}

// The range includes last; range(2200, 2210, 2) gives the six numbers 2200, 2202, …, 2210, and a
// first above last gives an empty list.
std::vector<unsigned long> range(unsigned long first, unsigned long last, unsigned long step = 1)
{
    std::vector<unsigned long> numbers;
    for (auto n = first; n <= last; n += step)
        numbers.push_back(n);
    return numbers;
}

std::vector<unsigned long> requiredTexts()
{
    std::vector<unsigned long> numbers;
    const auto add = [&numbers](const std::vector<unsigned long>& more) {
        numbers.insert(numbers.end(), more.begin(), more.end());
    };
    add(range(104, 115));
    add({2000, 2002, 2004, 2005, 2006});
    add(range(2080, 2085));
    add({2100, 2102, 2104, 2108, 2110, 2112, 2114, 2116, 2118, 2120, 2122, 2124, 2126, 2128});
    add(range(2200, 2210, 2));
    add(range(2214, 2248, 2));
    add({2300, 2302, 2304, 2306, 2308, 2352, 2354, 2380, 2382, 2392});
    add(range(2310, 2323));
    add(range(2400, 2426, 2));
    add(range(2450, 2454));
    add(range(2460, 2467));
    add(range(2480, 2487));
    add({2488, 2490, 2492});
    add(range(2494, 2499));
    add(range(2550, 2562));
    add({2571, 2572});
    add(range(2600, 2618));
    add(range(2650, 2657));
    add(range(2660, 2662));
    add(range(2670, 2677));
    add({2700, 2702, 2703, 2704, 2706, 2708, 2710});
    add(range(2712, 2752, 2));
    add({2754, 2756, 2757, 2758, 2759, 2760, 2761, 2762, 2763, 2764, 2765});
    add(range(2820, 2828));
    add({2830});
    add(range(2850, 2857));
    return numbers;
}

// Visits depth first and in order: each item comes before its own children, then its next sibling.
void forEachItem(const std::vector<IMenuItem>& items, const std::function<void(const IMenuItem&)>& visit)
{
    for (const auto& item : items) {
        visit(item);
        forEachItem(item.items, visit);
    }
}

// The traversal cannot stop early, so the !found test keeps the first match. Separators are
// skipped so that their id never matches a command number.
const IMenuItem* findItem(const std::vector<IMenuItem>& items, unsigned long id)
{
    const IMenuItem* found = nullptr;
    forEachItem(items, [&](const IMenuItem& item) {
        if (!found && item.kind != IMenuItem::Kind::separator && item.id == id)
            found = &item;
    });
    return found;
}

struct MenuCase {
    unsigned long menu;
    std::vector<unsigned long> commands;   // items that must be command items
    std::vector<unsigned long> submenus;   // items that must be drop-downs
    // Compared for every listed command, so a command missing from this set must not be checkable.
    std::set<unsigned long> checkable;     // the items the program marks with a check
};

const std::vector<MenuCase>& menuCases()
{
    static const std::vector<MenuCase> cases = {
        {1000,
         {1020, 1022, 1024, 1026, 1030, 1028, 1054, 1055, 1044, 1042, 1043, 1061, 1062, 1058, 1059, 1060, 107, 1450,
          1451, 1452, 1453, 108, 1420},
         {1002, 1004, 1005, 1006, 1007},
         {1054, 1055, 1044, 1058, 1059, 1060}},
        {1040, {1054, 1055, 1044, 1042, 1043, 1061, 1062, 1058, 1059, 1060}, {}, {1054, 1055, 1044, 1058, 1059, 1060}},
        {1070, {1074, 1076, 1179, 1180, 1390, 1392, 1394}, {1078, 1129, 1181, 1391}, {1074}},
        {1400, {1401}, {}, {}},
        {1402, {1403, 1404}, {}, {}},
        {1405, {1406, 1407, 1408, 1409, 1410}, {}, {}},
        {1411, {1412, 1413, 1414}, {}, {}},
        {1460, {1461, 1462, 1463, 1464, 1465, 1466}, {}, {}},
        {1480, {1481, 1482, 1483, 1484, 1485}, {}, {1481, 1482, 1483, 1484, 1485}},
    };
    return cases;
}

// The mnemonic letter of a menu text, 0 when it has none; nothing when the '~' marks are malformed.
std::optional<char> mnemonic(const std::string& text)
{
    // Examples: "~Open" gives 'O', "~file" gives 'F', "Save" gives 0, and "a~~b", "End~" and "~-x"
    // give nothing.
    const auto first = text.find('~');
    if (first == std::string::npos)
        return char(0);
    if (text.find('~', first + 1) != std::string::npos || first + 1 == text.size() ||
        !std::isalnum(static_cast<unsigned char>(text[first + 1])))
        return std::nullopt;
    return char(std::toupper(static_cast<unsigned char>(text[first + 1])));
}

} // namespace

TEST(EnglishModule, HasWordsForEveryTextTheProgramUses)
{
    for (const auto number : requiredTexts()) {
        SCOPED_TRACE(number);
        // A missing number would make loadText throw, so the check stops at the first missing
        // number instead of running into it.
        ASSERT_TRUE(english().hasText(number));
        EXPECT_FALSE(english().loadText(number).empty());
    }
}

TEST(EnglishModule, TextsJoinedWithValuesCarryTheirBlanks)
{
    // Prefixes end with a blank, suffixes and separators begin with one, so that names and counts
    // never run into the words.
    for (const unsigned long prefix : {2218ul, 2222ul, 2230ul, 2240ul, 2242ul, 2244ul, 2246ul, 2248ul, 2300ul, 2302ul,
                                       2304ul, 2305ul, 2420ul, 2422ul, 2424ul, 2488ul, 2490ul, 2492ul, 2494ul, 2495ul, 2496ul,
                                       2499ul, 2609ul, 2610ul, 2214ul, 2226ul, 2317ul, 2319ul, 2321ul}) {
        SCOPED_TRACE(prefix);
        // The first test already requires these texts to be non-empty, so back() has a character
        // to read.
        EXPECT_EQ(english().loadText(prefix).back(), ' ');
    }
    for (const unsigned long suffix : {2220ul, 2232ul, 2234ul, 2480ul, 2481ul, 2482ul, 2483ul, 2484ul, 2485ul, 2486ul, 2487ul}) {
        SCOPED_TRACE(suffix);
        EXPECT_EQ(english().loadText(suffix).front(), ' ');
    }
    // The status line's parts are followed by the next number.
    for (const unsigned long separator : {2480ul, 2481ul, 2484ul, 2485ul, 2486ul, 2487ul}) {
        SCOPED_TRACE(separator);
        EXPECT_EQ(english().loadText(separator).back(), ' ');
    }
    EXPECT_NE(english().loadText(2830).find('$'), std::string::npos);
    EXPECT_NE(english().loadText(2318).find('$'), std::string::npos);  // the owner of what is in the way
    EXPECT_EQ(english().loadText(2571), "English");   // the language tag of script headers
    EXPECT_EQ(english().loadText(2612), "Stop");      // the output window's button, as the README names it
}

TEST(EnglishModule, UserFieldTypesHaveDistinctMnemonics)
{
    std::set<char> letters;
    // Types 2824 to 2827 use their first character as the mnemonic; it is upper-cased, so "a" and
    // "A" would count as the same letter.
    for (unsigned long type = 2824; type <= 2827; ++type) {
        const auto text = english().loadText(type);
        ASSERT_TRUE(std::isalnum(static_cast<unsigned char>(text.front()))) << type;
        EXPECT_TRUE(letters.insert(char(std::toupper(static_cast<unsigned char>(text.front())))).second) << type;
    }
}

TEST(EnglishModule, MenusHoldEveryItemTheProgramFillsOrMarks)
{
    for (const auto& menuCase : menuCases()) {
        SCOPED_TRACE(menuCase.menu);
        const auto& menu = english().loadMenu(menuCase.menu);
        for (const auto id : menuCase.commands) {
            SCOPED_TRACE(id);
            const auto* item = findItem(menu.items, id);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->kind, IMenuItem::Kind::command);
            EXPECT_FALSE(item->text.empty());
            // A command outside the checkable set must not be checkable, so a stray CHECKABLE
            // fails as well.
            EXPECT_EQ(item->checkable, menuCase.checkable.contains(id));
        }
        for (const auto id : menuCase.submenus) {
            SCOPED_TRACE(id);
            const auto* item = findItem(menu.items, id);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->kind, IMenuItem::Kind::submenu);
            EXPECT_FALSE(item->text.empty());
        }
    }
    // The drop-downs of the menu bar stand on the bar itself, in the usual order; the new-partner
    // item sits in the partner submenu, where the program makes it the default.
    const auto& bar = english().loadMenu(1000);
    std::vector<unsigned long> dropDowns;
    // Only the top level of the bar is read here, so the items must be the drop-downs themselves,
    // in this order.
    for (const auto& item : bar.items)
        dropDowns.push_back(item.id);
    EXPECT_EQ(dropDowns, (std::vector<unsigned long>{1002, 1004, 1005, 1006, 1007}));
    const auto* partner = findItem(english().loadMenu(1070).items, 1391);
    ASSERT_NE(partner, nullptr);
    // findItem searches the partner submenu's whole subtree, so item 1392 may also sit deeper than
    // the first level.
    EXPECT_NE(findItem(partner->items, 1392), nullptr);
    // Run-time items: the Scripts list and the partnership items must not meet fixed ones.
    forEachItem(bar.items, [](const IMenuItem& item) {
        // The bar is checked item by item, separators included, so no entry of any kind may take
        // an id from 1421 to 1440.
        EXPECT_FALSE(item.id >= 1421 && item.id <= 1440) << item.id;
    });
    forEachItem(english().loadMenu(1070).items, [](const IMenuItem& item) {
        // Only this range lets separators through; a separator with an id in the other ranges
        // below also fails.
        EXPECT_FALSE(item.kind != IMenuItem::Kind::separator && item.id >= 1079 && item.id <= 1128) << item.id;
        EXPECT_FALSE(item.id >= 1130 && item.id <= 1178) << item.id;
        EXPECT_FALSE(item.id >= 1183 && item.id <= 1331) << item.id;
        EXPECT_FALSE(item.id == 1393) << item.id;
    });
}

TEST(EnglishModule, MenuIdsAreUniqueAndMnemonicsWellFormed)
{
    for (const auto& menuCase : menuCases()) {
        SCOPED_TRACE(menuCase.menu);
        const auto& menu = english().loadMenu(menuCase.menu);
        // One set per menu, so the same id may appear in two different menus, as 1054 does in both
        // 1000 and 1040.
        std::set<unsigned long> ids;
        forEachItem(menu.items, [&ids](const IMenuItem& item) {
            if (item.kind != IMenuItem::Kind::separator) {
                EXPECT_TRUE(ids.insert(item.id).second) << "id " << item.id << " appears twice";
            }
        });
        // Within one menu level no two items share a mnemonic letter.
        std::function<void(const std::vector<IMenuItem>&)> checkLevel = [&](const std::vector<IMenuItem>& items) {
            std::map<char, std::string> letters;
            for (const auto& item : items) {
                if (item.kind == IMenuItem::Kind::separator)
                    continue;
                const auto letter = mnemonic(item.text);
                // ASSERT inside this lambda returns only from this call, so the rest of that level
                // is skipped while the other menus are still checked.
                ASSERT_TRUE(letter.has_value()) << item.text;
                EXPECT_NE(*letter, 0) << item.text << " has no mnemonic";
                if (*letter != 0) {
                    // emplace leaves the earlier entry in place, so the message names both
                    // clashing texts.
                    const auto [where, isNew] = letters.emplace(*letter, item.text);
                    EXPECT_TRUE(isNew) << item.text << " and " << where->second;
                }
                checkLevel(item.items);
            }
        };
        checkLevel(menu.items);
    }
}

TEST(EnglishModule, AcceleratorsSendMenuCommands)
{
    const auto& table = english().loadAccelerators(100);
    std::map<std::string, unsigned long> keys;
    for (const auto& key : table.keys)
        EXPECT_TRUE(keys.emplace(key.keys, key.command).second) << key.keys << " given twice";
    const std::map<std::string, unsigned long> expected = {
        {"Ctrl+N", 1020}, {"Ctrl+O", 1022}, {"Ctrl+S", 1024}, {"Ctrl+Shift+S", 1026}, {"Ctrl+P", 1030},
        {"Ctrl+Q", 1028}, {"Ctrl++", 1061},  {"Ctrl+-", 1062},
    };
    for (const auto& [keysText, command] : expected) {
        SCOPED_TRACE(keysText);
        ASSERT_TRUE(keys.contains(keysText));
        EXPECT_EQ(keys.at(keysText), command);
    }
    // Every key's command is an item of the menu bar, so the menu shows the key beside it.
    for (const auto& key : table.keys)
        EXPECT_NE(findItem(english().loadMenu(1000).items, key.command), nullptr) << key.keys;
}
