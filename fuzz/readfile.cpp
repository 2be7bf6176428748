// Fuzz target of the data file reader: any bytes after the magic. A file that loads must save, load
// again and save to the same bytes; nothing may crash, leak or read out of bounds.

#include "database/gmankind.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// Small inputs then still cross the reader's window edges and widen it for long strings.
constexpr std::size_t readWindow = 16;

std::string saved(GMankind& database)
{
    std::ostringstream out;
    if (!database.writeFile(out))
        std::abort();  // a database that was loaded must fit the format again
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static GMankind* database = new GMankind;  // one database, replaced by every load
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (!database->readFile(in, readWindow)) {
        if (database->personCount() != 1)
            std::abort();  // a failed load leaves a new database
        return 0;
    }
    const std::string first = saved(*database);
    std::istringstream again(first);
    if (!database->readFile(again, readWindow))
        std::abort();
    if (saved(*database) != first)
        std::abort();
    return 0;
}
