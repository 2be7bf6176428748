#pragma once

#include "scripting/engine/grexxthread.h"

#include <array>

// doStack, selectPerson, selectFamily, sortPersons and sortFamilies, in registration order.
extern const std::array<GExternalFunction, 5> cursorFunctions;
