/*
 * Each case builds a fresh database with a known family and optionally prepares it before two
 * recording views A and B register. It then runs one operation and compares both the operation's
 * answer and the shared log with the expected notifications. The helpers both and concat build the
 * expected logs, with both interleaving A and B for each notification in turn. Refused operations
 * must answer false and send nothing.
 */
#include "database/gevent.h"
#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "tests/database/databasetestsupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

// The order in which two views hear of each operation of the database: every notification walks
// the views in registration order; an operation that sends several notifications to a view at one
// point (adding parents, writing the view state) gives them all to that view before the next.

namespace {

using Log = std::vector<std::string>;

// The family the operations work on: the root R (current) with parents F and M, partners P
// (married 1910) and Q (married 1920), a child K of R and P, and two events: "Census" with R taking part, and
// "Fair" without participants, the current one. One user field.
struct Family {
    // db is declared before r, and members are initialized in declaration order, so r can already
    // ask db for its root person.
    GMankind db;
    GPerson* r = db.getRootPerson();
    GPerson* p = nullptr;
    GPerson* q = nullptr;
    GPerson* k = nullptr;
    GEvent* census = nullptr;
    GEvent* fair = nullptr;

    Family()
    {
        EXPECT_TRUE(db.addParents("F", "M"));
        EXPECT_TRUE(db.addPartner());
        // P is found through partnership 1 right after it was added, and Q later through
        // partnership 2.
        p = r->getPartnership(1)->getOtherPartner(r);
        EXPECT_TRUE(db.addPartner());
        q = r->getPartnership(2)->getOtherPartner(r);
        // The marriage dates are set in one batch; 1910 before 1920 keeps P's partnership first,
        // which the reordering case relies on.
        db.beginChange();
        r->setMarriageDate(1, GDate(0, 0, 1910));
        r->setMarriageDate(2, GDate(0, 0, 1920));
        db.endChange();
        EXPECT_TRUE(db.addChild(1));
        // K is the first child of R and P.
        k = r->getPartnership(1)->getChild(1);
        census = db.addEvent("Census", GDate(), GDate(), "", "");
        census->addParticipant(r, "head");
        fair = db.addEvent("Fair", GDate(), GDate(), "", "");
        EXPECT_TRUE(db.addUserField("Height", 3));
    }
};

// What A and B get, one after the other, for each notification.
Log both(const Log& calls)
{
    // For each notification A's entry comes before B's, matching the registration order.
    Log log;
    for (const std::string& call : calls) {
        log.push_back("A " + call);
        log.push_back("B " + call);
    }
    return log;
}

// refused means the operation must answer false.
enum class Answer { done, refused };

Log concat(std::initializer_list<Log> parts)
{
    Log log;
    for (const Log& part : parts)
        log.insert(log.end(), part.begin(), part.end());
    return log;
}

struct Case {
    const char* name;
    std::function<void(Family&)> prepare;   // before the views register
    std::function<bool(Family&, GMankindObserver& a)> operation;   // the operation's answer
    Log expected;
    Answer answer = Answer::done;
};

} // namespace

