#pragma once

#include "database/gdate.h"
#include "database/gptrarray.h"
#include "database/grecordpool.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GPerson;

// One partnership: two partner slots, the children (in BirthDate order) and the marriage and divorce
// data. Families are the only edges of the family graph. The database owns every family; in the
// database both partner slots always hold a person. While an import is staged a family instead
// holds the person identifiers (PIDs) that a script gave it (addPartner, appendChild); the import
// repair turns them into links.
class GFamily {
public:
    // The texts live in the given pool (the database's); without one, on the heap.
    // Empty; used by the import staging area.
    GFamily() : GFamily(GRecordPool::standalone()) {}
    explicit GFamily(GRecordPool& pool) : pool(&pool) {}
    // Both slots set and the family appended to each partner's partnerships.
    GFamily(GPerson* partner1, GPerson* partner2) : GFamily(GRecordPool::standalone(), partner1, partner2) {}
    GFamily(GRecordPool& pool, GPerson* partner1, GPerson* partner2);
    // As above, then addChild(child).
    GFamily(GPerson* child, GPerson* partner1, GPerson* partner2)
        : GFamily(GRecordPool::standalone(), child, partner1, partner2)
    {
    }
    GFamily(GRecordPool& pool, GPerson* child, GPerson* partner1, GPerson* partner2);
    // Unlinks nothing: the database unlinks a family before deleting it.
    ~GFamily();
    GFamily(const GFamily&) = delete;
    GFamily& operator=(const GFamily&) = delete;

    // Partners; slots are 1 and 2.
    GPerson* getPartner(int slot) const;
    // Slot 2 when the person is in slot 1, else slot 1.
    GPerson* getOtherPartner(const GPerson* person) const;
    bool hasPartner(const GPerson* person) const { return partner1 == person || partner2 == person; }
    // unlinkOld: the family leaves the partnerships of the person now in the slot; linkNew: it is
    // appended to the new person's partnerships.
    void setPartnerAt(int slot, GPerson* person, bool unlinkOld, bool linkNew);
    // When the person is in a slot (slot 1 tried first), the family leaves its partnerships and the
    // slot becomes empty.
    void removePartner(GPerson* person);

    // Children.
    int childCount() const { return children.count(); }
    GPerson* getChild(int i) const { return children.at(i); }
    bool hasChild(const GPerson* person) const;
    const GPtrArray<GPerson>& getChildren() const { return children; }
    // Sets the person's parent family, appends it and sorts the children; false when full.
    bool addChild(GPerson* person);
    // As addChild without sorting, for loading many children at once and sorting them afterwards.
    bool addChildUnsorted(GPerson* person);
    void reserveChildren(int count) { children.reserve(count, *pool); }
    // When the person is a child: its parent family is cleared and it leaves the list.
    void removeChild(GPerson* person);
    // Every child's parent family cleared, the list emptied.
    void clearChildren();
    void setChildAt(int i, GPerson* person, bool clearOld, bool setNew);
    // Appends the other family's children in their order (no sorting), each now naming this family;
    // the other list is emptied.
    void takeChildren(GFamily* other);
    // Stable sort by BirthDate, undated first; true when the order changed.
    bool sortChildren();

    // Values; none of these stamps (the partners carry the stamp). Texts are cut at a 0 byte.
    void setMarriageDate(GDate date) { marriageDate = date; }
    void setMarriagePlace(std::string_view place);
    void setDivorceDate(GDate date) { divorceDate = date; }
    void setFid(std::uint32_t fid) { this->fid = fid; }
    void setMark(int mark) { this->mark = mark; }
    GDate getMarriageDate() const { return marriageDate; }
    std::string_view getMarriagePlace() const { return GRecordPool::view(marriagePlace); }
    GDate getDivorceDate() const { return divorceDate; }
    std::uint32_t getFid() const { return fid; }
    int getMark() const { return mark; }

    // Import staging, by PID. addPartner puts the PID into the first empty slot (false when both are
    // taken); appendChild appends it. Neither touches any person.
    bool addPartner(std::uint32_t pid);
    bool appendChild(std::uint32_t pid);
    std::uint32_t stagedPartnerPid(int slot) const;  // 0 when empty
    int stagedChildCount() const;
    std::uint32_t stagedChildPid(int i) const;       // 0 outside 1..stagedChildCount
    bool hasStagedLinks() const { return stagedLinks != nullptr; }
    void dropStagedLinks() { stagedLinks.reset(); }
    bool isStaged() const { return staged; }
    void setStaged(bool staged) { this->staged = staged; }

private:
    struct StagedLinks {
        std::uint32_t partners[2] = {0, 0};
        std::vector<std::uint32_t> children;
    };
    StagedLinks& links();

    GPerson* partner1 = nullptr;
    GPerson* partner2 = nullptr;
    GPtrArray<GPerson> children;
    GDate marriageDate;
    GRecordPool* pool;
    const char* marriagePlace = GRecordPool::empty();  // a text of the pool
    GDate divorceDate;
    int mark = 0;
    std::uint32_t fid = 0;
    bool staged = false;
    std::unique_ptr<StagedLinks> stagedLinks;
};
