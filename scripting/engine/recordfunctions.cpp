/*
 * Implements the script functions that read and set the fields of the current person and family,
 * as listed in recordFunctions. Most functions check their arguments before taking the database
 * lock, then work on the record the script state holds as current. Setters report each edit
 * through noteEdited and answer a flag, while getters answer the field as text or as a number.
 * Text setters share storeText for the length cut, dates pass through formatScriptDate and
 * parseScriptDate, and identifiers can be set only on staged import records.
 */
#include "scripting/engine/recordfunctions.h"

#include "database/gfamily.h"
#include "database/gperson.h"
#include "platform/utf8.h"
#include "scripting/engine/scriptdate.h"
#include "scripting/engine/scriptentry.h"

#include <algorithm>

namespace {

// Line n (from 1) of a memo; lines end at CR LF, CR or LF. An empty line is one blank, a line beyond
// the last is empty; a line end at the very end begins no further line.
std::string memoLine(std::string_view memo, std::int64_t n)
{
    std::size_t start = 0;
    for (std::int64_t line = 1; start < memo.size(); ++line) {
        // find_first_of gives npos on the last line, and min turns that into the memo's end.
        const auto end = std::min(memo.find_first_of("\r\n", start), memo.size());
        if (line == n)
            return end == start ? std::string(" ") : std::string(memo.substr(start, end - start));
        // CR LF is stepped over as a single line end, while a lone CR or LF is one byte.
        const bool crLf = end + 1 < memo.size() && memo[end] == '\r' && memo[end + 1] == '\n';
        start = end + (crLf ? 2 : 1);
    }
    return {};
}

// Stores a text cut to `limit` characters (and at a 0 byte, which no stored text holds); "1" when
// it was stored whole.
template <class Record, class Setter>
bool storeText(GRexxCall& call, GScriptSession& session, Record& record, Setter set, std::size_t limit)
{
    const auto text = onlyArgument(call);
    if (!text)
        return false;
    // The text is cut at the first 0 byte and then to the limit. Because the byte sizes are
    // compared, any cut makes the answer 0; for example, a 300-character text against a limit of
    // 256 answers 0.
    const auto stored = utf8Prefix(cutAtNul(*text), limit);
    (record.*set)(stored);
    // The edit is reported after every set, even when the stored text equals the old value.
    session.noteEdited(record);
    return setFlag(call, stored.size() == text->size());
}

// --- person -----------------------------------------------------------------------------------

template <std::string_view (GPerson::*Get)() const>
bool getPersonText(GRexxCall& call, GScriptSession& session)
{
    // Getters of a field take no argument, and any argument fails the call.
    if (call.count() != 0)
        return false;
    const auto guard = session.lockDatabase();
    return call.setResult((session.state().person()->*Get)());
}

template <GDate (GPerson::*Get)() const>
bool getPersonDate(GRexxCall& call, GScriptSession& session)
{
    // format stays empty when no argument is given, and formatScriptDate then answers the whole
    // date text.
    std::optional<std::string_view> format;
    if (!optionalArgument(call, format))
        return false;
    const auto guard = session.lockDatabase();
    const auto text = formatScriptDate((session.state().person()->*Get)(), format);
    // An unknown format letter gives no text, so the call fails.
    return text && call.setResult(*text);
}

template <void (GPerson::*Set)(std::string_view), std::size_t Limit = scriptTextLimit>
bool setPersonText(GRexxCall& call, GScriptSession& session)
{
    const auto guard = session.lockDatabase();
    return storeText(call, session, *session.state().person(), Set, Limit);
}

template <void (GPerson::*Set)(GDate)>
bool setPersonDate(GRexxCall& call, GScriptSession& session)
{
    const auto text = onlyArgument(call);
    if (!text)
        return false;
    const auto guard = session.lockDatabase();
    GPerson& person = *session.state().person();
    (person.*Set)(parseScriptDate(*text));
    session.noteEdited(person);
    return setFlag(call, true);
}

bool getPID(GRexxCall& call, GScriptSession& session)
{
    if (call.count() != 0)
        return false;
    const auto guard = session.lockDatabase();
    // The identifier is widened to 64 bits so that setResult answers it as a number.
    return call.setResult(std::uint64_t(session.state().person()->getPID()));
}

bool getSex(GRexxCall& call, GScriptSession& session)
{
    if (call.count() != 0)
        return false;
    const auto guard = session.lockDatabase();
    return call.setResult(std::uint64_t(session.state().person()->getSex()));
}

bool getMemo(GRexxCall& call, GScriptSession& session)
{
    std::optional<std::string_view> line;
    if (!optionalArgument(call, line))
        return false;
    const auto guard = session.lockDatabase();
    const std::string_view memo = session.state().person()->getMemo();
    if (!line || memo.empty())
        return call.setResult(memo);
    const auto n = leadingNumber(*line);
    // A line number below 1 fails the call, while a line past the end answers the empty text.
    return n >= 1 && call.setResult(memoLine(memo, n));
}

bool getFile(GRexxCall& call, GScriptSession& session)
{
    const auto number = onlyArgument(call);
    if (!number)
        return false;
    const auto n = leadingNumber(*number);
    // File numbers count from 1, and a number below 1 fails the call before the lock is taken.
    if (n < 1)
        return false;
    const auto guard = session.lockDatabase();
    const GPerson& person = *session.state().person();
    // A number above fileCount answers the empty text rather than failing.
    return call.setResult(n <= person.fileCount() ? person.getFile(int(n)) : std::string_view());
}

bool setPID(GRexxCall& call, GScriptSession& session)
{
    const auto number = onlyArgument(call);
    if (!number)
        return false;
    const auto pid = leadingIdentifier(*number);
    const auto guard = session.lockDatabase();
    if (!session.state().personIsNew() || pid == 0)
        return false;   // identifiers of the database's own persons are not the script's to change
    session.state().person()->setPID(pid);
    return setFlag(call, true);
}

bool setSex(GRexxCall& call, GScriptSession& session)
{
    const auto number = onlyArgument(call);
    if (!number)
        return false;
    const auto sex = leadingNumber(*number);
    // Only 0, 1 and 2 are stored as given. Any other number stores sexUnknown and answers 0, so
    // '5' leaves the sex unknown.
    const bool known = sex >= 0 && sex <= 2;
    const auto guard = session.lockDatabase();
    GPerson& person = *session.state().person();
    person.setSex(known ? std::uint8_t(sex) : GPerson::sexUnknown);
    session.noteEdited(person);
    return setFlag(call, known);
}

bool addFile(GRexxCall& call, GScriptSession& session)
{
    const auto name = onlyArgument(call);
    if (!name)
        return false;
    const auto guard = session.lockDatabase();
    GPerson& person = *session.state().person();
    person.addFile(*name);
    session.noteEdited(person);
    return setFlag(call, false);   // "0" always, as scripts have always been told
}

// --- family -----------------------------------------------------------------------------------

bool getFid(GRexxCall& call, GScriptSession& session)
{
    if (call.count() != 0)
        return false;
    const auto guard = session.lockDatabase();
    const GFamily* family = session.state().family();
    // Without a current family the call fails instead of answering.
    return family != nullptr && call.setResult(std::uint64_t(family->getFid()));
}

template <GDate (GFamily::*Get)() const>
bool getFamilyDate(GRexxCall& call, GScriptSession& session)
{
    std::optional<std::string_view> format;
    if (!optionalArgument(call, format))
        return false;
    const auto guard = session.lockDatabase();
    const GFamily* family = session.state().family();
    if (family == nullptr)
        return false;
    const auto text = formatScriptDate((family->*Get)(), format);
    return text && call.setResult(*text);
}

bool getMarriagePlace(GRexxCall& call, GScriptSession& session)
{
    if (call.count() > 1)
        return false;   // one argument is accepted and ignored
    const auto guard = session.lockDatabase();
    const GFamily* family = session.state().family();
    return family != nullptr && call.setResult(family->getMarriagePlace());
}

bool setFid(GRexxCall& call, GScriptSession& session)
{
    const auto number = onlyArgument(call);
    if (!number)
        return false;
    const auto fid = leadingIdentifier(*number);
    const auto guard = session.lockDatabase();
    // Like setPID, this works only on a staged family and refuses the identifier 0.
    if (!session.state().familyIsNew() || fid == 0)
        return false;
    session.state().family()->setFid(fid);
    return setFlag(call, true);
}

template <void (GFamily::*Set)(GDate)>
bool setFamilyDate(GRexxCall& call, GScriptSession& session)
{
    const auto text = onlyArgument(call);
    if (!text)
        return false;
    const auto guard = session.lockDatabase();
    GFamily* family = session.state().family();
    // Without a current family nothing is set and the call fails.
    if (family == nullptr)
        return false;
    (family->*Set)(parseScriptDate(*text));
    session.noteEdited(*family);
    return setFlag(call, true);
}

bool setMarriagePlace(GRexxCall& call, GScriptSession& session)
{
    const auto guard = session.lockDatabase();
    GFamily* family = session.state().family();
    // storeText runs only when a family is current; otherwise the call fails without reading its
    // argument.
    return family != nullptr && storeText(call, session, *family, &GFamily::setMarriagePlace, scriptTextLimit);
}

}  // namespace

