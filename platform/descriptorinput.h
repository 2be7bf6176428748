#pragma once

#include <istream>
#include <streambuf>
#include <vector>

// An input stream over a file descriptor that it owns and closes: a file opened once, after its
// name was judged (openToRead()), read with the seeking a reader needs to measure the file and to
// step back.
class DescriptorInput : public std::istream {
public:
    explicit DescriptorInput(int openDescriptor);
    ~DescriptorInput() override;
    DescriptorInput(const DescriptorInput&) = delete;
    DescriptorInput& operator=(const DescriptorInput&) = delete;

    void close();
    // The errno of the first read that failed (the stream then ends there); 0 while none did.
    int readError() const { return input.error; }

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(int descriptor);
        int descriptor = -1;
        int error = 0;

    protected:
        int_type underflow() override;
        std::streamsize xsgetn(char* bytes, std::streamsize count) override;
        pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
        pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

    private:
        std::streamsize readSome(char* bytes, std::streamsize count);
        std::vector<char> buffer;
    };

    Buffer input;
};
