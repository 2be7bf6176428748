#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

class ByteReader;
class GEvent;
class GMankind;
class GPerson;

// The data file, after the 4-byte magic "TREE". Numbers are little-endian; a short is signed 16-bit,
// a long 32-bit; a string is its bytes and a 0 byte; a date the 4 bytes of a GDate; a position the
// 1-based place of a person in "MANS". A tagged record is pairs of a tag byte and a value, ended by 0.
//
//   "USER" (only with definitions)  short n; n times: type letter 'A' yes/no, 'B' text, 'C' number,
//                                   'D' date, then the name as a string
//   "MANS"                          short n; n person records
//   "REL!" (older files "RELS")     short m; m family records (in "RELS" without the tagged part)
//   "EVEN" (optional on reading)    short e; e event records
//   "PARM" (optional on reading)    tagged: 'C' short current position, 'D' short root position,
//                                   'J' short length L and L bytes of the views' state; any other
//                                   tag is followed by 2 bytes that are skipped
//
//   person (tagged)  'J' long PID, 'A' surname, 'B' first names, 'I' byte sex, 'C' birth place,
//                    'H' death place, 'K' occupation, 'L' address, 'E' memo, 'F' picture, 'M' file
//                    names each as a string and an empty string after the last, 'D' date of birth,
//                    'G' date of death, 'N' short c and c times (short field number, the value in the
//                    form of the field's type: yes/no a byte 'Y'/'N'/'U', text a string, number a
//                    long, date a date; a field number 0 is followed by the real one)
//   family           short partner 1, short partner 2, short c, c child positions, then (tagged)
//                    'D' long Fid, 'A' marriage date, 'B' divorce date, 'C' marriage place
//   event (tagged)   'A' title, 'B' first date, 'C' second date, 'D' first text, 'E' second text,
//                    'F' short c and c times (short position, role string)
//
// In a tagged record an unknown tag is a single byte and is skipped. Strings that are not valid
// UTF-8 come from older files in code page 850 and are converted; a '\' in a file name becomes '/'.
//
// The reader trusts nothing: a truncated record, a negative count or length, a position or field
// number out of range, a person who is partner and child of one family or twice partner of one,
// a child of two families and anyone who is their own ancestor all fail the load.
class GDataFileReader {
public:
    explicit GDataFileReader(GMankind& database) : database(database) {}

    // Replaces the database by the stream's content; false with error() on damage (the caller then
    // makes a new database). The renumbering question may be asked. The stream is read `window`
    // bytes at a time.
    bool read(std::istream& in, std::size_t window);
    const std::string& error() const { return failure; }
    bool renumbered() const { return didRenumber; }

private:
    bool readAll(ByteReader& in);
    bool readUserFields(ByteReader& in);
    bool readPersons(ByteReader& in);
    bool readPerson(ByteReader& in, GPerson& person);
    bool readUserValues(ByteReader& in, GPerson& person);
    bool readFamilies(ByteReader& in, bool withTags);
    bool readEvents(ByteReader& in);
    bool readEvent(ByteReader& in, GEvent& event);
    bool readParameters(ByteReader& in);
    bool checkAncestry();
    void sortRelations();
    GPerson* personAt(int position) const;
    // The stored text as UTF-8: itself when valid, else converted from code page 850 (valid until
    // the next call).
    std::string_view text(std::string_view stored);
    // The next string of the file, as text().
    std::string_view readText(ByteReader& in);
    bool fail(std::string why);
    void reportProgress(const std::string& text, int j, int count) const;

    GMankind& database;
    int currentPosition = 1;
    int rootPosition = 1;
    std::string viewState;
    std::string failure;
    std::string converted;
    bool didRenumber = false;
};
