/*
 * Joins the record, cursor and import function tables into one array, in that order, built once on
 * the first call and kept for the program's life.
 */
#include "scripting/engine/scriptfunctions.h"

#include "scripting/engine/cursorfunctions.h"
#include "scripting/engine/importfunctions.h"
#include "scripting/engine/recordfunctions.h"

#include <algorithm>
#include <array>

std::span<const GExternalFunction> scriptFunctions()
{
    static const auto all = [] {
        std::array<GExternalFunction, recordFunctions.size() + cursorFunctions.size() + importFunctions.size()> table{};
        auto next = std::copy(recordFunctions.begin(), recordFunctions.end(), table.begin());
        next = std::copy(cursorFunctions.begin(), cursorFunctions.end(), next);
        std::copy(importFunctions.begin(), importFunctions.end(), next);
        return table;
    }();
    // The build fails when any table grows or shrinks, which keeps the count of 47 given for this
    // list true.
    static_assert(all.size() == 47);
    return all;
}
