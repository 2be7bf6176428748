/*
 * Fills the person pop-up menu for the current person: it enables or disables fixed items by that
 * person's state, appends one item per partnership to the children, partner, remove-partnership
 * and remove-children submenus, and marks default items. setDefaultMenuItem stores the default's
 * id as a property on the submenu, bolds the item, and installs one DefaultItemClicks filter on
 * the parent menu. On a click of a submenu's entry, that filter follows the stored ids down to a
 * command item and triggers it.
 */
#include "shell/gpersonmenu.h"

#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/gui/imenuitems.h"
#include "platform/gui/literaltext.h"
#include "platform/iresourcelibrary.h"
#include "shell/commandids.h"
#include "shell/personlabels.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>

#include <utility>

namespace {

// Property names set on QMenu objects: the submenu's default item id, and a flag marking a parent
// menu that already has the filter.
constexpr const char* defaultItemProperty = "orvanDefaultItem";
constexpr const char* defaultClicksProperty = "orvanDefaultItemClicks";

// Chooses the default item of a submenu whose entry was clicked: Qt would only open the submenu.
// A click is a press and its release on this menu. The press that opened the menu came to another
// window, so its release chooses nothing, however long the machine took to show the menu.
class DefaultItemClicks : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // Show and Hide reset the press flag, so a release counts only after a press that this
        // menu saw while it was up.
        if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::MouseButtonPress)
            pressed = type == QEvent::MouseButtonPress;
        // std::exchange both tests and clears the flag, so one press allows at most one chosen
        // release; returning false leaves the event to Qt.
        if (type != QEvent::MouseButtonRelease || !std::exchange(pressed, false))
            return false;
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu)
            return false;
        QAction* entry = menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        QAction* chosen = defaultOf(entry);
        // Both the clicked submenu entry and the final command must be enabled; otherwise Qt
        // handles the click as usual.
        if (!chosen || !chosen->isEnabled() || !entry->isEnabled())
            return false;
        // Closes this menu and every QMenu ancestor, walking parentWidget until a widget that is
        // not a menu, as an ordinary choice would before the command runs.
        for (QWidget* open = menu; auto* openMenu = qobject_cast<QMenu*>(open); open = openMenu->parentWidget())
            openMenu->close();
        chosen->trigger();
        return true;
    }

    // Follows a chain of default items down to a command item.
    static QAction* defaultOf(QAction* entry)
    {
        if (!entry || !entry->menu())
            return nullptr;  // a command item chooses itself, as Qt does
        // At most four levels are followed, and an id of 0 ends the chain with null. Example: an
        // entry whose submenu's default names another submenu, whose default names a command item,
        // reaches that command after two steps.
        for (int depth = 0; entry && entry->menu() && depth < 4; ++depth) {
            const unsigned long id = entry->menu()->property(defaultItemProperty).toULongLong();
            entry = id ? findMenuItem(entry->menu(), id) : nullptr;
        }
        // A chain still standing on a submenu after four steps yields null.
        return entry && !entry->menu() ? entry : nullptr;
    }

private:
    bool pressed = false;
};

// A submenu with its own id in `parent`, built like the resource module's drop-downs.
QMenu* appendSubmenu(QMenu* parent, unsigned long id, const std::string& label, QObject* commandTarget)
{
    IMenuItem item;
    item.kind = IMenuItem::Kind::submenu;
    item.id = id;
    appendMenuItems(parent, {item}, commandTarget);
    QMenu* submenu = findSubmenu(parent, id);
    submenu->menuAction()->setText(literalText(QString::fromStdString(label)));
    return submenu;
}

QAction* appendItem(QMenu* menu, unsigned long id, const std::string& label, QObject* commandTarget)
{
    return appendMenuItem(menu, id, literalText(QString::fromStdString(label)), commandTarget);
}

// Items 16, 32 and 48 of a partnership list start a new group behind a separator.
void separateEvery16th(QMenu* menu, int number)
{
    if (number % 16 == 0)
        menu->addSeparator();
}

