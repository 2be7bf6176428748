#pragma once

#include "scripting/engine/rexx.h"

#include <cstdint>
#include <optional>
#include <string_view>

// One call of an external function from a script: its arguments and its result string.
//
// Arguments are counted strings that may hold NUL bytes, so they are read only as string views of
// their given length. An argument the script left out in the middle of the list (f(,'b')) arrives
// as a null pointer; left-out trailing arguments are not counted at all.
//
// The interpreter hands over a result buffer of its own (256 bytes). A result that fits is written
// there; a longer one goes into a block from RexxAllocateMemory, which the interpreter then owns and
// frees. "No result" is an empty string: an untouched result would give the script the whole
// buffer, 256 NUL bytes.
class GRexxCall {
public:
    GRexxCall(unsigned long argumentCount, const RXSTRING* arguments, RXSTRING* result)
        : argumentCount(argumentCount), arguments(arguments), result(result)
    {
    }
    // A Stop that came while the function ran (a dialog it showed, say) halts the script before its
    // next clause.
    ~GRexxCall();
    GRexxCall(const GRexxCall&) = delete;
    GRexxCall& operator=(const GRexxCall&) = delete;

    unsigned long count() const { return argumentCount; }
    // Argument i (0-based); nullopt when it is beyond the count or was left out.
    std::optional<std::string_view> argument(unsigned long i) const;
    // True when every one of the count arguments was given.
    bool hasNoOmittedArgument() const;

    // Stores text as the result; false when a block for a long result could not be had.
    bool setResult(std::string_view text);
    bool setResult(std::uint64_t number);
    void setNoResult();

private:
    unsigned long argumentCount;
    const RXSTRING* arguments;
    RXSTRING* result;
};

// Numbers in arguments are read by the leading-part rule of the C runtime's integer conversion:
// leading white space, an optional sign, decimal digits; the first other character ends the number
// and a text that does not start with one reads as 0. Unlike the runtime, values beyond the range
// saturate instead of overflowing.
std::int64_t leadingNumber(std::string_view text);
// The same, clamped to the range of record identifiers: negative values read as 0.
std::uint32_t leadingIdentifier(std::string_view text);
