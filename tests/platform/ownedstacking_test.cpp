#include "platform/ownedstacking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Order = std::vector<OwnedStacking::Window>;

// Window ids of the cases: the owner, its owned windows A and B, another program's window X.
constexpr OwnedStacking::Window owner = 1;
constexpr OwnedStacking::Window a = 2;
constexpr OwnedStacking::Window b = 3;
constexpr OwnedStacking::Window x = 9;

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
        {"mapped", {a, b}, {a, b, owner}, true},
        {"gone", {owner, a}, {a}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OwnedStacking::hasRisen(c.before, c.after, owner), c.risen) << c.what;
    EXPECT_EQ(OwnedStacking::below({a, x, owner, b}, owner, {b, a}), Order{a});
}

TEST(OwnedStackingTest, ARiseOfTheOwnerIsAnsweredAndALoweredWindowStaysBelowUntilTheOwnerRisesAgain)
{
    OwnedStacking stacking;
    EXPECT_TRUE(stacking.look({x, owner, a, b}, owner, {a, b}, true).empty()) << "in front already";
    EXPECT_EQ(stacking.look({x, a, b, owner}, owner, {a, b}, true), (Order{a, b})) << "the user clicked the owner";
    EXPECT_TRUE(stacking.look({x, owner, a, b}, owner, {a, b}, false).empty()) << "the answer took effect";

    // Another program's window over all, then the user sends A to the bottom.
    EXPECT_TRUE(stacking.look({owner, a, b, x}, owner, {a, b}, false).empty());
    EXPECT_TRUE(stacking.look({a, owner, b, x}, owner, {a, b}, false).empty()) << "A lowered: the owner did not move";
    EXPECT_TRUE(stacking.look({a, owner, b, x}, owner, {a, b}, true).empty()) << "the owner moved, passing nothing";
    // The owner rises: A comes back with B.
    EXPECT_EQ(stacking.look({a, b, x, owner}, owner, {a, b}, true), (Order{a, b}));
}

TEST(OwnedStackingTest, AWindowManagerThatPutsTheOwnerBackOnTopIsAnsweredAFewTimesUntilTheOwnerIsActivatedAnew)
{
    OwnedStacking stacking;
    EXPECT_EQ(stacking.look({a, owner}, owner, {a}, true), (Order{a}));
    // The window manager put the owner back over A at once: the order has not changed.
    EXPECT_TRUE(stacking.look({a, owner}, owner, {a}, true).empty());

    // One that lets each answer take effect and then puts the owner back.
    OwnedStacking later;
    int answers = 0;
    for (int round = 0; round < 100; ++round) {
        answers += int(later.look({x, a, owner}, owner, {a}, true).size());
        later.look({x, owner, a}, owner, {a}, false);
    }
    EXPECT_EQ(answers, OwnedStacking::maxAnswersPerActivation);
    later.ownerActivated();
    EXPECT_EQ(later.look({x, a, owner}, owner, {a}, true), (Order{a})) << "answered again once activated anew";
}
