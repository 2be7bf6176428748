#pragma once

#include <cstdint>
#include <optional>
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

    // What the owner did between two orders (bottom first), told by the fewest windows that moved
    // to make the one order out of the other: it moved and stands above a window it stood below,
    // or was not in `before` (risen); it may have done so, or the windows it passed may have sunk
    // below it, as many moves either way (unclear: a window lowered from right above the owner looks
    // just as the owner raised over it); or neither. The `moving` windows, restacked on request
    // meanwhile, are left out.
    enum class Rise { none, unclear, risen };
    static Rise riseOf(const std::vector<Window>& before, const std::vector<Window>& after, Window owner,
                       const std::vector<Window>& moving = {});
    // The owned windows below the owner in the order, in the order of `owned`.
    static std::vector<Window> below(const std::vector<Window>& order, Window owner, const std::vector<Window>& owned);

    // The owner has been restacked (or mapped) from `before` to `after` (bottom first). `owned` lists
    // the shown owned windows, the one to be topmost last; `moving` those being put above the owner
    // meanwhile; `ownerActive` whether the owner is the active window. The windows to put above the
    // owner, in that order (each above the one before): those below it when it has risen or has been
    // put back over a moving one; none when not, or too often already.
    // An unclear rise is judged anew over the whole of the window manager's restack where it tells
    // when that is over (`settles`, see settled): a window manager may restack many windows to lower
    // one, and the server may tell them in parts. A clear rise over the whole of it so far is
    // answered at once. Then, or where the window manager does not tell,
    // an unclear rise counts when the owner is active, as a user's rise makes it; otherwise it counts
    // if the owner is activated before anything else restacks (see ownerActivated).
    std::vector<Window> ownerRestacked(const std::vector<Window>& before, const std::vector<Window>& after,
                                       Window owner, const std::vector<Window>& owned,
                                       const std::vector<Window>& moving = {}, bool ownerActive = true,
                                       bool settles = false);
    // The window manager's restack is over, the order being `now`: the windows to put above the owner
    // for an unclear rise of it during that restack, as ownerRestacked.
    std::vector<Window> settled(const std::vector<Window>& now, Window owner, const std::vector<Window>& owned,
                                const std::vector<Window>& moving, bool ownerActive);
    // Windows other than the owner and the moving ones have been restacked: an unclear rise of the
    // owner before is no longer taken as one.
    void othersRestacked();

    // The owner has become the active window anew: its rises are answered again. Whether an unclear
    // rise of the owner is taken as one now (its windows below it go back above it).
    bool ownerActivated();

    // Answers to the owner's rises while it stays the active window, at most: the window manager may
    // put it back over them some time after each answer, which would otherwise go on for ever.
    static constexpr int maxAnswersPerActivation = 8;

private:
    std::vector<Window> answer(Rise rise, const std::vector<Window>& after, Window owner, const std::vector<Window>& owned,
                               const std::vector<Window>& moving, bool ownerActive);

    int answers = 0;
    bool unclearRise = false;   // until the owner's activation
    std::optional<std::vector<Window>> unclearSince;   // the order before, until the restack is over
};
