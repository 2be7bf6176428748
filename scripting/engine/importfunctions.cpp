#include "scripting/engine/importfunctions.h"

#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/iresourcelibrary.h"
#include "scripting/engine/gscripthost.h"
#include "scripting/engine/scriptentry.h"

namespace {

constexpr unsigned long languageText = 2571;

// The first staging call since the run started or since the last importDone discards whatever an
// earlier import left staged.
void openImport(GScriptSession& session)
{
    if (session.state().isImportOpen())
        return;
    session.discardStaged();
    session.state().setImportOpen(true);
}

// A new staged person or family becomes the current one.
template <class Record, Record* (GMankind::*Stage)(), void (GScriptState::*MakeCurrent)(Record*)>
bool importRecord(GRexxCall& call, GScriptSession& session)
{
    if (call.count() != 0)
        return false;
    const auto guard = session.lockDatabase();
    openImport(session);
    Record* record = (session.database().*Stage)();
    if (record == nullptr)
        return false;
    (session.state().*MakeCurrent)(record);
    call.setNoResult();
    return true;
}

template <bool (GFamily::*Link)(std::uint32_t)>
bool importLink(GRexxCall& call, GScriptSession& session)
{
    const auto number = onlyArgument(call);
    if (!number)
        return false;
    const auto pid = leadingIdentifier(*number);
    const auto guard = session.lockDatabase();
    if (!session.state().familyIsNew())
        return false;   // also when there is no current family
    return setFlag(call, pid != 0 && (session.state().family()->*Link)(pid));
}

bool importDone(GRexxCall& call, GScriptSession& session)
{
    if (call.count() != 0)
        return false;
    std::string report;
    bool replaced = false;
    bool leftBehind = false;
    {
        const auto guard = session.lockDatabase();
        GMankind& database = session.database();
        replaced = !database.getStagedPersons().empty();
        // Without a staging call since the last importDone only what that one left behind is taken
        // over, and it is repaired already.
        leftBehind = database.finishImport(&report, true, !session.state().isImportOpen());
    }
    // Asked without the lock: the question waits for the GUI thread, which may be painting.
    const bool keep = leftBehind && session.host().keepImportLeftovers();

    const auto guard = session.lockDatabase();
    if (leftBehind && !keep)
        session.discardStaged();
    if (replaced) {
        session.state().rebuild(session.database());   // the old records are gone
    } else {
        session.state().returnToListPositions();
    }
    session.state().setImportOpen(false);
    return call.setResult(report);
}

bool getLanguage(GRexxCall& call, GScriptSession&)
{
    return call.count() == 0 && call.setResult(loadText(languageText));
}

bool getFilename(GRexxCall& call, GScriptSession& session)
{
    if (call.count() != 2 || !call.hasNoOmittedArgument())
        return false;
    const auto title = std::string(*call.argument(0));
    const auto initialName = std::string(*call.argument(1));
    return call.setResult(session.host().chooseFile(title, initialName));
}

bool getNameOfTree(GRexxCall& call, GScriptSession& session)
{
    return call.count() == 0 && call.setResult(session.host().dataFileName());
}

}  // namespace

const std::array<GExternalFunction, 8> importFunctions = {{
    {"importPerson", scriptEntry<importRecord<GPerson, &GMankind::newStagedPerson, &GScriptState::setStagedPerson>>},
    {"importFamily", scriptEntry<importRecord<GFamily, &GMankind::newStagedFamily, &GScriptState::setStagedFamily>>},
    {"importAddPartner", scriptEntry<importLink<&GFamily::addPartner>>},
    {"importAddChild", scriptEntry<importLink<&GFamily::appendChild>>},
    {"importDone", scriptEntry<importDone>},
    {"getLanguage", scriptEntry<getLanguage>},
    {"getFilename", scriptEntry<getFilename>},
    {"getNameOfTree", scriptEntry<getNameOfTree>},
}};
