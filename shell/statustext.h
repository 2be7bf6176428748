#pragma once

#include <cstdint>
#include <string>

// What the status line counts: the database's persons and families, and the tree's generation
// limits (65535 for unlimited, as the tree reports them) beside the generations its last layout found.
struct StatusCounts {
    long persons = 0;
    long families = 0;
    std::uint16_t ancestorLimit = 0xFFFF;
    std::uint16_t ancestorGenerations = 0;
    std::uint16_t descendantLimit = 0xFFFF;
    std::uint16_t descendantGenerations = 0;
};

// The status line: each count followed by its text (2484 persons, 2486 families, 2480 generations
// of ancestors and 2482 of descendants; the next text, 2485 and so on, for a count of 1); a set limit
// stands before the generations with a '/' after it. The texts carry their own blanks.
std::string statusText(const StatusCounts& counts);
