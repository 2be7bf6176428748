/*
 * Tests GTreeLayout by building charts from small FamilyGraph records with one fixed option set
 * (boxes 100 by 40, sibling mode off) and comparing what the layout reports: box centres,
 * connection words, chart size, anchor box and flags. The dump and words helpers turn a layout
 * into text or a vector, so that one EXPECT_EQ checks a whole chart and prints it when it fails.
 * One GTreeLayout object may be built several times in a test, and each check reads only the
 * latest build. The cases run from a single box up to pedigree collapse, a self-ancestor loop and
 * a 20000-generation line, which test the box bound and the depth the layout must handle.
 */
#include "tree/layout/gtreelayout.h"

#include "tests/tree/layout/familygraph.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Boxes 100 by 40: vertically the generations stand 80 apart, siblings 120, a couple 110 and
// further partners 106; horizontally 140, 60, 50 and 46.
// Sibling mode is off unless a test turns it on.
GTreeLayoutOptions options(bool vertical = true)
{
    GTreeLayoutOptions options;
    options.boxWidth = 100;
    options.boxHeight = 40;
    options.vertical = vertical;
    // 0 means off here; a test that wants sibling mode sets the flag itself, and -1 (unset) also
    // counts as on.
    options.siblingFlag = 0;
    return options;
}

// "name x,y" for every box in array order.
std::string dump(const GTreeLayout& layout)
{
    std::string text;
    for (const GTreeBox& box : layout.boxes()) {
        // The separator goes only between boxes, so a one-box chart dumps as "Root 50,20" with no
        // bar.
        if (!text.empty())
            text += " | ";
        text += box.person->getName();
        text += " " + std::to_string(box.x) + "," + std::to_string(box.y);
    }
    return text;
}

// Copied into a vector so EXPECT_EQ can compare it with a brace list and print both on failure.
std::vector<std::uint32_t> words(const GTreeLayout& layout)
{
    return {layout.connectionWords().begin(), layout.connectionWords().end()};
}

// Root, Father and Mother, and the father's parents Grandfather and Grandmother.
GPerson* rootWithFathersParents(FamilyGraph& graph)
{
    GPerson* root = graph.person("Root");
    GPerson* father = graph.person("Father");
    graph.parents(root, father, graph.person("Mother"));
    // Only the father gets parents, so the mother's line ends one generation up.
    graph.parents(father, graph.person("Grandfather"), graph.person("Grandmother"));
    return root;
}

// Flag bits ORed into a record's child-count word, as in 1 | hiddenSiblings, to say that more
// exists than is shown.
constexpr std::uint32_t hiddenChildren = GConnectionRecord::hiddenChildrenBit;
constexpr std::uint32_t hiddenSiblings = GConnectionRecord::hiddenSiblingsBit;

TEST(GTreeLayout, PersonAloneIsOneBoxInAChartOfOneBox)
{
    FamilyGraph graph;
    GPerson* root = graph.person("Root");
    GTreeLayout layout;
    EXPECT_FALSE(layout.hasChart());
    layout.build(root, options());
    // Coordinates are box centres: 100 / 2 and 40 / 2.
    EXPECT_EQ(dump(layout), "Root 50,20");
    EXPECT_TRUE(words(layout).empty());
    EXPECT_EQ(layout.chartSize(), (ISize{100, 40}));
    EXPECT_EQ(layout.anchorBox(), 0u);

    // A null root clears the earlier chart instead of keeping it.
    layout.build(nullptr, options());
    EXPECT_FALSE(layout.hasChart());
    EXPECT_EQ(layout.chartSize(), (ISize{0, 0}));
}

