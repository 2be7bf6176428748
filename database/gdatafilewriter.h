#pragma once

#include <iosfwd>
#include <string>

class ByteWriter;
class GEvent;
class GFamily;
class GMankind;
class GPerson;

// Writes a database as a data file (everything after the magic "TREE"); the layout is described
// above GDataFileReader. Every limit of the format is checked before the first byte goes out, so a
// refused save writes nothing.
class GDataFileWriter {
public:
    explicit GDataFileWriter(GMankind& database) : database(database) {}

    // False when the database does not fit the format (error() says why) or the stream failed.
    bool write(std::ostream& out);
    const std::string& error() const { return failure; }

private:
    bool fitsTheFormat(const std::string& viewState);
    void writeUserFields(ByteWriter& out) const;
    void writePerson(ByteWriter& out, const GPerson& person) const;
    void writeFamily(ByteWriter& out, const GFamily& family) const;
    void writeEvent(ByteWriter& out, const GEvent& event) const;
    // Progress for the status line, about 64 times per chunk.
    void reportProgress(const std::string& label, int k, int count) const;

    GMankind& database;
    std::string failure;
};
