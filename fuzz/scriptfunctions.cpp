// Fuzz target of the 47 script functions, called the way the interpreter calls them: a sequence of
// calls, each a function chosen by one byte with up to three arguments (any bytes, or left out),
// against a small database with the script state of a run around them. Nothing may crash, read out
// of bounds or leak, and a result may never be longer than the buffer it was written to.
//
// Input: per call, a byte choosing the function, a byte whose value modulo 4 is the argument count,
// then per argument a length byte (255: the argument is left out) and that many bytes.

#include "database/gmankind.h"
#include "database/gperson.h"
#include "scripting/engine/gscripthost.h"
#include "scripting/engine/gscriptsession.h"
#include "scripting/engine/scriptfunctions.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class SilentHost : public GScriptHost {
public:
    std::string dataFileName() override { return "/tmp/tree.orf"; }
    std::string chooseFile(const std::string& title, const std::string&) override { return title; }
    bool keepImportLeftovers() override { return keep = !keep; }

private:
    bool keep = false;
};

// Two partners with two children: enough for every move along the family graph.
void buildDatabase(GMankind& database)
{
    database.newDatabase();
    database.getCurrentPerson()->setName("Meyer");
    database.getCurrentPerson()->setMemo("a\r\n\r\nb");
    database.getCurrentPerson()->addFile("file.txt");
    database.addPartner();
    database.addChild(1);
    database.addChild(1);
    database.rememberCurrent();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static GMankind* database = new GMankind;
    static SilentHost host;
    buildDatabase(*database);
    GScriptSession session(*database, host);
    if (!session.begin())
        std::abort();
    const auto functions = scriptFunctions();
    std::size_t pos = 0;
    while (pos + 2 <= size) {
        const auto& function = functions[data[pos] % functions.size()];
        const unsigned long count = data[pos + 1] % 4;
        pos += 2;
        std::vector<std::string> texts(count);
        std::vector<RXSTRING> arguments(count, RXSTRING{0, nullptr});
        for (unsigned long i = 0; i < count && pos < size; ++i) {
            const std::size_t length = data[pos++];
            if (length == 255)
                continue;   // left out: a null string
            const std::size_t taken = std::min(length, size - pos);
            texts[i].assign(reinterpret_cast<const char*>(data + pos), taken);
            pos += taken;
            arguments[i] = RXSTRING{ULONG(taken), texts[i].data()};
        }
        char buffer[RXAUTOBUFLEN];
        RXSTRING result{RXAUTOBUFLEN, buffer};
        const auto code = function.entry(function.name, count, arguments.data(), nullptr, &result);
        if (code > 1)
            std::abort();   // 0 valid, 1 an incorrect call; nothing else
        if (result.strptr != buffer)
            RexxFreeMemory(result.strptr);
        else if (result.strlength > RXAUTOBUFLEN)
            std::abort();
    }
    session.end();
    return 0;
}
