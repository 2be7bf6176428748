/*
 * Counts how many boxes and connection words a chart would hold, one generation at a time. Each
 * generation is a Frontier of distinct persons, each with the number of lines that reach it. The
 * ancestor walk builds the next Frontier from parents and the descendant walk from children, so a
 * person reached twice is visited once with multiplicity 2. addLevel appends each generation's
 * totals and running sums. boxes and words then answer for any cut from those sums. Every sum goes
 * through add and times, so it stops at 2^62 instead of wrapping.
 */
#include "tree/layout/gtreelevelcounts.h"

#include "tree/layout/gtreegraph.h"

#include <unordered_map>
#include <utility>

namespace {

// The ceiling for every count, far below 2^64, so saturated values can still be added and
// multiplied without wrapping.
constexpr std::uint64_t saturation = std::uint64_t(1) << 62;

// Clamps the sum to saturation: add(2^62 - 1, 5) gives 2^62.
std::uint64_t add(std::uint64_t a, std::uint64_t b)
{
    return a >= saturation - b ? saturation : a + b;  // b never exceeds saturation
}

// Checks before multiplying: times(2^61, 4) sees 2^61 > 2^62 / 4 = 2^60 and gives saturation,
// while times(x, 0) is 0 for any x.
std::uint64_t times(std::uint64_t a, std::uint64_t b)
{
    return b != 0 && a > saturation / b ? saturation : a * b;
}

// One generation of the walk: each distinct person with the number of boxes it gets there.
class Frontier {
public:
    // A person already in the frontier only has its multiplicity raised, so a grandparent reached
    // through both parents (1 + 1) ends up as one entry with 2.
    void add(const GPerson* person, std::uint64_t multiplicity)
    {
        const auto [slot, isNew] = indexOf.try_emplace(person, entries.size());
        if (isNew)
            entries.emplace_back(person, multiplicity);
        else
            entries[slot->second].second = ::add(entries[slot->second].second, multiplicity);
    }
    bool isEmpty() const { return entries.empty(); }
    const std::vector<std::pair<const GPerson*, std::uint64_t>>& persons() const { return entries; }

private:
    std::vector<std::pair<const GPerson*, std::uint64_t>> entries;
    // Maps each person to its position in entries, which keeps the order of first arrival.
    std::unordered_map<const GPerson*, std::size_t> indexOf;
};

} // namespace

// Level 0 is the root alone with multiplicity 1. Each level's persons add their multiplicity to
// the box count, and parents are queued only when both are shown.
GTreeLevelCounts GTreeLevelCounts::ancestors(const GPerson& root, unsigned depth, std::uint64_t boxBound)
{
    GTreeLevelCounts counts;
    Frontier frontier;
    frontier.add(&root, 1);
    for (unsigned level = 0;; ++level) {
        Level totals;
        Frontier parents;
        for (const auto& [person, multiplicity] : frontier.persons()) {
            totals.boxes = add(totals.boxes, multiplicity);
            GTreeGraph::Parents shown;
            const bool complete = GTreeGraph::shownParents(*person, shown);
            if (GTreeGraph::hasParentFamily(*person)) {
                // The last level marks hidden parents (2 words); a level below it writes the
                // parents record (4 words), or a marker when the family lacks a partner.
                totals.wordsAtLimit = add(totals.wordsAtLimit, times(multiplicity, 2));
                totals.wordsBelowLimit = add(totals.wordsBelowLimit, times(multiplicity, complete ? 4 : 2));
            }
            // Parents found at level depth are never queued, so the walk never counts a generation
            // beyond the limit.
            if (complete && level < depth) {
                parents.add(shown.mother, multiplicity);
                parents.add(shown.father, multiplicity);
            }
        }
        counts.addLevel(totals);
        // The level that pushed the running box total past boxBound is still recorded before the
        // walk stops.
        if (parents.isEmpty() || level >= depth || counts.boxesUpTo.back() > boxBound)
            return counts;
        frontier = std::move(parents);
    }
}

// Each person counts as one box plus one box per partner, and children of every shown family form
// the next frontier.
GTreeLevelCounts GTreeLevelCounts::descendants(const GPerson& start, const GPerson* onlyPartner,
                                               unsigned depth, std::uint64_t boxBound)
{
    GTreeLevelCounts counts;
    Frontier frontier;
    frontier.add(&start, 1);
    for (unsigned level = 0;; ++level) {
        Level totals;
        Frontier children;
        // The partner restriction applies to the start person only; later generations show every
        // partnership.
        const GPerson* only = level == 0 ? onlyPartner : nullptr;
        for (const auto& [person, shownTimes] : frontier.persons()) {
            // A copy: clang before version 16 cannot capture a structured binding in a lambda.
            const std::uint64_t multiplicity = shownTimes;
            // Start with one box for the person: with two partnerships, six shown children and
            // multiplicity 2, this gives 3 boxes, 6 couple words and 6 child words, times 2.
            std::uint64_t boxes = 1;
            std::uint64_t coupleWords = 0;
            std::uint64_t childWords = 0;
            GTreeGraph::forEachPartnership(*person, only, [&](const GFamily& family, const GPerson& partner) {
                ++boxes;
                coupleWords += 3;
                if (!only && GTreeGraph::hasParentFamily(partner))
                    coupleWords += 2;
                childWords += GTreeGraph::shownChildCount(family);
                if (level < depth)
                    GTreeGraph::forEachChild(family, [&](const GPerson& child) { children.add(&child, multiplicity); });
            });
            // Child words count only when a deeper level is shown, so wordsAtLimit leaves them
            // out.
            totals.boxes = add(totals.boxes, times(multiplicity, boxes));
            totals.wordsAtLimit = add(totals.wordsAtLimit, times(multiplicity, coupleWords));
            totals.wordsBelowLimit = add(totals.wordsBelowLimit, times(multiplicity, coupleWords + childWords));
        }
        counts.addLevel(totals);
        if (children.isEmpty() || level >= depth || counts.boxesUpTo.back() > boxBound)
            return counts;
        frontier = std::move(children);
    }
}

std::uint64_t GTreeLevelCounts::boxes(unsigned limit) const
{
    return boxesUpTo[limit];
}

std::uint64_t GTreeLevelCounts::words(unsigned limit) const
{
    // Levels above the limit are charged their below-limit words and the limit level its at-limit
    // words: words(2) is wordsBelowUpTo[1] plus perLevel[2].wordsAtLimit. The limit is not
    // bounds-checked.
    const std::uint64_t below = limit == 0 ? 0 : wordsBelowUpTo[limit - 1];
    return add(below, perLevel[limit].wordsAtLimit);
}

// Keeps perLevel, boxesUpTo and wordsBelowUpTo the same length, one entry per level.
void GTreeLevelCounts::addLevel(const Level& level)
{
    perLevel.push_back(level);
    boxesUpTo.push_back(add(boxesUpTo.empty() ? 0 : boxesUpTo.back(), level.boxes));
    wordsBelowUpTo.push_back(add(wordsBelowUpTo.empty() ? 0 : wordsBelowUpTo.back(), level.wordsBelowLimit));
}
