#include "windows/gpersoneditor.h"

#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/gui/imulticellcanvas.h"
#include "windows/geditoreventlist.h"
#include "windows/widgetwork.h"

#include <QMetaObject>
#include <QScrollArea>

#include <mutex>

// How the person editor follows the database: which notifications show the person anew, commit
// first, or only let go of what is about to be deleted.

void GPersonEditor::personsChanged(GMankindObserver* source)
{
    if (source == this)
        return;
    GPerson* const person = shownPerson();
    if (!person || !person->isChangedInCurrentBatch())
        return;
    if (!calledOnGuiThread()) {
        replaceShown(person);
        return;
    }
    // Another view changed the person: show it anew, dropping what was not committed.
    {
        std::scoped_lock lock(viewLock);
        shown = nullptr;
    }
    setPerson(person);
}

void GPersonEditor::commitEdits()
{
    // Off the GUI thread (a save job) the edits were committed before the job began, and the
    // controls have been locked since.
    if (calledOnGuiThread())
        setPerson(shownPerson());
}

void GPersonEditor::structureChanged()
{
    if (calledOnGuiThread())
        showLastPartnership();
    else
        replaceShown(shownPerson());
}

void GPersonEditor::currentPersonChanged(GPerson*, GPerson* newPerson)
{
    if (!calledOnGuiThread()) {
        replaceShown(newPerson);
        return;
    }
    setPerson(newPerson);
    if (autoFocus) {
        setCurrentWidget(personPort);
        page1->setFocus();
    }
}

void GPersonEditor::rootPersonChanged(GPerson*, GPerson*)
{
    personsReloaded({});
}

void GPersonEditor::personsCleared()
{
    // The persons are about to be deleted: no commit, and the controls keep what they show. The
    // events list, which reads the person when it paints, lets go at once.
    {
        std::scoped_lock lock(viewLock);
        shown = nullptr;
        partnership = 0;
    }
    events->showPerson(nullptr);
}

void GPersonEditor::personAdded(GPerson*, bool more)
{
    GPerson* const person = shownPerson();
    const bool onGuiThread = calledOnGuiThread();
    if (more || person) {
        if (onGuiThread)
            showLastPartnership();
        else
            replaceShown(person);
    } else if (onGuiThread) {
        setPerson(database.getCurrentPerson());
    } else {
        replaceShown(database.getCurrentPerson());
    }
}

void GPersonEditor::personsReloaded(const GPersonSequence&)
{
    GPerson* person = shownPerson();
    if (!person)
        person = database.getCurrentPerson();
    if (calledOnGuiThread())
        setPerson(person);
    else
        replaceShown(person);
}

void GPersonEditor::eventsCleared()
{
    if (calledOnGuiThread()) {
        // The events go once this returns; the list then reads the person's events again.
        QMetaObject::invokeMethod(events, [list = events] { list->refresh(); }, Qt::QueuedConnection);
        return;
    }
    events->showPerson(nullptr);         // a load or an import: the list lets go until the refill
}
