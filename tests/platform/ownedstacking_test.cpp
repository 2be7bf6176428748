#include "platform/ownedstacking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Order = std::vector<OwnedStacking::Window>;

// Window ids of the cases: the owner, its owned windows A and B, other programs' windows X and Y.
constexpr OwnedStacking::Window owner = 1;
constexpr OwnedStacking::Window a = 2;
constexpr OwnedStacking::Window b = 3;
constexpr OwnedStacking::Window x = 9;
constexpr OwnedStacking::Window y = 10;

} // namespace

TEST(OwnedStackingTest, TheOwnerHasRisenWhenTheFewestMovesMoveItAboveAWindow)
{
    using Rise = OwnedStacking::Rise;
    struct Case {
        std::string what;
        Order before;
        Order after;
        Rise rise;
    };
    const std::vector<Case> cases{
        {"clicked to the top", {x, owner, a, b}, {x, a, b, owner}, Rise::risen},
        {"raised over two windows, one of them another program's", {a, owner, b, x}, {a, b, x, owner}, Rise::risen},
        {"sent to the bottom", {a, owner, b}, {owner, a, b}, Rise::none},
        {"another window sent to the bottom", {x, owner, a, b}, {a, x, owner, b}, Rise::none},
        {"one window raised over another", {owner, a, b}, {owner, b, a}, Rise::none},
        // A window manager restacking every window above a lowered one, told in two parts: first B
        // over A, then the owner over A. A went down, the owner did not rise.
        {"a window lowered, the second part", {owner, a, b, x}, {a, owner, b, x}, Rise::unclear},
        {"a window lowered, both parts at once", {owner, b, a, x}, {a, owner, b, x}, Rise::none},
        {"raised over its only window above it", {x, owner, a}, {x, a, owner}, Rise::unclear},
        {"raised over another program's window only", {a, owner, x}, {a, x, owner}, Rise::unclear},
        {"clicked to the top, the passed windows restacked among themselves", {owner, a, b, x}, {b, a, owner, x}, Rise::unclear},
        {"mapped", {a, b}, {a, b, owner}, Rise::risen},
        {"gone", {owner, a}, {a}, Rise::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OwnedStacking::riseOf(c.before, c.after, owner), c.rise) << c.what;
    EXPECT_EQ(OwnedStacking::below({a, x, owner, b}, owner, {b, a}), Order{a});
    // The owner raised over another window while A is being put somewhere: A's move does not hide
    // the owner's.
    EXPECT_NE(OwnedStacking::riseOf({a, owner, y, b}, {y, b, a, owner}, owner), Rise::risen);
    EXPECT_EQ(OwnedStacking::riseOf({a, owner, y, b}, {y, b, a, owner}, owner, {a}), Rise::risen);
}

TEST(OwnedStackingTest, AnUnclearRiseCountsWhenTheOwnerIsOrBecomesActiveBeforeOtherWindowsRestack)
{
    const Order before{x, owner, a};
    const Order after{x, a, owner};
    OwnedStacking stacking;
    EXPECT_EQ(stacking.ownerRestacked(before, after, owner, {a}, {}, true), Order{a}) << "active already";

    EXPECT_TRUE(stacking.ownerRestacked(before, after, owner, {a}, {}, false).empty());
    EXPECT_TRUE(stacking.ownerActivated()) << "activated next, as a click raises and activates";
    EXPECT_FALSE(stacking.ownerActivated()) << "once only";

    EXPECT_TRUE(stacking.ownerRestacked(before, after, owner, {a}, {}, false).empty());
    stacking.othersRestacked();
    EXPECT_FALSE(stacking.ownerActivated()) << "activated after other windows moved";

    EXPECT_TRUE(stacking.ownerRestacked(before, after, owner, {a}, {}, false).empty());
    EXPECT_TRUE(stacking.ownerRestacked(after, before, owner, {a}).empty());
    EXPECT_FALSE(stacking.ownerActivated()) << "the owner moved again meanwhile";
}

TEST(OwnedStackingTest, TheWindowsBelowARisenOwnerGoBackAboveItThoseAboveStay)
{
    OwnedStacking stacking;
    EXPECT_EQ(stacking.ownerRestacked({x, owner, a, b}, {x, a, b, owner}, owner, {a, b}), (Order{a, b}))
        << "the user clicked the owner";
    EXPECT_EQ(stacking.ownerRestacked({y, owner, a, x, b}, {y, a, x, owner, b}, owner, {b, a}), (Order{a}))
        << "risen over A and another program's window, not over B";
    // A window the user sent behind the owner comes back when the owner rises, not before.
    EXPECT_TRUE(stacking.ownerRestacked({a, y, owner, b}, {a, owner, y, b}, owner, {a, b}).empty())
        << "the owner sent down";
    EXPECT_EQ(stacking.ownerRestacked({a, y, owner, b}, {a, y, b, owner}, owner, {a, b}), (Order{a, b}));
}

TEST(OwnedStackingTest, AnOwnerPutBackOverTheWindowsBeingPutAboveItIsAnsweredAgain)
{
    OwnedStacking stacking;
    EXPECT_EQ(stacking.ownerRestacked({x, a, b, owner}, {x, a, b, owner}, owner, {a, b}, {a, b}), (Order{a, b}));
    EXPECT_TRUE(stacking.ownerRestacked({x, owner, a, b}, {x, owner, a, b}, owner, {a, b}, {a, b}).empty());
}

TEST(OwnedStackingTest, AWindowManagerThatPutsTheOwnerBackOnTopIsAnsweredAFewTimesUntilTheOwnerIsActivatedAnew)
{
    OwnedStacking stacking;
    int answers = 0;
    for (int round = 0; round < 100; ++round)
        answers += int(stacking.ownerRestacked({x, owner, a}, {x, a, owner}, owner, {a}).size());
    EXPECT_EQ(answers, OwnedStacking::maxAnswersPerActivation);
    stacking.ownerActivated();
    EXPECT_EQ(stacking.ownerRestacked({x, owner, a}, {x, a, owner}, owner, {a}), (Order{a}))
        << "answered again once activated anew";
}

TEST(OwnedStackingTest, WhereTheWindowManagerTellsWhenARestackIsOverAnUnclearRiseIsJudgedOverTheWholeRestack)
{
    OwnedStacking stacking;
    // A lowered to the bottom, told in two parts while the owner is active: first the owner over A,
    // then X over A.
    EXPECT_TRUE(stacking.ownerRestacked({x, owner, a, b}, {x, a, owner, b}, owner, {a, b}, {}, true, true).empty());
    stacking.othersRestacked();
    EXPECT_TRUE(stacking.settled({a, x, owner, b}, owner, {a, b}, {}, true).empty()) << "A was lowered";
    EXPECT_FALSE(stacking.ownerActivated());

    // The owner raised over its only window above it, in one part.
    EXPECT_TRUE(stacking.ownerRestacked({x, owner, a}, {x, a, owner}, owner, {a}, {}, true, true).empty());
    EXPECT_EQ(stacking.settled({x, a, owner}, owner, {a}, {}, true), Order{a});
    EXPECT_TRUE(stacking.settled({x, a, owner}, owner, {a}, {}, true).empty()) << "answered once";
}

// The window manager's word that its restack is over may come late or never: a clear rise of the
// owner meanwhile is answered at once, judged over everything since the unclear part began.
TEST(OwnedStackingTest, AClearRiseIsAnsweredWhileAnUnclearOneAwaitsTheEndOfTheRestack)
{
    OwnedStacking stacking;
    EXPECT_TRUE(stacking.ownerRestacked({owner, a, b, x}, {a, owner, b, x}, owner, {a, b}, {}, true, true).empty())
        << "A lowered or the owner raised over it: judged at the end";
    EXPECT_EQ(stacking.ownerRestacked({a, owner, b, x}, {a, b, x, owner}, owner, {a, b}, {}, true, true), (Order{a, b}))
        << "then clicked to the top";
    EXPECT_TRUE(stacking.settled({a, b, x, owner}, owner, {a, b}, {}, true).empty()) << "judged already";
}
