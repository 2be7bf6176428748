#include "platform/gui/iapplication.h"
#include "scripting/engine/grexxthread.h"
#include "shell/gprogram.h"
#include "shell/startupmarks.h"
#include "shell/testprobe.h"

#include <optional>
#include <string>

// Only the first argument counts: the data file to open. It is taken before Qt sees the command
// line, so that no argument is ever read as one of Qt's own options.
int main(int argc, char* argv[])
{
    // The interpreter's options and the stop signal are process-wide: set while this is the only
    // thread (the windowing system's connection starts threads of its own).
    GRexxThread::prepareProcess();
    writeStartupMark("1 ");
    std::optional<std::string> dataFile;
    if (argc > 1)
        dataFile = argv[1];
    int qtArgumentCount = 1;
    IApplication application(qtArgumentCount, argv);
    installTestProbe();
    return runProgram(dataFile);
}
