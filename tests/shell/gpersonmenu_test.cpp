/*
 * Tests fillPersonMenu on a GMankind: which items are enabled for the database's state, the
 * default item stored in each submenu's "orvanDefaultItem" property, labels cut to 29 characters,
 * command ids that stay in range however many partnerships there are, and how clicks on a submenu
 * entry are handled. CommandRecorder stands where the main window would, owning the menu and
 * recording every command id it posts. Each menu is created with the recorder as its Qt parent, so
 * it is freed with the fixture.
 */
#include "shell/gpersonmenu.h"

#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/gui/icommandevent.h"
#include "platform/gui/icommandhandler.h"
#include "platform/gui/imenuitems.h"
#include "platform/gui/ipopupmenu.h"
#include "shell/commanddecoder.h"
#include "shell/commandids.h"
#include "tests/support/programresources.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// The main window's place: records the commands the menu posts.
class CommandRecorder : public QWidget, public ICommandHandler {
public:
    // Returns true so the command counts as handled.
    bool command(const ICommandEvent& event) override
    {
        received.push_back(event.commandId());
        return true;
    }
    std::vector<unsigned long> received;
};

struct PersonMenuTest : ::testing::Test {
    PersonMenuTest() { useProgramResources(); }

    // The menu as the tree would show it now.
    IPopupMenu* filledMenu(bool editWindowOpen = false)
    {
        // Parented to owner, so Qt deletes the menu together with the fixture and no test deletes
        // it.
        auto* menu = new IPopupMenu(command::personMenu, &owner);
        fillPersonMenu(*menu, database, editWindowOpen, &owner);
        return menu;
    }

    static bool enabled(QMenu* menu, unsigned long id)
    {
        QAction* action = findMenuItem(menu, id);
        // A missing item fails the test and counts as disabled.
        EXPECT_TRUE(action) << id;
        return action && action->isEnabled();
    }

    // Walks submenus recursively into a multiset so that duplicate ids show up in the counts;
    // actions without an id, with id 0, are skipped.
    static void collectIds(const QWidget* menu, std::multiset<unsigned long>& ids)
    {
        for (QAction* action : menu->actions()) {
            if (const unsigned long id = menuItemId(action))
                ids.insert(id);
            if (action->menu())
                collectIds(action->menu(), ids);
        }
    }

    GMankind database;
    CommandRecorder owner;
};

} // namespace

TEST_F(PersonMenuTest, TheLonelyRootOffersOnlyWhatTheDatabaseAccepts)
{
    IPopupMenu* menu = filledMenu(true);
    // With the edit window open, its item is checked.
    EXPECT_TRUE(findMenuItem(menu, command::personEditWindow)->isChecked());
    EXPECT_FALSE(enabled(menu, command::childrenMenu));
    EXPECT_FALSE(enabled(menu, command::removePartnershipMenu));
    EXPECT_FALSE(enabled(menu, command::removeChildrenMenu));
    EXPECT_FALSE(enabled(menu, command::cutFromParents));
    EXPECT_FALSE(enabled(menu, command::deletePerson));
    EXPECT_FALSE(enabled(menu, command::makeRoot));
    EXPECT_TRUE(enabled(menu, command::addParents));
    EXPECT_TRUE(enabled(menu, command::remember));
    EXPECT_FALSE(enabled(menu, command::addRememberedPartner));
    // Even disabled, the item carries the text of resource 2210.
    EXPECT_EQ(findMenuItem(menu, command::addRememberedPartner)->text().toStdString(), loadText(2210));
}

