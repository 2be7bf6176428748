#pragma once

#include <functional>

// Switches of the program that the shell keeps (profile application MAIN) and the settings window
// shows: the shell fills these in at start-up, since windows sit below it. A switch left empty is
// shown disabled.
struct GProgramSwitch {
    std::function<int()> get;
    std::function<void(int)> set;

    bool isAvailable() const { return get && set; }
};

struct GProgramSwitches {
    GProgramSwitch backupOnSave;       // DOBACKUP: the next save keeps a backup copy
    GProgramSwitch impPresOption;      // IMPPRES: a script import keeps unconnected persons unasked
    GProgramSwitch flatToolButtons;    // BLB: the main window's tool buttons are flat
};

GProgramSwitches& programSwitches();
