/*
 * Decodes one record from the word array. A leading 0 marks a two-word hidden-parents marker;
 * anything else starts a family record whose third word holds the child count and two flags. next
 * lets callers walk the array record by record.
 */
#include "tree/layout/gconnectionrecord.h"

#include <cassert>

GConnectionRecord GConnectionRecord::at(std::span<const std::uint32_t> words, std::size_t word)
{
    assert(word + 2 <= words.size() && "connection record out of range");
    GConnectionRecord record;
    if (words[word] == 0) {
        record.isMarker = true;
        // Subtracting 1 turns a stored reference into a box index.
        record.box = words[word + 1] - 1;
        record.next = word + 2;
        return record;
    }
    assert(word + 3 <= words.size() && "family record out of range");
    record.partner1 = words[word] - 1;
    record.partner2 = words[word + 1] - 1;
    const std::uint32_t flags = words[word + 2];
    const std::size_t count = flags & childCountMask;
    record.hiddenChildren = (flags & hiddenChildrenBit) != 0;
    record.hiddenSiblings = (flags & hiddenSiblingsBit) != 0;
    assert(word + 3 + count <= words.size() && "family record children out of range");
    // The child references stay in the array rather than being copied, so the record is only valid
    // while the words are.
    record.childRefs = words.subspan(word + 3, count);
    record.next = word + 3 + count;
    return record;
}
