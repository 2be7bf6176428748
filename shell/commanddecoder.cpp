/*
 * Maps command numbers to an action with its index, sorts actions into those refused while busy
 * and the rest, and turns a deferred task string back into a command number. The decoder checks
 * single numbers first, then the ranges in a fixed order.
 */
#include "shell/commanddecoder.h"

#include "shell/commandids.h"

DecodedCommand decodeCommand(unsigned long id)
{
    using enum CommandAction;
    // A number matched here returns at once, so one that also lies in a range never reaches the
    // range tests.
    switch (id) {
    case command::openButton:
    case command::open: return {open};
    case command::saveButton:
    case command::save: return {save};
    case command::saveAs: return {saveAs};
    case command::printButton:
    case command::print: return {print};
    case command::newFile: return {newFile};
    case command::exit: return {exit};
    case command::openDropped: return {openDropped};
    case command::openCurrent: return {openCurrent};
    case command::search: return {search};
    case command::orientationButton: return {orientationFromButton};
    case command::horizontal: return {horizontal};
    case command::vertical: return {vertical};
    case command::ancestorButton:
    case command::ancestorLimit: return {ancestorLimit};
    case command::descendantButton:
    case command::descendantLimit: return {descendantLimit};
    case command::siblingsButton:
    case command::siblings: return {siblings};
    case command::toolBarPosition: return {toolBarPosition};
    case command::toolBarVisible: return {toolBarVisible};
    case command::zoomIn: return {zoomIn};
    case command::zoomOut: return {zoomOut};
    case command::personList: return {personList};
    case command::eventWindow: return {eventWindow};
    case command::personEditWindow: return {personEditWindow};
    case command::reapplyOrientation: return {reapplyOrientation};
    case command::makeRoot: return {makeRoot};
    case command::addParents: return {addParents};
    case command::addNewPartner: return {addNewPartner};
    case command::addRememberedPartner: return {addRememberedPartner};
    case command::remember: return {remember};
    case command::cutFromParents: return {cutFromParents};
    case command::deletePerson: return {deletePerson};
    case command::runScriptDialog: return {runScriptDialog};
    // The settings tool button carries index 0; the menu pages carry 1 and up.
    case command::settingsButton: return {settings, 0};
    default: break;
    }
    // The index is the offset from the range's base: base + 3 gives 3. It is used only after
    // contains() has matched, so the unsigned subtraction does not wrap.
    const auto indexIn = [id](const command::CommandRange& range) { return int(id - range.base); };
    // Both the submenu item range and the default item range decode to addNewChild, each indexed
    // from its own base.
    if (command::partnershipChildrenItem.contains(id))
        return {addNewChild, indexIn(command::partnershipChildrenItem)};
    if (command::newChild.contains(id))
        return {addNewChild, indexIn(command::newChild)};
    if (command::rememberedChild.contains(id))
        return {addRememberedChild, indexIn(command::rememberedChild)};
    if (command::removePartnership.contains(id))
        return {removePartnership, indexIn(command::removePartnership)};
    if (command::removeChildren.contains(id))
        return {removeChildren, indexIn(command::removeChildren)};
    if (command::scriptEntry.contains(id))
        return {runScript, indexIn(command::scriptEntry)};
    // Pages count from 1: firstSettingsPage gives 1 and firstSettingsPage + 2 gives 3.
    if (id >= command::firstSettingsPage && id <= command::lastSettingsPage)
        return {settings, int(id - (command::firstSettingsPage - 1))};
    // Any unmatched number decodes to notHandled with index 0.
    return {};
}

bool isRefusedWhileBusy(CommandAction action)
{
    using enum CommandAction;
    // Every enumerator is listed, so a compiler that warns on unhandled enumerators flags a new
    // action until it is sorted here.
    switch (action) {
    case notHandled:
    case search:
    case toolBarPosition:
    case exit:
        return false;
    case open:
    case save:
    case saveAs:
    case print:
    case newFile:
    case openDropped:
    case openCurrent:
    case settings:
    case orientationFromButton:
    case horizontal:
    case vertical:
    case ancestorLimit:
    case descendantLimit:
    case siblings:
    case toolBarVisible:
    case zoomIn:
    case zoomOut:
    case personList:
    case eventWindow:
    case personEditWindow:
    case reapplyOrientation:
    case makeRoot:
    case addParents:
    case addNewPartner:
    case addRememberedPartner:
    case remember:
    case cutFromParents:
    case deletePerson:
    case addNewChild:
    case addRememberedChild:
    case removePartnership:
    case removeChildren:
    case runScriptDialog:
    case runScript:
        return true;
    }
    // Reached only for a value outside the enumerators, which is refused.
    return true;
}

unsigned long replayedCommand(const std::string& task)
{
    // The std::string is compared with each C string by content.
    if (task == deferred::newFile)
        return command::newFile;
    if (task == deferred::open)
        return command::open;
    if (task == deferred::openDropped)
        return command::openDropped;
    // "REXX" replays the run dialog, not a Scripts menu entry, so the user chooses the script
    // again.
    if (task == deferred::runScript)
        return command::runScriptDialog;
    return 0;
}
