/*
 * Text too large for the space left goes through writeLarge: after a flush it fits the empty
 * buffer, unless it is a whole buffer or more, which goes straight to the stream.
 */
#include "database/bytewriter.h"

#include <ostream>

ByteWriter::ByteWriter(std::ostream& out)
    : out(out), buffer(std::make_unique_for_overwrite<char[]>(capacity)), cursor(buffer.get()),
      limit(buffer.get() + capacity)
{
}

void ByteWriter::writeLarge(std::string_view text)
{
    flush();
    if (text.size() >= capacity) {
        out.write(text.data(), std::streamsize(text.size()));
        return;
    }
    std::memcpy(cursor, text.data(), text.size());
    cursor += text.size();
}

void ByteWriter::flush()
{
    if (cursor != buffer.get())
        out.write(buffer.get(), std::streamsize(cursor - buffer.get()));
    cursor = buffer.get();
}
