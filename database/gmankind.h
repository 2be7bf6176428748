#pragma once

#include "database/gdate.h"
#include "database/gmankindobserver.h"
#include "database/gptrarray.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class GEvent;
class GFamily;
class GPerson;
class GRecordStore;
class GUserField;
class IProfile;

using GFamilySequence = std::vector<GFamily*>;

// Globals of the database. Written by the thread that changes the database; atomics, so that the
// GUI thread may read them while a job or a script runs.
extern std::atomic<int> databaseModified;  // 1 when the database differs from its data file
extern std::atomic<int> changeBatch;       // number of the current change batch
extern std::atomic<int> personsTouched;    // a person setter ran since the last beginChange
extern std::atomic<int> eventsTouched;     // an event setter ran since the last beginChange
extern std::atomic<int> assistOptions;     // the assistance bits below
extern std::atomic<int> importErrorCount;  // placeholders made by the last import

// Assistance for new relatives made by the structural edits.
constexpr int assistPartnerAddress = 0x01;
constexpr int assistPartnerSex = 0x02;
constexpr int assistChildAddress = 0x04;
constexpr int assistChildSurname = 0x08;
constexpr int assistParentsSex = 0x10;
constexpr int assistParentsSurname = 0x20;
constexpr int assistParentsAddress = 0x40;

// The genealogy database: one instance, reached through the global `mankind`. It owns every person,
// family and event, the user-field definitions and the import staging area; keeps the current, root
// and remembered person and the current event; hands out identifiers; runs change batches; tells
// the registered views of every change (GMankindObserver); carries the structural edits of the
// family graph, the data file reader and writer, and the import repair.
//
// Threads: one thread changes the database at a time (the GUI thread, a load or save job, or a
// script), and notifications run on that thread. lock() is the one database lock: script functions
// hold it for one call, views hold it while they read record text to paint. The operations here do
// not take it themselves, so no notification ever runs under it on their account; hold it briefly.
class GMankind {
public:
    // Which identifiers checkNumbers asks about: persons (a question) or families (an information).
    enum class RenumberSubject { persons, families };
    // Asked once per load, before the first renumbering; true renumbers. The shell shows text 2498
    // on the GUI thread; without a question set, the answer is yes.
    using RenumberQuestion = std::function<bool(RenumberSubject)>;

    // Builds an empty database, sets `mankind`, then newDatabase().
    GMankind();
    virtual ~GMankind();
    GMankind(const GMankind&) = delete;
    GMankind& operator=(const GMankind&) = delete;

    std::recursive_mutex& lock() { return databaseLock; }

    // Clears everything and makes one person (surname text 2200, PID 1), root and current; not
    // modified, change batch 0.
    void newDatabase();
    void clearEvents();
    void clearPersons();

    // Views.
    void addObserver(GMankindObserver* view);  // sends the new view a full refill
    void removeObserver(GMankindObserver* view);
    // Every view writes its pending edits; then whether the database is modified.
    bool commitAndQueryModified();
    // Every view writes its pending edits now. A view calls it before a change batch of its own that
    // may change a record another view is editing: that view would show the record anew and drop
    // what the user typed there.
    void commitPendingEdits();

    // Counts and sequences.
    int personCount() const { return int(persons.size()); }
    int familyCount() const { return int(families.size()); }
    int eventCount() const { return int(events.size()); }
    const GPersonSequence& getPersons() const { return persons; }
    const GFamilySequence& getFamilies() const { return families; }
    const GEventSequence& getEvents() const { return events; }
    // A copy of all persons in sequence order; `index` receives the 0-based position of the current
    // person (unchanged when it is not in the sequence).
    std::vector<GPerson*> personArray(int& index) const;
    // A copy of all families; `index` receives 0.
    std::vector<GFamily*> familyArray(int& index) const;

    // Current, root and remembered person.
    GPerson* getCurrentPerson() const { return currentPerson; }
    GPerson* getRootPerson() const { return rootPerson; }
    GPerson* getRemembered() const { return rememberedPerson; }
    bool isRoot(const GPerson* person) const { return person == rootPerson; }
    bool setCurrentPerson(GPerson* person);  // notifies only when the person differs
    void makeCurrentRoot();                  // always notifies
    void rememberCurrent();

    // Events.
    GEvent* getCurrentEvent() const { return currentEvent; }
    // Null changes nothing and answers the current event; otherwise notifies, also for the same event.
    GEvent* setCurrentEvent(GEvent* event);
    // A new event, made current and appended; views get eventAdded; modified.
    GEvent* addEvent(std::string_view title, GDate firstDate, GDate secondDate,
                     std::string_view firstText, std::string_view secondText);
    void deleteCurrentEvent();

    // Change batches: beginChange, the record setters, endChange with the view that made the change.
    int beginChange();
    void endChange(GMankindObserver* source = nullptr);

    // Generations below and above a person, for sizing the tree; safe on a damaged graph.
    unsigned descendantGenerations(const GPerson* person) const;
    unsigned ancestorGenerations(const GPerson* person) const;

    // Assistance options; the profile application "GMankind", key "ASSIST".
    void loadAssistOptions(const IProfile& profile);  // throws IException when the key is missing
    void saveAssistOptions(IProfile& profile) const;
    void changeAssistOptions(int set, int flip);      // (options XOR flip) OR set
    int getAssistOptions() const { return assistOptions; }

