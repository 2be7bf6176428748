#pragma once

#include <streambuf>
#include <vector>

// An output buffer over a file descriptor that it does not own (attached once it is open). It keeps
// the errno of the first write that failed, so that the user can be told why a save failed (a full
// disk, a failing device); a file stream keeps only that something failed.
class DescriptorBuffer : public std::streambuf {
public:
    DescriptorBuffer();
    DescriptorBuffer(const DescriptorBuffer&) = delete;
    DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

    void attach(int openDescriptor) { descriptor = openDescriptor; }

    // 0 while every write succeeded.
    int error() const { return firstError; }

protected:
    int_type overflow(int_type character) override;
    int sync() override;
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;

private:
    bool writeBuffered();
    bool writeAll(const char* next, const char* end);

    int descriptor = -1;
    std::vector<char> buffer;
    int firstError = 0;
};
