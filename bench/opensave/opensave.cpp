// Opens a data file and saves it again, as a whole process, so that the work can be timed from
// outside beside other programs doing the same:
//
//     orvan_opensave IN.orf OUT.orf          write OUT.orf directly
//     orvan_opensave --safe IN.orf OUT.orf   as the program saves: a temporary file beside OUT.orf,
//                                            synced to the disk, then renamed over it
//
// Exit code 0 on success, 1 when the file could not be read or written (the reason on stderr).
#include "database/gmankind.h"
#include "platform/tempfilebeside.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <string>

namespace {

int failure(const std::string& what, const std::string& detail)
{
    std::cerr << what << (detail.empty() ? "" : ": " + detail) << '\n';
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    const bool safe = argc == 4 && std::string(argv[1]) == "--safe";
    if (argc != 3 && !safe)
        return failure("usage: orvan_opensave [--safe] IN.orf OUT.orf", "");
    const std::string input = argv[safe ? 2 : 1];
    const std::string output = argv[safe ? 3 : 2];

    // Left to the operating system at exit, as the program leaves it.
    auto* database = new GMankind;
    std::ifstream in(input, std::ios::binary);
    if (!in || !GMankind::checkMagic(in))
        return failure("not a data file", input);
    if (!database->readFile(in))
        return failure("cannot load " + input, database->fileError());

    if (safe) {
        TempFileBeside temporary(output, LinkRule::follow);
        temporary.stream().write(GMankind::magic.data(), std::streamsize(GMankind::magic.size()));
        if (!database->writeFile(temporary.stream()) || !temporary.syncAndClose() || !temporary.renameOver())
            return failure("cannot save " + output, database->fileError());
        return 0;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(GMankind::magic.data(), std::streamsize(GMankind::magic.size()));
    if (!database->writeFile(out))
        return failure("cannot save " + output, database->fileError());
    out.close();
    return out ? 0 : failure("cannot save " + output, "");
}
