#pragma once

#include <type_traits>
#include <utility>

// Work that a thread hands to another through Qt's event queue (a queued or a blocking queued call)
// is built on the sending thread, then called and destroyed on the receiving one, or destroyed back
// on the sender when Qt lets go of it there last (a blocking call, or a queued one that ran before
// the sender returned). Qt orders these steps by its own lock and reference count, built without
// ThreadSanitizer and so unseen by it, which then takes the receiver's first touch of the work for a
// race. HandedOver tells it of that order on the work's own object: released where it is built,
// acquired where it is called or destroyed, released again after its call for the destruction that
// follows, and compiled away outside the ThreadSanitizer build. Only the work itself is ordered:
// what the sender changes after posting still races with it, and is still reported.

#if defined(__SANITIZE_THREAD__)
#define ORVAN_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ORVAN_THREAD_SANITIZER 1
#endif
#endif

#ifdef ORVAN_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#define ORVAN_HAND_OVER(object) __tsan_release(static_cast<void*>(object))
#define ORVAN_TAKE_OVER(object) __tsan_acquire(static_cast<void*>(object))
#else
#define ORVAN_HAND_OVER(object) static_cast<void>(object)
#define ORVAN_TAKE_OVER(object) static_cast<void>(object)
#endif

template <class Work>
class HandedOver {
public:
    explicit HandedOver(Work work) : work(std::move(work)) { ORVAN_HAND_OVER(this); }
    HandedOver(const HandedOver& other) : work(other.work) { ORVAN_HAND_OVER(this); }
    HandedOver(HandedOver&& other) noexcept(std::is_nothrow_move_constructible_v<Work>)
        : work(std::move(other.work))
    {
        ORVAN_HAND_OVER(this);
    }
    HandedOver& operator=(const HandedOver&) = delete;
    HandedOver& operator=(HandedOver&&) = delete;
    ~HandedOver() { ORVAN_TAKE_OVER(this); }

    decltype(auto) operator()()
    {
        ORVAN_TAKE_OVER(this);
        const HandBackOnReturn handBack{this};
        return work();
    }

private:
    struct HandBackOnReturn {
        HandedOver* work;
        ~HandBackOnReturn() { ORVAN_HAND_OVER(work); }
    };

    Work work;
};

// The work to give to QMetaObject::invokeMethod (or any queue of Qt's) when it crosses threads.
template <class Work>
HandedOver<std::decay_t<Work>> handedOver(Work&& work)
{
    return HandedOver<std::decay_t<Work>>(std::forward<Work>(work));
}
