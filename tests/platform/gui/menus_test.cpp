/*
 * Tests the menu layer: tilde mnemonics in texts, popup menus and a menu bar built from a menu
 * description, run-time items and accelerator keys. Commands reach the owner by posting, not by a
 * direct call, so each test runs the event loop with QTRY_COMPARE before it reads what
 * CommandWindow recorded.
 */
#include "platform/gui/iaccelerator.h"
#include "platform/gui/icommandevent.h"
#include "platform/gui/icommandhandler.h"
#include "platform/gui/imenubar.h"
#include "platform/gui/imenuitems.h"
#include "platform/gui/literaltext.h"
#include "platform/gui/ipopupmenu.h"
#include "platform/iexception.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Records each command id and its source, in the order they arrive.
class CommandWindow : public QWidget, public ICommandHandler {
public:
    bool command(const ICommandEvent& event) override
    {
        commands.push_back(event.commandId());
        sources.push_back(event.source());
        return true;
    }
    std::vector<unsigned long> commands;
    std::vector<CommandSource> sources;
};

IMenuItem item(IMenuItem::Kind kind, unsigned long id, const char* text, std::vector<IMenuItem> items = {})
{
    IMenuItem made;
    made.kind = kind;
    made.id = id;
    made.text = text;
    made.items = std::move(items);
    return made;
}

// Description 1000: a File submenu (1002) with New, a separator, Save as and the checkable
// Vertical (1008), then a top-level command 1007 whose text holds a literal ampersand.
IMenuDescription fileMenu()
{
    using Kind = IMenuItem::Kind;
    IMenuItem checked = item(Kind::command, 1008, "~Vertical");
    checked.checkable = true;
    return {1000,
            {item(Kind::submenu, 1002, "~File",
                  {item(Kind::command, 1020, "~New"), item(Kind::separator, 0, ""),
                   item(Kind::command, 1022, "Save ~as"), checked}),
             item(Kind::command, 1007, "Smith & ~Sons")}};
}

} // namespace

// menuText turns ~ into Qt's & mnemonic and doubles a literal & so that it shows as one;
// literalText only doubles the &, leaving ~ as text.
TEST(Menus, TextsTurnTildeIntoTheMnemonicAndShowAmpersands)
{
    EXPECT_EQ(menuText("~Open"), "&Open");
    EXPECT_EQ(menuText("Save ~as"), "Save &as");
    EXPECT_EQ(menuText("Smith & ~Sons"), "Smith && &Sons");
    EXPECT_EQ(menuText("No mnemonic"), "No mnemonic");
    EXPECT_EQ(literalText("Tom & Jerry ~1"), "Tom && Jerry ~1");
}

TEST(Menus, PopupItemsCarryTheirIdsAndPostToTheOwner)
{
    CommandWindow owner;
    auto* menu = new IPopupMenu(fileMenu(), &owner);
    ASSERT_NE(menu->submenu(1002), nullptr);
    ASSERT_NE(menu->item(1022), nullptr);
    EXPECT_EQ(menu->item(1022)->text(), "Save &as");
    EXPECT_EQ(menu->item(4711), nullptr);

    menu->disableItem(1020);
    menu->checkItem(1007);
    menu->enableItem(4711, false);                   // an id the menu lacks is ignored
    EXPECT_FALSE(menu->item(1020)->isEnabled());
    EXPECT_TRUE(menu->item(1007)->isChecked());
    EXPECT_TRUE(menu->item(1008)->isCheckable());
    EXPECT_FALSE(menu->item(1022)->isCheckable());

    menu->item(1022)->trigger();
    EXPECT_TRUE(owner.commands.empty());             // posted, not sent
    // QTRY_COMPARE processes events until the posted command arrives; its source is marked as the
    // menu.
    QTRY_COMPARE(owner.commands.size(), std::size_t(1));
    EXPECT_EQ(owner.commands[0], 1022u);
    EXPECT_EQ(owner.sources[0], CommandSource::menu);

    unsigned long opened = 0;
    QObject::connect(menu, &IPopupMenu::submenuAboutToShow, [&](unsigned long id, QMenu*) { opened = id; });
    emit menu->submenu(1002)->aboutToShow();
    EXPECT_EQ(opened, 1002u);
}

TEST(Menus, APopupStaysOpenWhenThePressThatOpenedItEndsADoubleClick)
{
    CommandWindow owner;
    auto* menu = new IPopupMenu(fileMenu(), &owner);
    menu->showAt(QPoint(40, 40));
    ASSERT_TRUE(menu->isVisible());
    // The double-click event of the owner's second press, at the pointer: the menu's corner.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(0, 0), QPointF(40, 40), Qt::RightButton,
                            Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &doubleClick);
    EXPECT_TRUE(menu->isVisible());
    menu->close();
}

TEST(Menus, AMenuThatTheModuleLacksThrows)
{
    QWidget owner;
    // Building a popup from an id for which no description can be found throws IAccessError.
    EXPECT_THROW(IPopupMenu(1460, &owner), IAccessError);
}

TEST(Menus, MenuBarAndRunTimeItems)
{
    CommandWindow frame;
    IMenuBar bar(fileMenu(), &frame);
    QMenu* file = bar.submenu(1002);
    ASSERT_NE(file, nullptr);
    // A run-time item added to the bar's File submenu posts to the frame as a described item does,
    // and bar.item finds it by id; literalText keeps its ampersand visible as &&.
    appendMenuItem(file, 1421, literalText("Tom & Jerry"), &frame)->trigger();
    QTRY_COMPARE(frame.commands.size(), std::size_t(1));
    EXPECT_EQ(frame.commands[0], 1421u);
    EXPECT_EQ(menuItemId(bar.item(1421)), 1421u);
    EXPECT_EQ(bar.item(1421)->text(), "Tom && Jerry");
}

TEST(Menus, AcceleratorKeysPostTheirCommands)
{
    CommandWindow frame;
    // Table 100 binds Ctrl+S to 105 and F1 to 1007; the key click is sent only once the frame is
    // the active window, and the command arrives marked as coming from an accelerator.
    IAccelerator keys(IAcceleratorTable{100, {{"Ctrl+S", 105}, {"F1", 1007}}}, &frame);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(frame.commands.size(), std::size_t(1));
    EXPECT_EQ(frame.commands[0], 105u);
    EXPECT_EQ(frame.sources[0], CommandSource::accelerator);
}
