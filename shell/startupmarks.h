#pragma once

#include <functional>
#include <string_view>

// Start-up progress marks ("1 ", "2 ", ..., "2.2.1"): written to standard output and flushed at
// once, so that a start that fails can be located from a console. Nothing else of the program
// writes to standard output.
void writeStartupMark(std::string_view mark);

// Tests collect the marks instead; an empty function restores standard output.
void setStartupMarkSink(std::function<void(std::string_view)> sink);
