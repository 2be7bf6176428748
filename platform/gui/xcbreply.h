#pragma once

#include <cstdlib>
#include <memory>

// A reply or an event that xcb handed over: the receiver frees it, with free().
struct FreeXcbReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using XcbReply = std::unique_ptr<Reply, FreeXcbReply>;