TEST(GTreeLayout, CoupleWithChildInBothOrientations)
{
    FamilyGraph graph;
    GPerson* root = graph.person("Root");
    GFamily* family = graph.couple(root, graph.person("Wife"));
    graph.child(family, "Kid");
    GTreeLayout layout;

    layout.build(root, options(true));
    // Vertically the parents stand 80 above the child (20 + 80 = 100), Wife is 110 right of Root,
    // and Kid is centred between them at (50 + 160) / 2 = 105; the chart is 160 + 50 wide and 100
    // + 20 high.
    EXPECT_EQ(dump(layout), "Root 50,100 | Wife 160,100 | Kid 105,20");
    // The words read as one record: the partners' box numbers counted from 1 (Root 1, Wife 2),
    // then the child count 1, then the child's box number 3.
    EXPECT_EQ(words(layout), (std::vector<std::uint32_t>{1, 2, 1, 3}));
    EXPECT_EQ(layout.chartSize(), (ISize{210, 120}));

    layout.build(root, options(false));
    EXPECT_EQ(dump(layout), "Root 50,20 | Wife 50,70 | Kid 190,45");
    EXPECT_EQ(words(layout), (std::vector<std::uint32_t>{1, 2, 1, 3}));
    EXPECT_EQ(layout.chartSize(), (ISize{240, 90}));
    EXPECT_TRUE(layout.isHorizontal());
}

TEST(GTreeLayout, ChildrenOfSeveralPartnershipsStandInOneRowLastPartnershipFirst)
{
    FamilyGraph graph;
    GPerson* root = graph.person("Root");
    GFamily* first = graph.couple(root, graph.person("First"));
    GFamily* second = graph.couple(root, graph.person("Second"));
    graph.child(first, "A");
    graph.child(second, "B");
    graph.child(second, "C");
    GTreeLayout layout;
    layout.build(root, options());
    // Second was coupled last, so she stands next to Root and her children B and C come first;
    // First follows 106 further on, the spacing for further partners, and the children stand 120
    // apart.
    EXPECT_EQ(dump(layout), "Root 62,100 | Second 172,100 | First 278,100 | B 50,20 | C 170,20 | A 290,20");
    // Two records: Root+Second with the 2 children B and C, then Root+First with the 1 child A.
    EXPECT_EQ(words(layout), (std::vector<std::uint32_t>{1, 2, 2, 4, 5, 1, 3, 1, 6}));
    EXPECT_EQ(layout.chartSize(), (ISize{340, 120}));
}

TEST(GTreeLayout, ParentsStandAsACoupleOverTheirChildWhileAncestriesSpread)
{
    // Only the father's side has grandparents; the mother's slot above stays empty.
    FamilyGraph graph;
    GPerson* root = rootWithFathersParents(graph);
    GTreeLayout layout;
    layout.build(root, options());
    // Father at 105 is centred over Grandfather 50 and Grandmother 160, and Root at 160 is centred
    // over Father 105 and Mother 215.
    EXPECT_EQ(dump(layout),
              "Mother 215,100 | Grandmother 160,180 | Grandfather 50,180 | Father 105,100 | Root 160,20");
    // Grandfather+Grandmother (3, 2) with child Father (4), then Father+Mother (4, 1) with child
    // Root (5).
    EXPECT_EQ(words(layout), (std::vector<std::uint32_t>{3, 2, 1, 4, 4, 1, 1, 5}));
    EXPECT_EQ(layout.chartSize(), (ISize{265, 200}));
}

TEST(GTreeLayout, WideFatherSideKeepsTheParentsACoupleApart)
{
    FamilyGraph graph;
    GPerson* root = rootWithFathersParents(graph);
    const GFamily* parents = root->getParentFamily();
    // Partner 1 of the parents is Father, and partner 1 of his parents is Grandfather; he gets GGF
    // and GGM, and Mother gets MF and MM, so both sides of the chart widen.
    graph.parents(parents->getPartner(1)->getParentFamily()->getPartner(1), graph.person("GGF"), graph.person("GGM"));
    graph.parents(parents->getPartner(2), graph.person("MF"), graph.person("MM"));
    GTreeLayout layout;
    layout.build(root, options());
    const auto boxes = layout.boxes();
    const auto boxOf = [&](const std::string& name) {
        for (const GTreeBox& box : boxes)
            if (box.person->getName() == name)
                return box;
        return GTreeBox();
    };
    EXPECT_EQ(boxOf("Mother").x - boxOf("Father").x, layout.coupleSpacing());
    EXPECT_EQ(boxOf("MM").x - boxOf("MF").x, layout.coupleSpacing());
    // The grandparents' rows are spread far enough for the boxes never to overlap.
    EXPECT_GE(boxOf("MF").x - boxOf("Grandmother").x, layout.coupleSpacing());
    // However wide the ancestries grow, Root stays midway between its parents.
    EXPECT_EQ(boxOf("Root").x * 2, boxOf("Father").x + boxOf("Mother").x);
}

