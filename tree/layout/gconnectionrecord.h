#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The connection records of a chart, stored one after the other in an array of 32-bit words. A box
// reference is the box's index plus 1, so it is never 0.
//
//   family record:         partner 1 ref, partner 2 ref, count and flags, n child refs
//                          (count and flags: bits 0-29 n, bit 30 the family has children but none
//                          are shown, bit 31 the family has children besides those shown)
//   hidden-parents marker: 0, ref of a person whose parents exist but are not shown
struct GConnectionRecord {
    static constexpr std::uint32_t childCountMask = 0x3FFFFFFF;
    static constexpr std::uint32_t hiddenChildrenBit = 0x40000000;
    static constexpr std::uint32_t hiddenSiblingsBit = 0x80000000;

    bool isMarker = false;
    std::size_t box = 0;       // marker: the box whose parents are hidden
    std::size_t partner1 = 0;  // family record: box indexes, not references
    std::size_t partner2 = 0;
    bool hiddenChildren = false;
    bool hiddenSiblings = false;
    std::span<const std::uint32_t> childRefs;  // references: index + 1
    std::size_t next = 0;                      // the word where the next record starts

    std::size_t childCount() const { return childRefs.size(); }
    std::size_t child(std::size_t i) const { return childRefs[i] - 1; }

    // The record that starts at `word`. The words must come from a layout, which writes only
    // whole records with valid references.
    static GConnectionRecord at(std::span<const std::uint32_t> words, std::size_t word);
};
