#pragma once

#include <cstdint>
#include <vector>

// How the owned windows of one owner follow it in the desktop's stacking where the program places
// them itself: told of each restack of the owner, it says which of them go back just above it. Only
// a rise of the owner brings them back, so a window the user sent behind the owner stays there until
// the owner rises again; a window manager that puts the owner back over them (one that keeps the
// active window on top) is answered a few times only until the owner is activated anew. Pure logic
// over window ids, no display needed.
class OwnedStacking {
public:
    using Window = std::uint32_t;

    // Whether the owner has risen between two orders (bottom first): it stands above a window in
    // `after` that stood above it in `before` and kept its place among the windows the owner did not
    // pass (so the owner moved, not that window), or it was not in `before`. The `moving` windows,
    // restacked on request meanwhile, are left out of those.
    static bool hasRisen(const std::vector<Window>& before, const std::vector<Window>& after, Window owner,
                         const std::vector<Window>& moving = {});
    // The owned windows below the owner in the order, in the order of `owned`.
    static std::vector<Window> below(const std::vector<Window>& order, Window owner, const std::vector<Window>& owned);

    // The owner has been restacked (or mapped) from `before` to `after` (bottom first). `owned` lists
    // the shown owned windows, the one to be topmost last; `moving` those being put above the owner
    // meanwhile. The windows to put above the owner, in that order (each above the one before):
    // those below it when it has risen or has been put back over a moving one; none when not, or
    // too often already.
    std::vector<Window> ownerRestacked(const std::vector<Window>& before, const std::vector<Window>& after,
                                       Window owner, const std::vector<Window>& owned,
                                       const std::vector<Window>& moving = {});

    // The owner has become the active window anew: its rises are answered again.
    void ownerActivated();

    // Answers to the owner's rises while it stays the active window, at most: the window manager may
    // put it back over them some time after each answer, which would otherwise go on for ever.
    static constexpr int maxAnswersPerActivation = 8;

private:
    int answers = 0;
};
