/*
 * Writes start-up marks to standard output, or to a sink a test installs, under one mutex.
 */
#include "shell/startupmarks.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace {

std::mutex sinkLock;
std::function<void(std::string_view)> markSink;

} // namespace

void writeStartupMark(std::string_view mark)
{
    // The lock also keeps the sink from being swapped during a call.
    std::scoped_lock guard(sinkLock);
    if (markSink) {
        markSink(mark);
        return;
    }
    std::fwrite(mark.data(), 1, mark.size(), stdout);
    std::fflush(stdout);
}

void setStartupMarkSink(std::function<void(std::string_view)> sink)
{
    std::scoped_lock guard(sinkLock);
    markSink = std::move(sink);
}
