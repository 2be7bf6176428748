#pragma once

#include "controls/gdragdropprovider.h"
#include "controls/gtabbednotebook.h"
#include "database/gmankindobserver.h"
#include "platform/gui/icommandhandler.h"
#include "platform/gui/ifont.h"
#include "windows/gcommittimer.h"
#include "windows/groledialog.h"

#include <QPointer>

#include <mutex>
#include <string>

class GDateField;
class GEditField;
class GEditorEventList;
class GEvent;
class GFileList;
class GHintContainer;
class GMankind;
class GMemoField;
class GPictureView;
class GToolButton;
class GUserValueGrid;
class IMultiCellCanvas;
class QScrollArea;

// The client of the person edit window: a notebook of five pages that shows one person, as a rule
// the database's current person, and lets the user change all of it: names, sex, birth, death, the
// selected partnership, occupation, address, memo and picture (page 1), the user-defined fields
// (page 2), the events the person takes part in (page 4) and the attached files (page 5).
//
// Edits stay in the controls until a commit writes the changed ones back in one change batch with
// the editor as source: before another person or partnership is shown, when the database asks for
// pending edits, when the window closes and, 2000 ms after the user's input, while the window is
// shown and not locked (the timer runs only until the edits are written).
// The editor ignores the notifications of its own batches; a batch of another view that changed the
// shown person shows it anew. Events dropped on page 4 let the person join them with a role.
//
// Threads: commits and everything the user does run on the GUI thread. Notifications of a load or a
// script change only which person is shown (under the view lock, which is taken after the database
// lock and is shared with the grid and the events list) and queue the filling of the controls; they
// never read or commit the controls, which were committed before the job began and stay locked.
class GPersonEditor : public GTabbedNotebook, public ICommandHandler, public GMankindObserver,
                      public GDragDropProvider {
    Q_OBJECT
public:
    static constexpr int commitInterval = 2000;   // ms
    static constexpr unsigned long sexCommand = 1000;
    static constexpr unsigned long partnerCommand = 1001;
    static constexpr unsigned long makeEventCurrentCommand = 1412;
    static constexpr unsigned long editRoleCommand = 1413;
    static constexpr unsigned long leaveEventCommand = 1414;
    static constexpr unsigned long maleBitmap = 3003;
    static constexpr unsigned long femaleBitmap = 3004;
    static constexpr unsigned long unknownSexBitmap = 3005;

    // What the person edit window's settings give the editor when it is built.
    struct Options {
        bool relativeNames = true;    // pictures and attached files relative to the data file
        bool memoWordWrap = false;
        bool autoFocus = false;       // page 1 takes the focus when the current person changes
        IFont font{QStringLiteral("Helv"), 8};
        int userListWidths = 0;       // packed column widths of the user-field grid
        int eventListWidths = 0;      // and of the events list
    };

    // Role dialogs are owned by `dialogOwner`.
    GPersonEditor(unsigned long windowId, QWidget* parent, QWidget* dialogOwner, GMankind& database,
                  const Options& options);
    ~GPersonEditor() override;

    // Commits, then shows `person` (null: none) with its last partnership selected; the person
    // already shown only commits. GUI thread.
    void setPerson(GPerson* person);
    GPerson* shownPerson() const;
    // 0 without partnerships, else 1 .. the person's partnership count.
    int selectedPartnership() const;
    // Fills every control from the person shown.
    void showPerson();
    // Empties page 1 and the file list; the sex button, the grid and the events list stay.
    void clearFields();
    // Writes the changed controls to the person shown, in one change batch. GUI thread.
    void commit();
    // The timer's work: commits while the window is shown and the editor is not locked. True while
    // there may still be something to write.
    bool autoCommit();
    // Whether the write-back timer runs: only from the user's input until the edits are written.
    bool isCommitTimerActive() const { return timer.isActive(); }
    // The busy state of the program.
    void disable();
    void enable();
    bool isLocked() const { return locked; }

    int userListWidths() const;
    int eventListWidths() const;
    const IFont& textFont() const { return editorFont; }
    // The size at which page 1 shows every control.
    QSize minimumEditorSize() const;
    // Gives the keyboard to the first field of the page shown that takes it by Tab; to the page tabs
    // when none does (while locked).
    void focusShownPage();

    bool command(const ICommandEvent& event) override;

    // Observer.
    void personsChanged(GMankindObserver* source) override;
    void commitEdits() override;
    void structureChanged() override;
    void currentPersonChanged(GPerson* oldPerson, GPerson* newPerson) override;
    void rootPersonChanged(GPerson* oldRoot, GPerson* newRoot) override;
    void personsCleared() override;
    void personAdded(GPerson* person, bool more) override;
    void personsReloaded(const GPersonSequence& persons) override;
    void eventsCleared() override;

    // Leaves the database now (the window closed); the editor then touches it no more.
    void detachFromDatabase();

    // The controls, for the window and for tests.
    GEditField* nameField() const { return name; }
    GEditField* firstNameField() const { return firstName; }
    GDateField* birthDateField() const { return birthDate; }
    GEditField* birthPlaceField() const { return birthPlace; }
    GDateField* deathDateField() const { return deathDate; }
    GEditField* deathPlaceField() const { return deathPlace; }
    GDateField* marriageDateField() const { return marriageDate; }
    GEditField* marriagePlaceField() const { return marriagePlace; }
    GDateField* divorceDateField() const { return divorceDate; }
    GEditField* occupationField() const { return occupation; }
    GEditField* addressField() const { return address; }
    GMemoField* memoField() const { return memo; }
    GPictureView* pictureView() const { return picture; }
    GToolButton* sexButton() const { return sex; }
    GToolButton* partnerButton() const { return partner; }
    GUserValueGrid* userValueGrid() const { return userGrid; }
    GEditorEventList* eventList() const { return events; }
    GFileList* fileList() const { return files; }
    IMultiCellCanvas* personCanvas() const { return page1; }
    // The bitmap on the files page's tab: one for a person with attached files, one without.
    unsigned long fileTabBitmap() const { return fileTab; }
    // The role dialog opened last, while it exists.
    GRoleDialog* roleDialog() const { return lastRoleDialog; }

protected:
    void eventDropped(GEvent* event) override;

private:
    void buildPersonPage(const Options& options);
    void buildFilePage(bool relativeNames);
    // The shown person becomes `person` without a commit; the controls follow on the GUI thread.
    void replaceShown(GPerson* person);
    // Selects the last partnership of the person shown and fills the controls, after a commit.
    void showLastPartnership();
    // Fills the partnership block from the selected partnership (under the locks).
    void showPartnership(const GPerson& person, int selected);
    void setPartnershipWritable(bool writable);
    void setFieldsWritable(bool writable);
    void setFileTabBitmap(bool withFiles);
    // Runs a role dialog; true with the typed role on OK.
    bool askRole(const GPerson& person, const std::string& role, std::string& answer);
    void dismissRoleDialog();
    // The person shown still takes part in `event`, which still exists.
    bool stillTakesPart(const GPerson* person, const GEvent* event) const;
    void cycleSex();
    void nextPartnership();

    GMankind& database;
    QWidget* dialogOwner;
    IFont editorFont;
    bool autoFocus;
    bool attached = true;
    bool locked = false;
    bool filling = false;
    mutable std::recursive_mutex viewLock;
    GPerson* shown = nullptr;
    int partnership = 0;

    QScrollArea* personPort = nullptr;
    IMultiCellCanvas* page1 = nullptr;
    GEditField* name = nullptr;
    GEditField* firstName = nullptr;
    GDateField* birthDate = nullptr;
    GEditField* birthPlace = nullptr;
    GDateField* deathDate = nullptr;
    GEditField* deathPlace = nullptr;
    GDateField* marriageDate = nullptr;
    GEditField* marriagePlace = nullptr;
    GDateField* divorceDate = nullptr;
    GEditField* occupation = nullptr;
    GEditField* address = nullptr;
    GMemoField* memo = nullptr;
    GPictureView* picture = nullptr;
    GToolButton* sex = nullptr;
    GToolButton* partner = nullptr;
    GUserValueGrid* userGrid = nullptr;
    GHintContainer* unusedPage = nullptr;
    GEditorEventList* events = nullptr;
    QScrollArea* filePort = nullptr;
    IMultiCellCanvas* page5 = nullptr;
    GFileList* files = nullptr;
    unsigned long fileTab = 0;
    GCommitTimer timer{this, commitInterval, [this] { return autoCommit(); }};
    QPointer<GRoleDialog> lastRoleDialog;
};