TEST(GTreeLayout, SiblingModeShowsBrothersAndSistersUnderTheParents)
{
    FamilyGraph graph;
    GPerson* father = graph.person("Father", GPerson::male);
    GPerson* mother = graph.person("Mother", GPerson::female);
    GFamily* family = graph.couple(father, mother);
    graph.child(family, "Elder");
    GPerson* root = graph.child(family, "Root");
    graph.child(family, "Younger");
    GTreeLayoutOptions on = options();
    on.siblingFlag = -1;  // unset counts as on
    GTreeLayout layout;
    layout.build(root, on);
    EXPECT_TRUE(layout.isSiblingMode());
    // Mother has two boxes: one stands alone at the front of the array and one pairs with Father;
    // the three children stand 120 apart, and the parents stand 55 on either side of their centre,
    // 170.
    EXPECT_EQ(dump(layout),
              "Mother 225,100 | Father 115,100 | Mother 225,100 | Elder 50,20 | Root 170,20 | Younger 290,20");
    EXPECT_EQ(words(layout), (std::vector<std::uint32_t>{2, 3, 3, 4, 5, 6}));
    // The anchor is Father's box (index 1), not the root's.
    EXPECT_EQ(layout.anchorBox(), 1u);
    EXPECT_EQ(layout.chartSize(), (ISize{340, 120}));
    // The mother's two boxes stand at one place; hit testing finds the first.
    EXPECT_EQ(layout.boxAt({225, 100}), 0);

    // The flag off, or no ancestors shown, gives the plain chart with the root's parents above it.
    layout.build(root, options());
    EXPECT_FALSE(layout.isSiblingMode());
    EXPECT_EQ(dump(layout), "Mother 160,100 | Father 50,100 | Root 105,20");
    // Root's record carries hiddenSiblings because Elder and Younger are not shown.
    EXPECT_EQ(words(layout), (std::vector<std::uint32_t>{2, 1, 1 | hiddenSiblings, 3}));
    on.ancestorLimit = 0;
    layout.build(root, on);
    EXPECT_FALSE(layout.isSiblingMode());
    // With no ancestors shown, only a marker remains: word 0 followed by the root's box number 1.
    EXPECT_EQ(words(layout), (std::vector<std::uint32_t>{0, 1}));
}

TEST(GTreeLayout, GenerationLimitsCutTheChartAndMarkWhatIsHidden)
{
    FamilyGraph graph;
    GPerson* root = rootWithFathersParents(graph);
    GPerson* wife = graph.person("Wife");
    graph.parents(wife, graph.person("WF"), graph.person("WM"));
    GFamily* marriage = graph.couple(root, wife);
    graph.child(graph.couple(graph.child(marriage, "Son"), graph.person("DIL")), "Grandson");

    struct Case {
        std::int16_t ancestors;
        std::int16_t descendants;
        std::vector<std::uint32_t> words;
    };
    const Case cases[] = {
        // No ancestors: the root's parents are a marker; sibling mode is off whatever the flag.
        // The wife's parents are marked before her box; the couple record follows.
        {0, -1, {0, 1, 0, 2, 1, 2, 1, 3, 3, 4, 1, 5}},
        // One generation up: the father's hidden parents are marked where his part stands; no
        // generation down: the couple record says that children exist.
        {1, 0, {0, 2, 2, 1, 1, 3, 0, 4, 3, 4, hiddenChildren}},
        {2, 1, {3, 2, 1, 4, 4, 1, 1, 5, 0, 6, 5, 6, 1, 7, 7, 8, hiddenChildren}},
    };
    // Each case builds a fresh layout, so the limits of one case never reach the next.
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "limits " << test.ancestors << " " << test.descendants);
        GTreeLayoutOptions limited = options();
        limited.ancestorLimit = test.ancestors;
        limited.descendantLimit = test.descendants;
        GTreeLayout layout;
        layout.build(root, limited);
        EXPECT_EQ(words(layout), test.words) << dump(layout);
        EXPECT_FALSE(layout.isTruncated());
    }
}

