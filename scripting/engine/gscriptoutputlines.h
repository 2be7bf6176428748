#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Turns a script's output, as it arrives in chunks of any size, into the lines of the output window.
// A line ends at LF, or at CR together with every CR right after it and one LF after those, also when
// the pair is split between two chunks (a lone LF after a line is a line end of its own, never taken
// for the second half of a CR LF). A line keeps at most 255 characters: it is shown as soon as a
// further character comes, and the rest up to its line end is dropped. Memory is fixed per run.
class GScriptOutputLines {
public:
    static constexpr std::size_t lineLimit = 255;   // characters (UTF-8 sequences are kept whole)

    // The lines this chunk completes, in order.
    std::vector<std::string> take(std::string_view chunk);
    // At the end of the output: the last line when it had no line end.
    std::optional<std::string> finish();

private:
    std::string pending;
    std::size_t pendingCharacters = 0;
    bool skipping = false;    // the shown part of an overlong line is out; drop up to its end
    bool afterCr = false;     // the last line ended with CR: further CRs and one LF belong to it
};
