/*
 * Brackets a script run on the database. begin takes the lock, drops leftover staged records,
 * opens a change batch, rebuilds the script state and then publishes the session as the current
 * one for the calling thread. end reverses these steps and closes the batch only when noteEdited
 * recorded an edit to a database record. Staged records are discarded at both ends through
 * discardStaged.
 */
#include "scripting/engine/gscriptsession.h"

#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"

namespace {

// This is kept per thread, so current() answers the session only on the thread that ran begin and
// answers null on every other thread.
thread_local GScriptSession* sessionOnThisThread = nullptr;

}  // namespace

GScriptSession* GScriptSession::current()
{
    return sessionOnThisThread;
}

std::unique_lock<std::recursive_mutex> GScriptSession::lockDatabase()
{
    return std::unique_lock(db.lock());
}

bool GScriptSession::begin()
{
    const auto guard = lockDatabase();
    discardStaged();
    db.beginChange();
    recordsEdited = false;
    scriptState.rebuild(db);
    if (scriptState.person() == nullptr)
        return false;   // the database always holds a person; nothing to run a script on otherwise
    // The session is published only after rebuild found a person, so current() never hands out a
    // session whose state has no current person.
    sessionOnThisThread = this;
    return true;
}

void GScriptSession::end()
{
    const auto guard = lockDatabase();
    sessionOnThisThread = nullptr;
    scriptState.clear();
    discardStaged();
    if (recordsEdited) {
        personsTouched = 1;   // an import within the run may have begun a batch of its own
        db.endChange(nullptr);
    }
    recordsEdited = false;
}

void GScriptSession::noteEdited(GPerson& person)
{
    // Staged import records are not in the database yet, so editing one neither stamps a record
    // nor makes end close the batch.
    if (person.isStaged())
        return;
    person.touch();
    recordsEdited = true;
}

void GScriptSession::noteEdited(GFamily& family)
{
    if (family.isStaged())
        return;
    // Slots 1 and 2 hold the two partners, and an empty slot is skipped. The family counts as
    // edited even when neither partner is set.
    for (int slot = 1; slot <= 2; ++slot)
        if (GPerson* partner = family.getPartner(slot))
            partner->touch();
    recordsEdited = true;
}

void GScriptSession::discardStaged()
{
    // Nothing is done when both staged lists are empty. Otherwise finishImport is called with no
    // report and both flags false.
    if (!db.getStagedPersons().empty() || !db.getStagedFamilies().empty())
        db.finishImport(nullptr, false, false);
}

