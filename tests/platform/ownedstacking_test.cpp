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

TEST(OwnedStackingTest, TheOwnerHasRisenWhenItPassedAWindowOrCameNew)
{
    struct Case {
        std::string what;
        Order before;
        Order after;
        bool risen;
    };
    const std::vector<Case> cases{
        {"clicked to the top", {x, owner, a, b}, {x, a, b, owner}, true},
        {"over another program's window only", {a, owner, x}, {a, x, owner}, true},
        {"sent to the bottom", {a, owner, b}, {owner, a, b}, false},
        {"another window sent to the bottom", {x, owner, a, b}, {a, x, owner, b}, false},
        {"one window raised over another", {owner, a, b}, {owner, b, a}, false},
        {"clicked to the top while another window sank", {x, owner, a, b}, {a, x, b, owner}, true},
        {"clicked to the top, the passed windows restacked among themselves", {owner, a, b, x}, {b, a, owner, x}, true},
        {"mapped", {a, b}, {a, b, owner}, true},
        {"gone", {owner, a}, {a}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OwnedStacking::hasRisen(c.before, c.after, owner), c.risen) << c.what;
    EXPECT_EQ(OwnedStacking::below({a, x, owner, b}, owner, {b, a}), Order{a});
    // The owner raised over another window while A is being put somewhere: A's move does not hide
    // the owner's.
    EXPECT_FALSE(OwnedStacking::hasRisen({a, owner, y}, {y, a, owner}, owner));
    EXPECT_TRUE(OwnedStacking::hasRisen({a, owner, y}, {y, a, owner}, owner, {a}));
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
