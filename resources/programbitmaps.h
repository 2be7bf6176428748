#pragma once

// Makes the program's own bitmaps (":/bitmaps/<number>") available to Qt. The bitmaps live in a
// static library, whose resource data the linker keeps only when something calls this. Safe to call
// more than once and from any thread.
void initializeProgramBitmaps();