TEST(GTreeLayout, EveryRecordReferencesBoxesOfTheRightPersons)
{
    FamilyGraph graph;
    GPerson* root = graph.person("Root");
    graph.parents(root, graph.person("Father"), graph.person("Mother"));
    GPerson* wife = graph.person("Wife");
    GFamily* marriage = graph.couple(root, wife);
    GPerson* son = graph.child(marriage, "Son");
    graph.child(marriage, "Daughter");
    graph.child(graph.couple(son, graph.person("DIL")), "Grandson");
    GTreeLayout layout;
    layout.build(root, options());

    std::vector<std::string> records;
    const auto name = [&](std::size_t box) { return std::string(layout.boxes()[box].person->getName()); };
    // Records have different lengths, so the walk starts at word 0 and jumps to each record's next
    // until it reaches the end of the words.
    for (std::size_t word = 0; word < layout.connectionWords().size();) {
        const GConnectionRecord record = layout.recordAt(word);
        std::string text = record.isMarker ? "hidden " + name(record.box) : name(record.partner1) + "+" + name(record.partner2);
        for (std::size_t i = 0; i < record.childCount(); ++i)
            text += " " + name(record.child(i));
        records.push_back(text);
        word = record.next;
    }
    // The parents' record comes first, then the descendants' records going down.
    EXPECT_EQ(records, (std::vector<std::string>{"Father+Mother Root", "Root+Wife Son Daughter", "Son+DIL Grandson"}));
}

TEST(GTreeLayout, HitTestOwnsTheRightAndTopEdgesOfABox)
{
    FamilyGraph graph;
    GPerson* root = graph.person("Root");
    GTreeLayout layout;
    layout.build(root, options());  // one box centred at (50, 20), 100 by 40
    struct Case {
        IPoint point;
        bool hits;
    };
    // The box spans 0 to 100 and 0 to 40: (0, 20) and (50, 0) miss while (100, 40) hits, so each
    // box owns its right and top edges and not its left and bottom.
    const Case cases[] = {{{100, 40}, true}, {{1, 1}, true}, {{0, 20}, false}, {{50, 0}, false},
                          {{101, 20}, false}, {{50, 41}, false}, {{50, 20}, true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.point.x << "," << test.point.y);
        EXPECT_EQ(layout.hitTest(test.point) == root, test.hits);
    }
    // Canvas points: (point - origin) x (1 / zoom).
    EXPECT_EQ(layout.hitTest({60, 30}, {10, 10}, 0.5), root);   // chart (100, 40)
    // (61 - 10) / 0.5 = 102, two past the right edge.
    EXPECT_EQ(layout.hitTest({61, 30}, {10, 10}, 0.5), nullptr);  // chart (102, 40)
    EXPECT_EQ(GTreeLayout::chartPointOf({5, 5}, {0, 0}, 0.0), (IPoint{5, 5}));  // never divides by 0
}

TEST(GTreeLayout, OddBoxSizesAreMadeEven)
{
    FamilyGraph graph;
    GPerson* root = graph.person("Root");
    GTreeLayoutOptions odd = options();
    odd.boxWidth = 99;
    odd.boxHeight = 0;
    GTreeLayout layout;
    layout.build(root, odd);
    // 99 becomes 100 and 0 becomes 2.
    EXPECT_EQ(layout.boxWidth(), 100);
    EXPECT_EQ(layout.boxHeight(), 2);
}