    // User-field definitions, numbered from 1. Changes send commitEdits then userFieldsChanged and
    // mark the database modified.
    int userFieldCount() const { return userFields.count(); }
    std::string userFieldName(int i) const;  // empty outside 1..count
    int userFieldType(int i) const;          // 0 outside 1..count
    bool addUserField(std::string_view name, int type);  // false when 32767 fields exist
    void renameUserField(int i, std::string_view name);
    void deleteUserField(int i);
    void clearUserFields();

    // The data file. The caller writes or checks the 4-byte magic "TREE" around these.
    static constexpr std::string_view magic = "TREE";
    // Writes everything after the magic. False, with nothing written, when the database does not fit
    // the format (more than 32767 persons, families, events, participants of one event or children of
    // one family, or a view state of 32768 bytes or more), and false when the stream fails; the
    // stream is flushed and success is its final state. Only success clears the modified flag.
    bool writeFile(std::ostream& out);
    // Replaces the database by the file's content (the stream stands after the magic). False on any
    // damage (the database is then a new one); fileError() says what was wrong.
    bool readFile(std::istream& in);
    // The same, reading the stream `readWindow` bytes at a time instead of 64 KB: the
    // fuzz target reads a few, so that even small files cross many window edges.
    bool readFile(std::istream& in, std::size_t readWindow);
    // Reads 4 bytes; true for "TREE", else the stream goes back to where it was.
    static bool checkMagic(std::istream& in);
    // The identifier check after loading: zero or repeated PIDs and Fids get new numbers when the
    // question allows; true when anything was renumbered.
    bool checkNumbers();
    void setRenumberQuestion(RenumberQuestion question) { renumberQuestion = std::move(question); }
    // What the last writeFile or readFile refused, for the log and the user; empty after success.
    const std::string& fileError() const { return lastFileError; }

    // Structural edits of the family graph around the current person. True when done; false when
    // refused, with nothing changed and nobody notified.
    bool addPartner(GPerson* partner = nullptr);          // null: a new person
    bool addChild(int partnership, GPerson* child = nullptr);  // null: a new person
    bool addParents(std::string_view nameA, std::string_view nameB);
    bool removePartnership(int partnership);
    bool removeChildren(int partnership);
    bool cutFromParents();
    bool deletePerson();
    // True when b is a or an ancestor of a.
    bool isAncestorOrSelf(const GPerson* a, const GPerson* b) const;
    // Marks (1) every person and family connected to the person; marks must be 0 beforehand.
    void markConnected(GPerson* person);

    // Import staging and repair.
    GPerson* newStagedPerson();
    GFamily* newStagedFamily();
    const GPersonSequence& getStagedPersons() const { return stagedPersons; }
    const GFamilySequence& getStagedFamilies() const { return stagedFamilies; }
    // Ends or discards the import. With accept (a report must be given) and staged persons, the
    // database is replaced by the part connected to the first staged person; true when staged
    // persons remain behind.
    bool finishImport(std::string* report, bool accept, bool alreadyRepaired);
    // The steps of the repair, in the order finishImport runs them.
    void resolveStagedReferences();
    void mergeDuplicatePartnerships(GPerson* person);
    void checkAncestorLoops(GPerson* person);
    void transferComponents();

    // Identifiers: the next one not in use.
    std::uint32_t nextPid();
    std::uint32_t nextFid();
    std::uint32_t getLastPid() const { return lastPid; }
    std::uint32_t getLastFid() const { return lastFid; }

    // Calls every registered view, in registration order (the database's own parts use it).
    template <class Call>
    void notifyViews(Call call)
    {
        // By index: a handler may run a nested change batch that walks the same list.
        for (std::size_t k = 0; k < observers.size(); ++k)
            call(observers[k]);
    }

private:
    friend class GDataFileReader;

    void deletePersonsAndFamilies();
    void deleteStaged();
    // Removes and deletes every unmarked person and family; see the structural edits.
    void sweep(GPerson* start, GPerson* keptRoot);
    // The frame of every edit that removes links: commitEdits, current and root set aside,
    // personsCleared, the detaching, the sweep from `start`, personsReloaded, modified.
    void detachAndSweep(GPerson* start, const std::function<void()>& detach);
    void mergeDuplicatePartnerships(GPerson* person, std::vector<GFamily*>& dissolved);
    void removeDissolvedFamilies(std::vector<GFamily*>& dissolved);
    std::uint32_t smallestUnusedPid() const;
    std::uint32_t smallestUnusedFid() const;

    // What the last import walk reached, walked and took, for moving it in staged order.
    struct WalkLog {
        std::vector<GPerson*> reached;
        std::vector<GPerson*> walked;
        std::vector<GFamily*> families;
    };

    std::vector<GMankindObserver*> observers;
    // Declared before the sequences: the records are gone before the store is.
    std::unique_ptr<GRecordStore> store;
    GPersonSequence persons;
    GFamilySequence families;
    GPersonSequence stagedPersons;
    GFamilySequence stagedFamilies;
    GEventSequence events;
    GPtrArray<GUserField> userFields;  // its block on the heap: it outlives every record
    GEvent* currentEvent = nullptr;
    GPerson* currentPerson = nullptr;
    GPerson* rootPerson = nullptr;
    GPerson* rememberedPerson = nullptr;
    std::uint32_t lastPid = 0;
    std::uint32_t lastFid = 0;
    RenumberQuestion renumberQuestion;
    std::string lastFileError;
    WalkLog walkLog;
    std::recursive_mutex databaseLock;
};

// The program's one database; set by its constructor.
extern GMankind* mankind;
