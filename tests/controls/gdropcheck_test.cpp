/*
 * Checks GDropCheck's decision on its own, free of widgets: a check holds a target kind, a name
 * filter and its preferred file operation, and accepts(offer, enabled) returns the operation it
 * takes or a false value to refuse. recordOffer builds a record offer from this process with move
 * and link possible, and fileOffer a file offer with a chosen name and set copy and link flags.
 * The tests go through record kinds and origin, the lower-cased file filter, the fallback from
 * link to copy, and an operation the user picked.
 */
#include "controls/gdropcheck.h"

#include <gtest/gtest.h>

namespace {

using Content = GDropCheck::Offer::Content;
using Op = GFileDropOperation;

// Every flag a record target needs is set, so each test turns off just the one it is about.
GDropCheck::Offer recordOffer(Content content)
{
    GDropCheck::Offer offer;
    offer.content = content;
    offer.fromThisProcess = true;
    offer.movePossible = true;
    offer.linkPossible = true;
    return offer;
}

// Move is always possible, so a refusal in these tests never comes from a missing move.
GDropCheck::Offer fileOffer(const std::string& name, bool copy, bool link)
{
    GDropCheck::Offer offer;
    offer.content = Content::file;
    offer.fileName = name;
    offer.copyPossible = copy;
    offer.linkPossible = link;
    offer.movePossible = true;
    return offer;
}

} // namespace

TEST(GDropCheck, RecordsOnlyOfTheirOwnKindFromThisProcessAsALink)
{
    GDropCheck personTarget{GDragKind::person, "", Op::copy};
    GDropCheck eventTarget{GDragKind::event, "", Op::copy};

    EXPECT_EQ(personTarget.accepts(recordOffer(Content::person), true), Op::link);
    EXPECT_EQ(eventTarget.accepts(recordOffer(Content::event), true), Op::link);
    EXPECT_FALSE(personTarget.accepts(recordOffer(Content::event), true));
    EXPECT_FALSE(eventTarget.accepts(recordOffer(Content::person), true));
    // The second argument says whether the target is enabled; false refuses even a matching offer.
    EXPECT_FALSE(personTarget.accepts(recordOffer(Content::person), false)) << "disabled target";

    auto foreign = recordOffer(Content::person);
    foreign.fromThisProcess = false;
    EXPECT_FALSE(personTarget.accepts(foreign, true)) << "a record of another process";

    auto moved = recordOffer(Content::person);
    // A cleared defaultOperation means the user picked an operation: a picked move is refused, a
    // picked link is taken.
    moved.defaultOperation = false;
    moved.chosen = Op::move;
    EXPECT_FALSE(personTarget.accepts(moved, true));
    moved.chosen = Op::link;
    EXPECT_EQ(personTarget.accepts(moved, true), Op::link);
}

TEST(GDropCheck, FilesPassTheLowerCasedFilterAndTakeTheTargetsOperation)
{
    GDropCheck tree{GDragKind::file, ".orf", Op::copy};
    // "SMITH.ORF" passes ".orf" because the name is lower-cased before matching.
    EXPECT_EQ(tree.accepts(fileOffer("SMITH.ORF", true, true), true), Op::copy);
    // "smith.orf.bak" also passes, so the filter can match inside the name and not only at its
    // end.
    EXPECT_EQ(tree.accepts(fileOffer("smith.orf.bak", true, true), true), Op::copy);
    EXPECT_FALSE(tree.accepts(fileOffer("smith.txt", true, true), true));
    // A disabled target refuses a file that passes the filter.
    EXPECT_FALSE(tree.accepts(fileOffer("SMITH.ORF", true, true), false));
    // A file target takes no records.
    EXPECT_FALSE(tree.accepts(recordOffer(Content::person), true));

    GDropCheck pictures{GDragKind::file, "", Op::link};
    EXPECT_EQ(pictures.accepts(fileOffer("a.jpg", true, true), true), Op::link);
    // File managers that offer no link give a copy instead.
    EXPECT_EQ(pictures.accepts(fileOffer("a.jpg", true, false), true), Op::copy);
    // With neither copy nor link offered, the offer is refused even though a move is possible.
    EXPECT_FALSE(pictures.accepts(fileOffer("a.jpg", false, false), true));
}

TEST(GDropCheck, AChosenMoveIsRefusedByCopyAndLinkTargets)
{
    GDropCheck tree{GDragKind::file, ".orf", Op::copy};
    auto offer = fileOffer("x.orf", true, true);
    offer.defaultOperation = false;
    offer.chosen = Op::move;
    EXPECT_FALSE(tree.accepts(offer, true));
    offer.chosen = Op::link;
    // A picked link overrides the target's copy, and a picked copy is taken as it is.
    EXPECT_EQ(tree.accepts(offer, true), Op::link);
    offer.chosen = Op::copy;
    EXPECT_EQ(tree.accepts(offer, true), Op::copy);
}
