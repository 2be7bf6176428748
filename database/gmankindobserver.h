#pragma once

#include <string>
#include <vector>

class GEvent;
class GPerson;

// The database's sequences of all persons and all events, in their order.
using GPersonSequence = std::vector<GPerson*>;
using GEventSequence = std::vector<GEvent*>;

// The interface through which every view follows the database. A view registers with
// GMankind::addObserver when it is built and leaves with GMankind::removeObserver before it is
// destroyed. The database calls these synchronously, on the thread that changed the database, for
// every registered view in registration order (the view that caused the change included); they nest
// when a handler itself changes the database. A handler touches only its own view's data and queues
// any widget work to the GUI thread. Every notification does nothing unless overridden.
class GMankindObserver {
public:
    virtual ~GMankindObserver() = default;

    // The data file is about to be written: append this view's section of the per-file view state.
    virtual void writeViewState(std::string& /*state*/) {}
    // A data file was read: find and restore this view's section.
    virtual void readViewState(const std::string& /*state*/) {}
    // A change batch ended; redraw the records whose stamp is the current batch. `source` is the
    // view that made the change, or null.
    virtual void personsChanged(GMankindObserver* /*source*/) {}
    virtual void eventsChanged(GMankindObserver* /*source*/) {}
    // Write pending edits into the database now.
    virtual void commitEdits() {}
    // The order of partnerships or children, or the family links, changed.
    virtual void structureChanged() {}
    virtual void currentPersonChanged(GPerson* /*oldPerson*/, GPerson* /*newPerson*/) {}
    virtual void rootPersonChanged(GPerson* /*oldRoot*/, GPerson* /*newRoot*/) {}
    virtual void currentEventChanged(GEvent* /*oldEvent*/, GEvent* /*newEvent*/) {}
    // Persons and families are about to be deleted or relinked: drop every pointer to them now.
    virtual void personsCleared() {}
    // A new person; `more` is true when another personAdded of the same operation follows at once.
    virtual void personAdded(GPerson* /*person*/, bool /*more*/) {}
    // Refill from the whole sequence of persons.
    virtual void personsReloaded(const GPersonSequence& /*persons*/) {}
    // Events are about to be deleted: drop every event pointer now.
    virtual void eventsCleared() {}
    // A new event, already the current event; `more` is always false.
    virtual void eventAdded(GEvent* /*event*/, bool /*more*/) {}
    virtual void eventsReloaded(const GEventSequence& /*events*/) {}
    // User-field definitions were added, renamed, deleted or cleared.
    virtual void userFieldsChanged() {}
    // A progress text (loading, saving) for the status line.
    virtual void showStatus(const std::string& /*text*/) {}
};
