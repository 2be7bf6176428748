#include "windows/programswitches.h"

// Built on first call, and every caller shares this one instance.
GProgramSwitches& programSwitches()
{
    static GProgramSwitches switches;
    return switches;
}
