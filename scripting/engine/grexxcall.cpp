/*
 * Reads arguments and writes results for one external function call, and turns argument text into
 * numbers. A null strptr marks an omitted argument. setResult writes into the interpreter's buffer
 * when the text fits and otherwise into a block from RexxAllocateMemory. leadingNumber parses a
 * leading integer with saturation, and leadingIdentifier narrows it to the identifier range.
 */
#include "scripting/engine/grexxcall.h"

#include "scripting/engine/grexxthread.h"

#include <charconv>
#include <cstring>
#include <limits>

// Runs as each call ends, so a Stop asked during the function raises the halt.
GRexxCall::~GRexxCall()
{
    GRexxThread::haltIfAsked();
}

std::optional<std::string_view> GRexxCall::argument(unsigned long i) const
{
    // An index past the count and an omitted argument both give nullopt, without telling which.
    if (i >= argumentCount || arguments[i].strptr == nullptr)
        return std::nullopt;
    return std::string_view(arguments[i].strptr, arguments[i].strlength);
}

bool GRexxCall::hasNoOmittedArgument() const
{
    for (unsigned long i = 0; i < argumentCount; ++i)
        if (arguments[i].strptr == nullptr)
            return false;
    return true;
}

bool GRexxCall::setResult(std::string_view text)
{
    if (text.empty()) {
        setNoResult();
        return true;
    }
    // Reuse needs the current strlength, which a shorter result lowers: after writing 10 bytes, a
    // 300-byte result in the same call takes a fresh block.
    if (text.size() <= result->strlength && result->strptr != nullptr) {
        std::memcpy(result->strptr, text.data(), text.size());
        result->strlength = static_cast<ULONG>(text.size());
        return true;
    }
    // ULONG may be narrower than size_t, so the length is checked before it is cast.
    if (text.size() > std::numeric_limits<ULONG>::max())
        return false;
    auto* block = static_cast<char*>(RexxAllocateMemory(static_cast<ULONG>(text.size())));
    if (block == nullptr)
        return false;
    std::memcpy(block, text.data(), text.size());
    result->strptr = block;
    result->strlength = static_cast<ULONG>(text.size());
    return true;
}

bool GRexxCall::setResult(std::uint64_t number)
{
    // 24 characters hold the 20 digits of the largest uint64_t, so to_chars cannot run out of
    // room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return setResult(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void GRexxCall::setNoResult()
{
    result->strlength = 0;
}

std::int64_t leadingNumber(std::string_view text)
{
    std::size_t pos = 0;
    // Skips space and the characters from tab to carriage return, the C locale's white space.
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    constexpr auto limit = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        const int digit = text[pos] - '0';
        // value > (limit - digit) / 10 means value * 10 + digit would pass the limit;
        // "99999999999999999999" gives INT64_MAX, "-" before it gives -INT64_MAX, and "  -12ab"
        // gives -12.
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    return negative ? -value : value;
}

std::uint32_t leadingIdentifier(std::string_view text)
{
    const auto value = leadingNumber(text);
    // 0 and negative values give 0; values above 4294967295 give that maximum.
    if (value <= 0)
        return 0;
    return value > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                             : static_cast<std::uint32_t>(value);
}
