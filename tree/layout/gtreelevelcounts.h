#pragma once

#include <cstdint>
#include <vector>

class GPerson;

// How many boxes and connection words the ancestor or descendant walk makes, generation by
// generation, so that the layout can size its arrays and, when a chart would be too large, show
// fewer generations instead. A person reached along several lines of descent (cousin marriages) is
// counted once per line, as the walks draw it, but visited once per generation with its
// multiplicity, so counting costs no more than the boxes it finds, and it stops as soon as the
// total passes the given bound. Counts saturate instead of wrapping.
class GTreeLevelCounts {
public:
    // Ancestors of `root` up to `depth` generations above it.
    static GTreeLevelCounts ancestors(const GPerson& root, unsigned depth, std::uint64_t boxBound);
    // `start` with its partners (only `onlyPartner` when set), their children, and so on down to
    // `depth` generations below it.
    static GTreeLevelCounts descendants(const GPerson& start, const GPerson* onlyPartner,
                                        unsigned depth, std::uint64_t boxBound);

    // Generations counted, level 0 being the start's; at least 1. When counting stopped at the
    // bound, the last level counted is the one that passed it.
    unsigned levels() const { return unsigned(perLevel.size()); }
    // The last limit that changes anything: beyond it the walk makes the same chart.
    unsigned deepestLimit() const { return levels() - 1; }

    // Totals for a chart cut at `limit` (at most deepestLimit()).
    std::uint64_t boxes(unsigned limit) const;
    std::uint64_t words(unsigned limit) const;
    std::uint64_t boxesAtLevel(unsigned level) const { return perLevel[level].boxes; }

private:
    struct Level {
        std::uint64_t boxes = 0;
        std::uint64_t wordsBelowLimit = 0;  // the level's words when deeper levels are shown
        std::uint64_t wordsAtLimit = 0;     // its words when it is the last level shown
    };

    std::vector<Level> perLevel;
    std::vector<std::uint64_t> boxesUpTo;  // running totals
    std::vector<std::uint64_t> wordsBelowUpTo;

    void addLevel(const Level& level);
};
