#pragma once

#include "scripting/engine/grexxthread.h"

#include <span>

// The 47 external functions of the database, in the order in which they are registered and
// deregistered, each under the exact name scripts call it by.
std::span<const GExternalFunction> scriptFunctions();
