#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Turns what a script writes to standard output and standard error, in whatever chunks the pipe
// delivers it, into the lines of its output window. A line ends at LF, or at a run of CRs together
// with one LF right after it (so CR LF and CR CR LF are one line end, and LF LF an empty line). A
// line shows at most its first 255 characters; the rest up to its end is dropped, which keeps the
// memory of one line fixed.
//
// The result does not depend on how the output is cut into chunks: a CR LF pair split between two
// reads is one line end, and an LF that follows a line cut at the limit still ends the next line.
// One object serves one run, on one thread at a time.
class GScriptOutputLines {
public:
    static constexpr std::size_t lineLimit = 255;   // characters (UTF-8 code points)

    // The lines this chunk completes, in order.
    std::vector<std::string> take(std::string_view chunk);
    // At the end of the output: the last line when the output did not end with a line end.
    std::optional<std::string> finish();

private:
    void endLine(std::vector<std::string>& lines);

    std::string line;                  // the current line so far, at most lineLimit characters
    std::size_t lineCharacters = 0;
    bool cutAtLimit = false;           // the current line was shown already, cut at the limit
    bool inCarriageReturns = false;    // the last line ended with CR: more CRs and one LF still belong to it
};
