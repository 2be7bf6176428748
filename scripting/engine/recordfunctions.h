#pragma once

#include "scripting/engine/grexxthread.h"

#include <array>
#include <cstddef>

// The functions that read and set the fields of the current person (getPID to addFile) and of the
// current family (getFid to setDivorceDate), in registration order.
extern const std::array<GExternalFunction, 34> recordFunctions;

// The most characters a script stores in a text field; a longer text is cut (by characters, never
// inside one) and the setter answers "0". Values set elsewhere may be longer and are read whole.
constexpr std::size_t scriptTextLimit = 256;
constexpr std::size_t scriptMemoLimit = 4096;
