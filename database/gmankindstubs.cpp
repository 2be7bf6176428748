// Temporary: the data file and the import repair follow.
#include "database/gmankind.h"

#include <istream>
#include <ostream>

// Only flushes the stream and answers false.
bool GMankind::writeFile(std::ostream& out) { out.flush(); return false; }
// Calls newDatabase and answers false.
bool GMankind::readFile(std::istream&) { newDatabase(); return false; }
// Reads four bytes and compares them with magic; on a short read or a mismatch the stream's error
// state is cleared and it is rewound, so the caller can read the same bytes again.
bool GMankind::checkMagic(std::istream& in)
{
    char bytes[4] = {};
    const auto start = in.tellg();
    if (in.read(bytes, 4) && std::string_view(bytes, 4) == magic)
        return true;
    in.clear();
    in.seekg(start);
    return false;
}
bool GMankind::checkNumbers() { return false; }
GPerson* GMankind::newStagedPerson() { return nullptr; }
GFamily* GMankind::newStagedFamily() { return nullptr; }
bool GMankind::finishImport(std::string*, bool, bool) { return false; }
void GMankind::resolveStagedReferences() {}
void GMankind::mergeDuplicatePartnerships(GPerson*) {}
void GMankind::checkAncestorLoops(GPerson*) {}
void GMankind::transferComponents() {}