TEST_F(PersonMenuTest, OnePartnershipGivesDefaultItemsAndTheRememberedPersonIsOfferedWhereAllowed)
{
    // Remembered before anything is added, so the remembered person is the current one.
    database.rememberCurrent();
    ASSERT_TRUE(database.addPartner());
    ASSERT_TRUE(database.addChild(1));
    IPopupMenu* menu = filledMenu();
    QMenu* children = findSubmenu(menu, command::childrenMenu);
    ASSERT_TRUE(children);
    // The children submenu's default is submenu 1183, whose own default is item 1233; the click
    // test follows this chain.
    EXPECT_EQ(children->property("orvanDefaultItem").toULongLong(), 1183u);
    QMenu* family = findSubmenu(children, 1183);
    ASSERT_TRUE(family);
    EXPECT_EQ(family->property("orvanDefaultItem").toULongLong(), 1233u);
    EXPECT_EQ(findMenuItem(family, 1233)->text().toStdString(), loadText(2852));
    EXPECT_TRUE(enabled(family, 1283));
    // The remembered person is the current one: no partner, no remembering again.
    EXPECT_FALSE(enabled(menu, command::addRememberedPartner));
    EXPECT_FALSE(enabled(menu, command::remember));
    EXPECT_EQ(findSubmenu(menu, command::removeChildrenMenu)->property("orvanDefaultItem").toULongLong(), 1130u);
    EXPECT_EQ(findSubmenu(menu, command::removePartnershipMenu)->property("orvanDefaultItem").toULongLong(), 1079u);
}

TEST_F(PersonMenuTest, LabelsAreCutTo29Characters)
{
    ASSERT_TRUE(database.addPartner());
    GPerson* partner = database.getCurrentPerson()->getPartnership(1)->getOtherPartner(database.getCurrentPerson());
    partner->setFirstName("Åsa-Lill");
    partner->setName("Östergren-Wahlström-Lindqvist");
    IPopupMenu* menu = filledMenu();
    const QString label = findMenuItem(menu, 1079)->text();
    // The label is cut to exactly 29 characters, and its start is kept.
    EXPECT_EQ(label.size(), 29);
    EXPECT_TRUE(label.startsWith(QStringLiteral("Åsa-Lill Östergren")));
}

TEST_F(PersonMenuTest, NoItemLeavesItsRangeWhateverThePartnershipCount)
{
    // 60 partnerships, each with one child, to exceed the menu's range.
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(database.addPartner());
    for (int i = 1; i <= 60; ++i)
        ASSERT_TRUE(database.addChild(i));
    IPopupMenu* menu = filledMenu();
    std::multiset<unsigned long> ids;
    collectIds(menu, ids);
    // Each of these ids must appear exactly once in the whole menu tree.
    for (const unsigned long single : {1074ul, 1076ul, 1179ul, 1180ul, 1390ul, 1392ul, 1393ul, 1394ul})
        EXPECT_EQ(ids.count(single), 1u) << single;
    for (const unsigned long id : ids) {
        const DecodedCommand decoded = decodeCommand(id);
        // An index of 0 means the id carries no index; any other index must not exceed 50.
        if (decoded.index) {
            EXPECT_LE(decoded.index, 50) << id;
        }
    }
    // 49 entries besides the 3 separators, however many partnerships there are.
    EXPECT_EQ(findSubmenu(menu, command::childrenMenu)->actions().size() - 3, 49);  // 3 separators
    // With 50 or more partnerships, the partner submenu is disabled.
    EXPECT_FALSE(enabled(menu, command::partnerMenu));  // 50 partnerships and more
}

TEST_F(PersonMenuTest, ClickingASubmenuEntryChoosesItsDefaultItem)
{
    ASSERT_TRUE(database.addPartner());
    IPopupMenu* menu = filledMenu();
    menu->showAt(QPoint(10, 10));
    const QPoint children = menu->actionGeometry(findSubmenu(menu, command::childrenMenu)->menuAction()).center();
    // The release of the press that opened the menu, however late it comes, chooses nothing.
    QTest::mouseRelease(menu, Qt::RightButton, {}, children);
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.received.empty());
    // A click on the entry does, at once.
    QTest::mouseClick(menu, Qt::LeftButton, {}, children);
    QCoreApplication::processEvents();
    EXPECT_EQ(owner.received, (std::vector<unsigned long>{1233}));  // through 1183 to its new child
}
