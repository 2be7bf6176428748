#include "database/bytewriter.h"

#include <algorithm>
#include <ostream>

void ByteWriter::grow(std::size_t bytes)
{
    const std::size_t used = std::size_t(cursor - buffer.get());
    const std::size_t size = std::max(used + bytes, 2 * std::size_t(limit - buffer.get()) + 4096);
    auto larger = std::make_unique_for_overwrite<char[]>(size);
    if (used > 0)
        std::memcpy(larger.get(), buffer.get(), used);
    buffer = std::move(larger);
    cursor = buffer.get() + used;
    limit = buffer.get() + size;
}

void ByteWriter::flush()
{
    const std::size_t used = std::size_t(cursor - buffer.get());
    if (used > 0)
        out.write(buffer.get(), std::streamsize(used));
    cursor = buffer.get();
}
