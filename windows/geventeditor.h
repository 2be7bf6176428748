#pragma once

#include "controls/gdragdropprovider.h"
#include "controls/gtabbednotebook.h"
#include "database/gdate.h"
#include "database/gmankindobserver.h"
#include "platform/gui/icommandhandler.h"
#include "windows/gcommittimer.h"
#include "windows/groledialog.h"

#include <QPointer>

#include <mutex>

class GDateField;
class GEditField;
class GEvent;
class GHintContainer;
class GMankind;
class GParticipantList;
class IMultiCellCanvas;

// The right half of the event window: a notebook that shows the database's current event, with its
// title, dates and texts on page 1 and its participants on page 2. The fields collect the user's
// edits; a commit writes the changed fields back in one change batch (with the editor as source,
// so it ignores the notification it causes) before another event is shown, when the database asks
// for pending edits, when the window closes and, after the user's edits, on a timer that runs only
// until they are written. Persons dropped on the participant list join the event with a role asked
// in a GRoleDialog. While the program is busy the editor is locked: its fields stay read-only, and a
// role dialog it opened is dismissed.
//
// Threads: commits and everything the user does run on the GUI thread. Notifications from a load
// or script thread only change which event is shown (under the editor's lock, which is taken after
// the database lock) and queue the filling of the fields; they never read or commit the fields,
// which were committed before the job began and stay read-only while it runs.
class GEventEditor : public GTabbedNotebook, public GMankindObserver, public GDragDropProvider,
                     public ICommandHandler {
    Q_OBJECT
public:
    // An edit is written at the second tick after it rests: within 2000 ms of the last keystroke.
    static constexpr int commitInterval = 1000;   // ms
    static constexpr unsigned long makeCurrentCommand = 1406;
    static constexpr unsigned long editRoleCommand = 1407;
    static constexpr unsigned long removeCommand = 1410;

    // Role dialogs are owned by `dialogOwner`.
    GEventEditor(unsigned long windowId, QWidget* parent, GMankind& database, QWidget* dialogOwner);
    ~GEventEditor() override;

    // Commits the pending edits of the event shown, then shows `event` (null: none). Showing the
    // same event again only commits. GUI thread.
    void showEvent(GEvent* event);
    GEvent* shownEvent() const;
    // The timer's work: commits while the window is shown and the editor is not locked, once the
    // fields have rested since the tick before (see autoCommit in the source). True while there may
    // still be something to write.
    bool autoCommit();
    // Whether the write-back timer runs: only from the user's input until the edits are written.
    bool isCommitTimerActive() const { return timer.isActive(); }
    // The busy state.
    void disable();
    void enable();
    bool isDisabled() const { return disabled; }

    GEditField* titleField() const { return title; }
    GDateField* firstDateField() const { return firstDate; }
    GDateField* secondDateField() const { return secondDate; }
    GEditField* firstTextField() const { return firstText; }
    GEditField* secondTextField() const { return secondText; }
    GParticipantList* participantList() const { return participants; }
    GHintContainer* hintPage() const { return unusedPage; }
    // The role dialog opened last, while it exists.
    GRoleDialog* roleDialog() const { return lastRoleDialog; }

    bool command(const ICommandEvent& event) override;

    // Observer.
    void eventsChanged(GMankindObserver* source) override;
    void commitEdits() override;
    void currentEventChanged(GEvent* oldEvent, GEvent* newEvent) override;
    void eventsCleared() override;
    void eventAdded(GEvent* event, bool more) override;
    void eventsReloaded(const GEventSequence& events) override;

protected:
    using GTabbedNotebook::showEvent;   // the widget's own, which showEvent(GEvent*) would hide
    void personDropped(GPerson* person) override;

private:
    // Writes the changed fields to the event shown, in one batch; the event is no longer shown after.
    void commit();
    // Fills the fields from the event shown (under the locks), or empties and locks them.
    void fillFields();
    // The event shown becomes `event` without a commit; the fields follow on the GUI thread.
    void replaceShown(GEvent* event);
    void setFieldsWritable(bool writable);
    // Runs a role dialog for a person; true with the role on OK.
    bool askRole(const GPerson& person, const std::string& role, std::string& answer);
    void dismissRoleDialog();

    GMankind& database;
    QWidget* dialogOwner;
    mutable std::recursive_mutex shownLock;
    GEvent* shown = nullptr;
    bool disabled = false;

    IMultiCellCanvas* page1;
    // What the fields hold, to tell whether the user changed them between two ticks.
    struct FieldContents {
        QString title;
        GDate firstDate;
        GDate secondDate;
        QString firstText;
        QString secondText;
        bool operator==(const FieldContents&) const = default;
    };
    FieldContents fieldContents() const;

    GEditField* title;
    GDateField* firstDate;
    GDateField* secondDate;
    GEditField* firstText;
    GEditField* secondText;
    GParticipantList* participants;
    GHintContainer* unusedPage;
    GCommitTimer timer{this, commitInterval, [this] { return autoCommit(); }};
    FieldContents atLastTick;       // as filled, or as the last tick found them
    QPointer<GRoleDialog> lastRoleDialog;
};
