#include "windows/packedcolumnwidths.h"

#include <cstdint>

int PackedColumnWidths::pack(int first, int second)
{
    // Unsigned arithmetic: a wide first column must not overflow a signed int.
    const auto high = std::uint32_t(first) << 16;
    const auto low = std::uint32_t(std::int32_t(std::int16_t(second)));
    return int(high + low);
}

PackedColumnWidths PackedColumnWidths::unpack(int packed)
{
    const auto bits = std::uint32_t(packed);
    return {int(bits >> 16 & 0xFFFF), int(bits & 0xFFFF)};
}
