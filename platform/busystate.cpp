/*
 * Forwards the busy-state calls to handlers held in one function-local static, so each call
 * reaches what setBusyStateHandlers() last installed; an empty handler makes its call do nothing
 * and isProgramBusy() false.
 */
#include "platform/busystate.h"

#include <utility>

namespace {

struct Handlers {
    std::function<void()> enter;
    std::function<void()> leave;
    std::function<bool()> query;
};

Handlers& handlers()
{
    static Handlers installed;
    return installed;
}

} // namespace

void enterBusyState()
{
    if (handlers().enter)
        handlers().enter();
}

void leaveBusyState()
{
    if (handlers().leave)
        handlers().leave();
}

bool isProgramBusy()
{
    return handlers().query && handlers().query();
}

void setBusyStateHandlers(std::function<void()> enter, std::function<void()> leave, std::function<bool()> query)
{
    handlers() = {std::move(enter), std::move(leave), std::move(query)};
}
