#pragma once

#include <string>

// What a command number asks the main window to do, with the number it carries (a partnership, a
// script entry or a settings page), decoded from the command table. Pure logic, so the table and its
// ranges are tested without a window.
enum class CommandAction {
    notHandled,
    open,                // rule R "LOAD", then the open dialog
    save,                // save under the current name (a dialog only when there is none)
    saveAs,
    print,
    newFile,             // rule R "NEW"
    exit,                // a close request
    openDropped,         // rule R "DROP"
    openCurrent,         // posted by start-up only
    settings,            // index: the page 1..4, or 0 for the tool button
    search,
    orientationFromButton,
    horizontal,
    vertical,
    ancestorLimit,
    descendantLimit,
    siblings,
    toolBarPosition,
    toolBarVisible,
    zoomIn,
    zoomOut,
    personList,
    eventWindow,
    personEditWindow,
    reapplyOrientation,
    makeRoot,
    addParents,
    addNewPartner,
    addRememberedPartner,
    remember,
    cutFromParents,
    deletePerson,
    addNewChild,         // index: the partnership
    addRememberedChild,  // index: the partnership
    removePartnership,   // index: the partnership
    removeChildren,      // index: the partnership
    runScriptDialog,     // rule R "REXX"
    runScript,           // index: the Scripts menu entry
};

struct DecodedCommand {
    CommandAction action = CommandAction::notHandled;
    int index = 0;
    friend bool operator==(const DecodedCommand&, const DecodedCommand&) = default;
};

// The single numbers of the table take precedence over the ranges; the ranges are tested in the
// order new child (submenu item, then its default item), remembered child, remove partnership,
// remove children, script entries, settings pages.
DecodedCommand decodeCommand(unsigned long id);

// Commands that start a job or change the database or the view: refused while the program is busy,
// also when a shortcut arrives although its menu is disabled. The search window, the tool bar's
// place and the close request stay available (a close while busy is deferred instead).
bool isRefusedWhileBusy(CommandAction action);

// The deferred command (the worker thread's TASK variable): the value that a command stores when
// the user answers Yes to the save question, and what is replayed when the save has ended.
namespace deferred {
constexpr const char* close = "CLOSE";
constexpr const char* newFile = "NEW";
constexpr const char* open = "LOAD";
constexpr const char* openDropped = "DROP";
constexpr const char* runScript = "REXX";
} // namespace deferred

// The command a deferred value replays: 1020, 1022, 1031 or 1420; 0 for "CLOSE" (a close request,
// not a command), for "" and for anything else.
unsigned long replayedCommand(const std::string& task);
