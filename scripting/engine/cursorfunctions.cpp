/*
 * Provides five script functions that act on the session's selection and list state. Each one
 * reads its single argument with onlyArgument, locks the session's database for the rest of the
 * call, asks the state to act and then sets the call's result. It returns false when the argument
 * is missing or the state refuses. The table at the end registers each one, wrapped in
 * scriptEntry, under its script name.
 */
#include "scripting/engine/cursorfunctions.h"

#include "scripting/engine/scriptentry.h"

namespace {

// moved and notMoved become a flag result through setFlag; incorrect returns false without any
// result, as does a value outside the three.
bool answerMove(GRexxCall& call, GScriptState::Move move)
{
    switch (move) {
    case GScriptState::Move::moved:
        return setFlag(call, true);
    case GScriptState::Move::notMoved:
        return setFlag(call, false);
    case GScriptState::Move::incorrect:
        return false;
    }
    return false;
}

bool doStack(GRexxCall& call, GScriptSession& session)
{
    const auto operation = onlyArgument(call);
    if (!operation)
        return false;
    // The guard holds the lock until return, so the state changes while the database cannot change
    // under it.
    const auto guard = session.lockDatabase();
    if (!session.state().doStack(*operation))
        return false;
    call.setNoResult();
    return true;
}

bool selectPerson(GRexxCall& call, GScriptSession& session)
{
    const auto move = onlyArgument(call);
    if (!move)
        return false;
    const auto guard = session.lockDatabase();
    return answerMove(call, session.state().selectPerson(*move, session.database()));
}

bool selectFamily(GRexxCall& call, GScriptSession& session)
{
    const auto move = onlyArgument(call);
    if (!move)
        return false;
    const auto guard = session.lockDatabase();
    return answerMove(call, session.state().selectFamily(*move));
}

// One body serves sortPersons and sortFamilies through a member pointer; an empty key is refused
// before the lock is taken.
template <void (GScriptState::*Sort)(std::string_view)>
bool sortList(GRexxCall& call, GScriptSession& session)
{
    const auto key = onlyArgument(call);
    if (!key || key->empty())
        return false;
    const auto guard = session.lockDatabase();
    (session.state().*Sort)(*key);
    call.setNoResult();
    return true;
}

}  // namespace

const std::array<GExternalFunction, 5> cursorFunctions = {{
    {"doStack", scriptEntry<doStack>},
    {"selectPerson", scriptEntry<selectPerson>},
    {"selectFamily", scriptEntry<selectFamily>},
    {"sortPersons", scriptEntry<sortList<&GScriptState::sortPersons>>},
    {"sortFamilies", scriptEntry<sortList<&GScriptState::sortFamilies>>},
}};
