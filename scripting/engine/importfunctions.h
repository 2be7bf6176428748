#pragma once

#include "scripting/engine/grexxthread.h"

#include <array>

// importPerson to importDone, then getLanguage, getFilename and getNameOfTree, in registration order.
extern const std::array<GExternalFunction, 8> importFunctions;
