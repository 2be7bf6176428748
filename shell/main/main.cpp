#include "platform/gui/iapplication.h"
#include "scripting/engine/grexxthread.h"
#include "shell/commandline.h"
#include "shell/gprogram.h"
#include "shell/startupmarks.h"
#include "shell/testprobe.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// Only the first argument counts: the data file to open (see commandline.h). It is taken before Qt
// sees the command line, so that no argument is ever read as one of Qt's own options.
int main(int argc, char* argv[])
{
    const CommandLine commandLine = readCommandLine(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    if (commandLine.showUsage) {
        std::printf("%s\n", usageLine());
        return 0;
    }
    // The interpreter's options and the stop signal are process-wide: set while this is the only
    // thread (the windowing system's connection starts threads of its own).
    GRexxThread::prepareProcess();
    writeStartupMark("1 ");
    int qtArgumentCount = 1;
    IApplication application(qtArgumentCount, argv);
    installTestProbe();
    return runProgram(commandLine.dataFile);
}
