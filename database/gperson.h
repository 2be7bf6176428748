#pragma once

#include "database/gdate.h"
#include "database/gptrarray.h"
#include "database/grecordpool.h"
#include "database/guservalue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class GEvent;
class GFamily;

// One person: names, sex, birth and death, occupation, address, memo, picture, attached files, the
// values of the user-defined fields, and the links into the family graph (the families in which it
// is a partner, the one in which it is a child) and into the events it takes part in.
//
// The database (GMankind) creates, owns and deletes every person, in its record store; windows and
// scripts hold plain pointers and drop them when the database sends personsCleared. The links are kept in step both
// ways by GFamily, GEvent and GMankind; the person's own link functions below change one side only.
//
// Every setter of the person's own data stamps it with the current change batch (touch), also when
// the value does not change; text setters cut the text at a 0 byte. Texts are UTF-8.
class GPerson {
public:
    static constexpr std::uint8_t sexUnknown = 0;
    static constexpr std::uint8_t male = 1;
    static constexpr std::uint8_t female = 2;

    // A person whose texts live in the given pool (its database's); without one, on the heap.
    GPerson() : GPerson(GRecordPool::standalone()) {}
    explicit GPerson(std::string_view surname) : GPerson(GRecordPool::standalone(), surname) {}
    explicit GPerson(GRecordPool& pool, std::string_view surname = {});
    // Gives back the texts, lists and user-field values; unlinks nothing (the database unlinks a
    // person before deleting it).
    ~GPerson();
    GPerson(const GPerson&) = delete;
    GPerson& operator=(const GPerson&) = delete;

    // Change batches: the stamp is the number of the batch in which the person last changed.
    void touch();
    bool isChangedInCurrentBatch() const;
    int getStamp() const { return stamp; }

    void setName(std::string_view text);
    void setFirstName(std::string_view text);
    void setBirthPlace(std::string_view text);
    void setDeathPlace(std::string_view text);
    void setOccupation(std::string_view text);
    void setAddress(std::string_view text);
    void setMemo(std::string_view text);
    void setPicture(std::string_view text);
    void setBirthDate(GDate date);
    void setDeathDate(GDate date);
    void setSex(std::uint8_t sex);  // 0 not set, 1 male, 2 female

    // Text getters (here and in the other records) answer views into the record, valid until that
    // text changes or the record is deleted: a caller that keeps one across a change, a script call
    // or the release of the database lock copies it into a std::string first.
    std::string_view getName() const { return GRecordPool::view(name); }  // the surname
    std::string_view getFirstName() const { return GRecordPool::view(firstName); }
    std::uint8_t getSex() const { return sex; }
    GDate getBirthDate() const { return birthDate; }
    std::string_view getBirthPlace() const { return GRecordPool::view(birthPlace); }
    GDate getDeathDate() const { return deathDate; }
    std::string_view getDeathPlace() const { return GRecordPool::view(deathPlace); }
    std::string_view getOccupation() const { return GRecordPool::view(occupation); }
    std::string_view getAddress() const { return GRecordPool::view(address); }
    std::string_view getMemo() const { return GRecordPool::view(memo); }
    std::string_view getPicture() const { return GRecordPool::view(picture); }

    // The identifier and the working mark (positions while a file is read or written, the sweep's
    // reachability, an import's walk state, a script's list position); neither stamps.
    void setPID(std::uint32_t pid) { this->pid = pid; }
    std::uint32_t getPID() const { return pid; }
    void setMark(int mark) { this->mark = mark; }
    int getMark() const { return mark; }

    // The call name: after a '~' in the first names, up to the next blank; else all first names.
    std::string getCallName() const;
    // "Surname,CallName", or the surname alone when the call name is empty.
    std::string getDisplayName() const;
    // The other partner of partnership i as "CallName Surname" (or the surname alone); empty when
    // there is no partnership i or no other partner.
    std::string getPartnerName(int i) const;

    // Attached file names, in the order added.
    void addFile(std::string_view fileName);
    void clearFiles();
    int fileCount() const { return files.count(); }
    std::string_view getFile(int i) const;  // empty outside 1..fileCount

