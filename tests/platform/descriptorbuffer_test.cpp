#include "platform/descriptorbuffer.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>

// The device that is always full fails each write as a full disk does.
TEST(DescriptorBuffer, AFailedWriteFailsTheStreamAndKeepsTheSystemsReason)
{
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0)
        GTEST_SKIP() << "no /dev/full here to stand for a full disk";
    DescriptorBuffer buffer;
    buffer.attach(full);
    std::ostream out(&buffer);
    out << std::string(100000, 'x');  // more than the buffer holds: written before the flush
    EXPECT_FALSE(out);
    out.clear();
    out.flush();
    EXPECT_FALSE(out);
    EXPECT_EQ(buffer.error(), ENOSPC);
    ::close(full);
}