const std::array<GExternalFunction, 34> recordFunctions = {{
    {"getPID", scriptEntry<getPID>},
    {"getName", scriptEntry<getPersonText<&GPerson::getName>>},
    {"getFirstName", scriptEntry<getPersonText<&GPerson::getFirstName>>},
    {"getSex", scriptEntry<getSex>},
    {"getBirthDate", scriptEntry<getPersonDate<&GPerson::getBirthDate>>},
    {"getBirthPlace", scriptEntry<getPersonText<&GPerson::getBirthPlace>>},
    {"getDeathDate", scriptEntry<getPersonDate<&GPerson::getDeathDate>>},
    {"getDeathPlace", scriptEntry<getPersonText<&GPerson::getDeathPlace>>},
    {"getOccupation", scriptEntry<getPersonText<&GPerson::getOccupation>>},
    {"getAddress", scriptEntry<getPersonText<&GPerson::getAddress>>},
    {"getMemo", scriptEntry<getMemo>},
    {"getPicture", scriptEntry<getPersonText<&GPerson::getPicture>>},
    {"getFile", scriptEntry<getFile>},
    {"setPID", scriptEntry<setPID>},
    {"setName", scriptEntry<setPersonText<&GPerson::setName>>},
    {"setFirstName", scriptEntry<setPersonText<&GPerson::setFirstName>>},
    {"setSex", scriptEntry<setSex>},
    {"setBirthDate", scriptEntry<setPersonDate<&GPerson::setBirthDate>>},
    {"setBirthPlace", scriptEntry<setPersonText<&GPerson::setBirthPlace>>},
    {"setDeathDate", scriptEntry<setPersonDate<&GPerson::setDeathDate>>},
    {"setDeathPlace", scriptEntry<setPersonText<&GPerson::setDeathPlace>>},
    {"setOccupation", scriptEntry<setPersonText<&GPerson::setOccupation>>},
    {"setAddress", scriptEntry<setPersonText<&GPerson::setAddress>>},
    {"setMemo", scriptEntry<setPersonText<&GPerson::setMemo, scriptMemoLimit>>},
    {"setPicture", scriptEntry<setPersonText<&GPerson::setPicture>>},
    {"addFile", scriptEntry<addFile>},
    {"getFid", scriptEntry<getFid>},
    {"getMarriageDate", scriptEntry<getFamilyDate<&GFamily::getMarriageDate>>},
    {"getMarriagePlace", scriptEntry<getMarriagePlace>},
    {"getDivorceDate", scriptEntry<getFamilyDate<&GFamily::getDivorceDate>>},
    {"setFid", scriptEntry<setFid>},
    {"setMarriageDate", scriptEntry<setFamilyDate<&GFamily::setMarriageDate>>},
    {"setMarriagePlace", scriptEntry<setMarriagePlace>},
    {"setDivorceDate", scriptEntry<setFamilyDate<&GFamily::setDivorceDate>>},
}};