    // Partnerships: the families in which the person is a partner, in MarriageDate order. Only the
    // family operations and the database call the changing ones; they do not stamp.
    bool addPartnership(GFamily* family);
    void removePartnership(GFamily* family);
    int partnershipCount() const { return partnerships.count(); }
    bool hasPartnerships() const { return partnerships.count() > 0; }
    // Partnership i; with fromEnd, 1 is the last. Null when out of range.
    GFamily* getPartnership(int i, bool fromEnd = false) const;
    bool isPartnerOf(const GPerson* person) const;
    int childCount(int i) const;  // children of partnership i, 0 when there is none
    bool hasChildIn(const GPerson* person, int i) const;
    bool hasChildren() const;
    const GPtrArray<GFamily>& getPartnerships() const { return partnerships; }

    // Values of partnership i; unset or empty when there is no partnership i. The setters change the
    // family and stamp this person and the other partner; they do nothing without partnership i.
    GDate getMarriageDate(int i) const;
    std::string_view getMarriagePlace(int i) const;
    GDate getDivorceDate(int i) const;
    void setMarriageDate(int i, GDate date);
    void setMarriagePlace(int i, std::string_view place);
    void setDivorceDate(int i, GDate date);

    // The family in which the person is a child; no stamp.
    void setParentFamily(GFamily* family) { parentFamily = family; }
    void clearParentFamily() { parentFamily = nullptr; }
    GFamily* getParentFamily() const { return parentFamily; }
    bool hasParentFamily() const { return parentFamily != nullptr; }

    // Events the person takes part in; changed only by GEvent so both sides change together.
    bool addEvent(GEvent* event);     // touch; false (no change) when the list is full
    void removeEvent(GEvent* event);  // touch and remove the first occurrence; nothing when absent
    int eventCount() const { return events.count(); }
    GEvent* getEvent(int i) const { return events.at(i); }

    // User-field values; i is the field number. Value i, none when it is not set; a text value views
    // the person's copy until value i changes.
    std::optional<GUserValue> getUserValue(int i) const;
    // Stores a copy of the value at i, or no value (missing positions before i are added empty);
    // touch. An i outside 1..32767 changes nothing.
    void setUserValue(std::optional<GUserValue> value, int i);
    // Deletes value i and moves the later ones down (a field definition was deleted); touch.
    void removeUserValue(int i);
    void clearUserValues();
    int userValueCount() const { return userValues.count(); }

    // Sorts the partnerships by MarriageDate (stable; undated first); true when the order changed.
    bool sortPartnerships();
    // Sorts the children of the parent family and the partnerships of every other partner; true when
    // any order changed. Runs after a change batch for every stamped person.
    bool sortRelations();

    // Import staging: a staged person belongs to the staging area, not yet to the database.
    bool isStaged() const { return staged; }
    void setStaged(bool staged) { this->staged = staged; }

private:
    // The links and working values first: the graph walks and the file reader touch these most.
    GPtrArray<GFamily> partnerships;
    GFamily* parentFamily = nullptr;
    GPtrArray<GEvent> events;
    int stamp = 0;
    int mark = 0;
    std::uint32_t pid = 0;
    std::uint8_t sex = 0;
    bool staged = false;
    GDate birthDate;
    GDate deathDate;
    GRecordPool* pool;
    // Texts of the pool, 0-terminated; never null.
    const char* name = GRecordPool::empty();
    const char* firstName = GRecordPool::empty();
    const char* birthPlace = GRecordPool::empty();
    const char* deathPlace = GRecordPool::empty();
    const char* occupation = GRecordPool::empty();
    const char* address = GRecordPool::empty();
    const char* memo = GRecordPool::empty();
    const char* picture = GRecordPool::empty();
    void dropValue(GUserValue* value);

    GPtrArray<const char> files;  // texts of the pool
    // Owned, each in a block of the pool, its text a text of the pool; null = no value.
    GPtrArray<GUserValue> userValues;
};
