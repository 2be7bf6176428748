#pragma once

#include <string>

class QObject;
class QWidget;

// What the file commands and jobs need of the main window. Every call is made on the GUI thread.
class GJobHost {
public:
    virtual ~GJobHost() = default;

    // The busy state; leaving it also replays or drops the deferred command.
    virtual void setBusy() = 0;
    virtual void clearBusy() = 0;
    virtual void refreshStatus() = 0;
    // The title's second part: the data file's name, or nothing for a new database.
    virtual void showFileNameInTitle(const std::string& name) = 0;
    virtual void showStatus(const std::string& text) = 0;
    // Posted, never sent: they run from the event loop after the current command has ended.
    virtual void postCommand(unsigned long id) = 0;
    virtual void postClose() = 0;
    // The owner of message boxes and dialogs, and the object whose lifetime bounds queued work.
    virtual QWidget* messageOwner() = 0;
};
