#pragma once

#include <unistd.h>

// A descriptor closed when it goes out of scope, unless it was released to a new owner.
struct ScopedDescriptor {
    int fd = -1;

    ScopedDescriptor() = default;
    explicit ScopedDescriptor(int opened) : fd(opened) {}
    ScopedDescriptor(const ScopedDescriptor&) = delete;
    ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;
    ScopedDescriptor(ScopedDescriptor&& other) noexcept : fd(other.release()) {}
    ScopedDescriptor& operator=(ScopedDescriptor&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    ~ScopedDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }

    // Closes what it holds and holds `opened` instead.
    void reset(int opened = -1)
    {
        if (fd >= 0)
            ::close(fd);
        fd = opened;
    }

    int release()
    {
        const int released = fd;
        fd = -1;
        return released;
    }
};
