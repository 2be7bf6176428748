#pragma once

// The interpreter's programming interface with every part of it declared, whichever file includes
// it first.
#ifndef INCL_REXXSAA
#define INCL_REXXSAA
#endif
#include <rexxsaa.h>