// Brother and sister marrying in every generation: at level k every ancestor line, and every
// descendant line, has 2^k boxes.
TEST(GTreeLayout, PedigreeCollapseIsCutToFewerGenerationsNotOverrun)
{
    FamilyGraph graph;
    GPerson* root = graph.person("Root");
    GPerson* father = graph.person("F");
    GPerson* mother = graph.person("M");
    graph.parents(root, father, mother);
    // Each new couple is the parent family of both the current F and M, so every ancestor box
    // repeats the whole pedigree above it.
    for (int generation = 2; generation <= 40; ++generation) {
        GFamily* above = graph.couple(graph.person("F"), graph.person("M"));
        above->addChild(father);
        above->addChild(mother);
        father = above->getPartner(1);
        mother = above->getPartner(2);
    }
    GTreeLayoutOptions bounded = options();
    bounded.maximumBoxes = 1000;
    GTreeLayout layout;
    layout.build(root, bounded);
    EXPECT_TRUE(layout.isTruncated());
    // Generations 0 to 8 hold 1 + 2 + ... + 256 = 511 boxes; one more generation would bring the
    // total to 1023, over the 1000 bound.
    EXPECT_EQ(layout.ancestorGenerationsShown(), 8);  // 511 boxes; 9 generations would need 1023
    EXPECT_EQ(layout.boxes().size(), 511u);
    std::size_t markers = 0;
    for (std::size_t word = 0; word < layout.connectionWords().size(); word = layout.recordAt(word).next)
        markers += layout.recordAt(word).isMarker ? 1 : 0;
    // One marker for each of the 256 boxes in the last generation shown.
    EXPECT_EQ(markers, 256u);  // the cut generation shows that more lies above it

    FamilyGraph down;
    GPerson* start = down.person("Start");
    GFamily* family = down.couple(start, down.person("Wife"));
    // Son and daughter marry each generation, so the descendant chart doubles in the same way,
    // going down.
    for (int generation = 1; generation <= 40; ++generation) {
        GPerson* son = down.child(family, "S");
        GPerson* daughter = down.child(family, "D");
        family = down.couple(son, daughter);
    }
    layout.build(start, bounded);
    EXPECT_TRUE(layout.isTruncated());
    EXPECT_LE(layout.boxes().size(), 1000u);
    EXPECT_GE(layout.boxes().size(), 500u);
}

TEST(GTreeLayout, OwnAncestorEndsAtTheBoxBound)
{
    FamilyGraph graph;
    GPerson* looped = graph.person("Looped");
    GPerson* partner = graph.person("Partner");
    // Looped is its own father, so the ancestry never ends, and only maximumBoxes stops the build.
    graph.parents(looped, looped, partner);  // the database refuses this; the layout must survive it
    GTreeLayoutOptions bounded = options();
    bounded.maximumBoxes = 1000;
    GTreeLayout layout;
    layout.build(looped, bounded);
    EXPECT_TRUE(layout.isTruncated());
    EXPECT_LE(layout.boxes().size(), 1000u);
}

TEST(GTreeLayout, DeepChartsNeedNoDeepRecursion)
{
    FamilyGraph graph;
    GPerson* root = graph.person("Root");
    GPerson* child = root;
    constexpr int generations = 20000;
    for (int generation = 0; generation < generations; ++generation) {
        GPerson* father = graph.person("F");
        graph.parents(child, father, graph.person("M"));
        child = father;
    }
    GTreeLayout layout;
    layout.build(root, options());
    EXPECT_FALSE(layout.isTruncated());
    // One root plus a father and a mother per generation: 2 * 20000 + 1 boxes.
    EXPECT_EQ(layout.boxes().size(), std::size_t(2 * generations + 1));
    // 80 per generation plus one box height of 40.
    EXPECT_EQ(layout.chartSize().height, 80 * generations + 40);
}

} // namespace