TEST(NotificationOrder, EveryOperationReachesBothViewsInRegistrationOrder)
{
    const auto nothing = [](Family&) {};
    std::string saved;   // the file that "reading a file" reads
    // Builds a prepare step that makes the person held by the given member current; for example,
    // current(&Family::k) makes K current before the views register.
    const auto current = [](GPerson* Family::*who) { return [who](Family& f) { f.db.setCurrentPerson(f.*who); }; };
    // The fixture holds six persons (R, F, M, P, Q, K), so operations that rebuild the person list
    // report what remains. Removing partnership 2 drops Q (5), removing the children drops K (5),
    // cutting from the parents drops F and M (4), and deleting K leaves 5. Operations that change
    // nothing, such as the same current person or no event given, expect an empty log.
    const std::vector<Case> cases = {
        {"a new current person", nothing,
         [](Family& f, auto&) { return f.db.setCurrentPerson(f.k); }, both({"currentPersonChanged"})},
        {"the same current person", nothing,
         [](Family& f, auto&) { return f.db.setCurrentPerson(f.r); }, {}},
        {"the current person as root", current(&Family::k),
         [](Family& f, auto&) { f.db.makeCurrentRoot(); return true; }, both({"rootPersonChanged"})},
        {"another current event", nothing,
         [](Family& f, auto&) { return f.db.setCurrentEvent(f.census) == f.census; }, both({"currentEventChanged"})},
        {"no event given", nothing,
         [](Family& f, auto&) { return f.db.setCurrentEvent(nullptr) == f.fair; }, {}},
        {"a new event", nothing,
         [](Family& f, auto&) { return f.db.addEvent("Mass", GDate(), GDate(), "", "") != nullptr; },
         both({"eventAdded"})},
        {"a batch of persons from A", nothing,
         [](Family& f, GMankindObserver& a) {
             // Both renames fall in one batch. endChange is given A as the source, so A hears
             // "personsChanged self" and B hears "personsChanged other".
             f.db.beginChange();
             f.k->setName("Kay");
             f.p->setName("Pat");
             f.db.endChange(&a);
             return true;
         },
         {"A personsChanged self", "B personsChanged other"}},
        {"a batch that reorders partners and changes an event", nothing,
         [](Family& f, auto&) {
             // Moving Q's marriage to 1900 puts that partnership before P's (1910), so the batch
             // reports a changed structure along with the persons. The retitled event adds
             // eventsChanged.
             f.db.beginChange();
             f.r->setMarriageDate(2, GDate(0, 0, 1900));   // Q's partnership moves before P's
             f.fair->setTitle("Spring fair");
             f.db.endChange();
             // Answers true only if the partnerships really swapped places.
             return f.r->getPartnership(1)->getOtherPartner(f.r) == f.q;
         },
         both({"personsChanged", "structureChanged", "eventsChanged"})},
        {"an empty batch", nothing,
         [](Family& f, auto&) { f.db.beginChange(); f.db.endChange(); return true; }, {}},
        {"two new parents", current(&Family::p),
         [](Family& f, auto&) { return f.db.addParents("G", "N"); },
         {"A personAdded more", "A personAdded", "B personAdded more", "B personAdded"}},
        {"parents refused: there are some", nothing,
         [](Family& f, auto&) { return f.db.addParents("G", "N"); }, {}, Answer::refused},
        {"a new partner", nothing, [](Family& f, auto&) { return f.db.addPartner(); }, both({"personAdded"})},
        {"an existing partner", current(&Family::q),
         [](Family& f, auto&) { return f.db.addPartner(f.k); }, both({"structureChanged"})},
        {"a new child", nothing, [](Family& f, auto&) { return f.db.addChild(2); }, both({"personAdded"})},
        {"an existing child", nothing,
         [](Family& f, auto&) { return f.db.addChild(2, f.k); }, both({"commitEdits", "personsCleared", "personsReloaded 6"})},
        {"a child refused: no such partnership", nothing,
         [](Family& f, auto&) { return f.db.addChild(3); }, {}, Answer::refused},
        {"a child refused: an ancestor", nothing,
         [](Family& f, auto&) { return f.db.addChild(1, f.db.getPersons().front()); }, {}, Answer::refused},
        {"removing a partnership", nothing,
         [](Family& f, auto&) { return f.db.removePartnership(2); }, both({"commitEdits", "personsCleared", "personsReloaded 5"})},
        {"removing a partnership refused", nothing,
         [](Family& f, auto&) { return f.db.removePartnership(3); }, {}, Answer::refused},
        {"removing the children", nothing,
         [](Family& f, auto&) { return f.db.removeChildren(1); }, both({"commitEdits", "personsCleared", "personsReloaded 5"})},
        {"removing the children refused", nothing,
         [](Family& f, auto&) { return f.db.removeChildren(3); }, {}, Answer::refused},
        {"cutting from the parents", nothing,
         [](Family& f, auto&) { return f.db.cutFromParents(); }, both({"commitEdits", "personsCleared", "personsReloaded 4"})},
        {"cutting from the parents refused: none", current(&Family::q),
         [](Family& f, auto&) { return f.db.cutFromParents(); }, {}, Answer::refused},
        {"deleting a person", current(&Family::k),
         [](Family& f, auto&) { return f.db.deletePerson(); }, both({"commitEdits", "personsCleared", "personsReloaded 5"})},
        {"deleting the root refused", nothing, [](Family& f, auto&) { return f.db.deletePerson(); }, {}, Answer::refused},
        {"deleting an event with a participant", [](Family& f) { f.db.setCurrentEvent(f.census); },
         [](Family& f, auto&) { f.db.deleteCurrentEvent(); return f.db.getCurrentEvent() == f.fair; },
         both({"commitEdits", "eventsCleared", "eventsReloaded 1", "personsChanged"})},
        {"deleting the last event", [](Family& f) { f.db.deleteCurrentEvent(); },
         [](Family& f, auto&) { f.db.deleteCurrentEvent(); return f.db.getCurrentEvent() == nullptr; },
         both({"commitEdits", "eventsCleared", "personsChanged"})},
        {"deleting with no event left", [](Family& f) { f.db.deleteCurrentEvent(); f.db.deleteCurrentEvent(); },
         [](Family& f, auto&) { f.db.deleteCurrentEvent(); return true; }, {}},
        {"a new user field", nothing,
         [](Family& f, auto&) { return f.db.addUserField("Eyes", 2); }, both({"commitEdits", "userFieldsChanged"})},
        {"renaming a user field", nothing,
         [](Family& f, auto&) { f.db.renameUserField(1, "Size"); return true; }, both({"commitEdits", "userFieldsChanged"})},
        {"renaming a missing user field", nothing,
         [](Family& f, auto&) { f.db.renameUserField(2, "Size"); return true; }, both({"commitEdits"})},
        {"deleting a user field", nothing,
         [](Family& f, auto&) { f.db.deleteUserField(1); return true; }, both({"commitEdits", "userFieldsChanged"})},
        {"deleting a missing user field", nothing,
         [](Family& f, auto&) { f.db.deleteUserField(2); return true; }, {}},
        {"clearing the user fields", nothing,
         [](Family& f, auto&) { f.db.clearUserFields(); return true; }, both({"commitEdits", "userFieldsChanged"})},
        {"a commit before closing", nothing,
         [](Family& f, auto&) { return f.db.commitAndQueryModified(); }, both({"commitEdits"})},
        {"writing the file", nothing,
         [](Family& f, auto&) { std::ostringstream out; return f.db.writeFile(out); },
         {"A commitEdits", "A writeViewState", "B commitEdits", "B writeViewState"}},
        {"reading a file", [&saved](Family& f) { std::ostringstream out; f.db.writeFile(out); saved = out.str(); },
         [&saved](Family& f, auto&) { std::istringstream in(saved); return f.db.readFile(in); },
         // commitEdits and userFieldsChanged for clearing the definitions, and for the one read
         concat({both({"eventsCleared", "personsCleared", "commitEdits", "userFieldsChanged", "commitEdits",
                       "userFieldsChanged"}),
                 {"A readViewState", "A personsReloaded 6", "A eventsReloaded 2",
                  "B readViewState", "B personsReloaded 6", "B eventsReloaded 2"}})},
        {"a new database", nothing,
         [](Family& f, auto&) { f.db.newDatabase(); return true; },
         both({"eventsCleared", "personsCleared", "commitEdits", "userFieldsChanged", "personAdded"})},
    };

    // Each case runs against a new fixture, so no case sees what an earlier one changed.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Family family;
        // Runs before the views register, so whatever it sends, such as the file written for the
        // reading case, never reaches the log.
        test.prepare(family);
        Log log;
        RecordingView a("A", log);
        RecordingView b("B", log);
        family.db.addObserver(&a);
        family.db.addObserver(&b);
        // Drops anything logged while registering, so the log starts with the operation.
        log.clear();
        // done expects true and refused expects false.
        EXPECT_EQ(test.operation(family, a), test.answer == Answer::done) << "the operation's answer";
        EXPECT_EQ(log, test.expected);
        // a and b are destroyed at the end of each pass, before family, so they are unregistered
        // while they still exist.
        family.db.removeObserver(&a);
        family.db.removeObserver(&b);
    }
}
