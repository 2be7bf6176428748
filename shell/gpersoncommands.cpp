/*
 * Carries out the person pop-up menu's edits on the database, each followed by a status refresh
 * through the host. Adding runs at once, while removals share confirmAndRun: it sets the host
 * busy, asks a yes/no question built from two resource texts around the current person's label,
 * runs the edit only on Yes, and then clears busy again.
 */
#include "shell/gpersoncommands.h"

#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/iresourcelibrary.h"
#include "shell/gjobhost.h"
#include "shell/gmessenger.h"
#include "shell/personlabels.h"

void GPersonCommands::addPartner(bool remembered)
{
    database.addPartner(remembered ? database.getRemembered() : nullptr);
    host.refreshStatus();
}

void GPersonCommands::addParents()
{
    database.addParents(loadText(2204), loadText(2206));
    host.refreshStatus();
}

void GPersonCommands::addNewChild(int partnership)
{
    database.addChild(partnership);
    host.refreshStatus();
}

void GPersonCommands::addRememberedChild(int partnership)
{
    GPerson* child = database.getRemembered();
    GPerson* current = database.getCurrentPerson();
    // Without both a remembered and a current person nothing happens, not even the busy state.
    if (!child || !current)
        return;
    host.setBusy();
    // Only a child that already has parents prompts; any answer other than Yes clears busy and
    // leaves the database unchanged.
    if (child->hasParentFamily()
        && askQuestion(host.messageOwner(), loadText(2230) + questionLabel(*child) + loadText(2232), false)
               != GMessenger::Answer::yes) {
        host.clearBusy();
        return;
    }
    // A refusal from addChild is reported as a warning naming both persons; busy is cleared and
    // the status refreshed either way.
    if (!database.addChild(partnership, child))
        showMessage(host.messageOwner(), GMessenger::Severity::warning,
                    questionLabel(*child) + loadText(2234) + questionLabel(*current) + loadText(2236));
    host.clearBusy();
    host.refreshStatus();
}

template <class Edit>
void GPersonCommands::confirmAndRun(unsigned long firstText, unsigned long secondText, Edit edit)
{
    const GPerson* current = database.getCurrentPerson();
    // With no current person there is no question and no busy state.
    if (!current)
        return;
    host.setBusy();
    if (askQuestion(host.messageOwner(), loadText(firstText) + questionLabel(*current) + loadText(secondText), false)
        == GMessenger::Answer::yes) {
        edit();
        host.refreshStatus();
    }
    host.clearBusy();
}

void GPersonCommands::removePartnership(int partnership)
{
    confirmAndRun(2226, 2228, [&] { database.removePartnership(partnership); });
}

void GPersonCommands::removeChildren(int partnership)
{
    confirmAndRun(2214, 2216, [&] { database.removeChildren(partnership); });
}

void GPersonCommands::deleteCurrentPerson()
{
    confirmAndRun(2222, 2224, [&] { database.deletePerson(); });
}

void GPersonCommands::cutFromParents()
{
    confirmAndRun(2218, 2220, [&] { database.cutFromParents(); });
}
