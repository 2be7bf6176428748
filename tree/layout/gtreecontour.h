#pragma once

#include <cstddef>
#include <vector>

// The outline of one part of the chart while it is laid out: for each generation, counted from the
// part's own person (level 0) outward, the lowest and highest sibling-axis coordinate of a box
// centre, relative to that person. Shifting every level and adding a level at the front take
// constant time, and merging two outlines costs only the levels they share, so a whole layout stays
// linear in the boxes it makes however deep the chart is.
class GTreeContour {
public:
    struct Extent {
        int low = 0;
        int high = 0;
        friend bool operator==(const Extent&, const Extent&) = default;
    };

    GTreeContour() = default;
    explicit GTreeContour(Extent ownLevel) { pushFront(ownLevel); }

    std::size_t levels() const { return stored.size(); }
    bool isEmpty() const { return stored.empty(); }
    Extent at(std::size_t level) const;
    void setAt(std::size_t level, Extent extent);

    // A new level 0; the old levels move one outward.
    void pushFront(Extent extent);
    void popFront();
    // Adds `delta` to both values of every level.
    void shift(int delta) { base += delta; }

    // The two parents' outlines side by side, their own persons `spread` apart: the father's part
    // moves by -(spread / 2), the mother's by spread / 2, and every level holds the father's low and
    // the mother's high where both have it. `spread` is at least `coupleSpacing` and as large as
    // needed to keep every shared level `coupleSpacing` apart.
    static GTreeContour mergeParents(GTreeContour father, GTreeContour mother, int coupleSpacing,
                                     int& spread);

    // Places a child's outline beside the children collected so far: its offset is at least
    // `offset` and keeps every shared level `siblingSpacing` apart; the outline is merged in at
    // that offset, which is returned through `offset`.
    void mergeChild(GTreeContour child, int siblingSpacing, int& offset);

    // Every level, level 0 first (tests and dumps).
    std::vector<Extent> toVector() const;

private:
    std::size_t indexOf(std::size_t level) const { return stored.size() - 1 - level; }

    std::vector<Extent> stored;  // level 0 last; each value less `base`
    int base = 0;
};