void fillChildrenMenu(QMenu* children, const GPerson& current, const GPerson* remembered, QObject* commandTarget)
{
    const int count = current.partnershipCount();
    // A person without partnerships gets the Children entry disabled and nothing appended.
    if (count == 0) {
        children->menuAction()->setEnabled(false);
        return;
    }
    // The loop stops at the first index the command range cannot hold, so a person with more
    // partnerships than that shows only the first ones.
    for (int i = 1; i <= count && command::partnershipChildrenItem.holdsIndex(i); ++i) {
        separateEvery16th(children, i);
        QMenu* family = appendSubmenu(children, command::partnershipChildrenItem.idFor(i),
                                      partnershipLabel(current, i), commandTarget);
        appendItem(family, command::newChild.idFor(i), loadText(2852), commandTarget);
        setDefaultMenuItem(family, command::newChild.idFor(i));
        QAction* rememberedChild =
            appendItem(family, command::rememberedChild.idFor(i), rememberedLabel(remembered), commandTarget);
        // The remembered person can be added only if there is one and it is not already a child in
        // partnership i.
        rememberedChild->setEnabled(remembered && !current.hasChildIn(remembered, i));
        // A partnership with 50 or more children disables its whole submenu entry.
        if (current.childCount(i) >= 50)
            family->menuAction()->setEnabled(false);
    }
    // With exactly one partnership, clicking Children picks that partnership's submenu, whose own
    // default is the new-child item, so one click adds a new child.
    if (count == 1)
        setDefaultMenuItem(children, command::partnershipChildrenItem.idFor(1));
}

void fillPartnershipList(QMenu* menu, const GPerson& current, const command::CommandRange& range,
                         bool onlyWithChildren, QObject* commandTarget)
{
    const int count = current.partnershipCount();
    for (int i = 1; i <= count && range.holdsIndex(i); ++i) {
        // Partnerships without children are skipped here but keep their index, so separators and
        // ids stay tied to the partnership number.
        if (onlyWithChildren && current.childCount(i) == 0)
            continue;
        separateEvery16th(menu, i);
        appendItem(menu, range.idFor(i), partnershipLabel(current, i), commandTarget);
    }
    if (count == 1)
        setDefaultMenuItem(menu, range.idFor(1));
}

} // namespace

void setDefaultMenuItem(QMenu* submenu, unsigned long itemId)
{
    QAction* item = findMenuItem(submenu, itemId);
    if (!item)
        return;
    // Stored as qulonglong to match the toULongLong read in defaultOf.
    submenu->setProperty(defaultItemProperty, qulonglong(itemId));
    QFont bold = item->font();
    bold.setBold(true);
    item->setFont(bold);
    auto* parent = qobject_cast<QMenu*>(submenu->parentWidget());
    // The flag gives each parent menu a single filter, however many of its submenus get defaults;
    // the filter is the parent's child object and goes with it.
    if (parent && !parent->property(defaultClicksProperty).toBool()) {
        parent->setProperty(defaultClicksProperty, true);
        parent->installEventFilter(new DefaultItemClicks(parent));
    }
}

void fillPersonMenu(QMenu& menu, const GMankind& database, bool editWindowOpen, QObject* commandTarget)
{
    const GPerson* current = database.getCurrentPerson();
    // With no current person every item is disabled and no submenu is filled.
    if (!current) {
        for (QAction* action : menu.actions())
            action->setEnabled(false);
        return;
    }
    const GPerson* remembered = database.getRemembered();

    checkMenuItem(&menu, command::personEditWindow, editWindowOpen);

    if (QMenu* children = findSubmenu(&menu, command::childrenMenu))
        fillChildrenMenu(children, *current, remembered, commandTarget);

    if (QMenu* partner = findSubmenu(&menu, command::partnerMenu)) {
        QAction* rememberedPartner =
            appendItem(partner, command::addRememberedPartner, rememberedLabel(remembered), commandTarget);
        // Needs a remembered person who is not the current one and not already its partner.
        rememberedPartner->setEnabled(remembered && remembered != current && !current->isPartnerOf(remembered));
        partner->menuAction()->setEnabled(current->partnershipCount() < 50);
        setDefaultMenuItem(partner, command::addNewPartner);
    }

    enableMenuItem(&menu, command::addParents, !current->hasParentFamily());
    enableMenuItem(&menu, command::remember, current != remembered);
    // The root person can neither be made root again nor be deleted.
    enableMenuItem(&menu, command::makeRoot, !database.isRoot(current));

    if (QMenu* remove = findSubmenu(&menu, command::removePartnershipMenu)) {
        if (current->partnershipCount() == 0)
            remove->menuAction()->setEnabled(false);
        else
            fillPartnershipList(remove, *current, command::removePartnership, false, commandTarget);
    }

    enableMenuItem(&menu, command::deletePerson, !database.isRoot(current));

    if (QMenu* detach = findSubmenu(&menu, command::removeChildrenMenu)) {
        if (!current->hasChildren())
            detach->menuAction()->setEnabled(false);
        else
            fillPartnershipList(detach, *current, command::removeChildren, true, commandTarget);
    }

    enableMenuItem(&menu, command::cutFromParents, current->hasParentFamily());
}
