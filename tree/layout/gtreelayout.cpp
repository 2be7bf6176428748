#include "tree/layout/gtreelayout.h"

#include "tree/layout/gtreegraph.h"
#include "tree/layout/gtreelevelcounts.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

// The two walks, written as loops over explicit stacks.
class GTreeLayout::Walker {
public:
    // A walk that passes `boxBound` boxes or `wordBound` words stops early with overflowed() set;
    // its arrays then hold a partial chart for the caller to throw away.
    Walker(GTreeLayout& layout, std::vector<Placement>& placements, std::size_t boxBound, std::size_t wordBound)
        : layout(layout), placements(placements), boxBound(boxBound), wordBound(wordBound) {}

    bool overflowed() const { return layout.boxList.size() > boxBound || layout.words.size() > wordBound; }

    struct AncestorPart {
        std::size_t box = 0;
        std::ptrdiff_t fatherBox = -1;  // the boxes placed beside this person's box
        std::ptrdiff_t motherBox = -1;
        GTreeContour contour;
    };

    AncestorPart ancestors(GPerson& root, unsigned depth);
    GTreeContour descendants(GPerson& start, unsigned depth, const GPerson* onlyPartner);

private:
    std::size_t writeBox(GPerson* person, Placement placement = {})
    {
        layout.boxList.push_back({0, 0, person});
        placements.push_back(placement);
        return layout.boxList.size() - 1;
    }
    void writeWord(std::uint32_t word) { layout.words.push_back(word); }
    static std::uint32_t reference(std::size_t box) { return std::uint32_t(box + 1); }
    void writeMarker(std::size_t box)
    {
        writeWord(0);
        writeWord(reference(box));
    }

    AncestorPart placeParents(GPerson& person, const GFamily& family, AncestorPart father,
                              AncestorPart mother);
    void moveParentsOf(const AncestorPart& part, int delta);

    GTreeLayout& layout;
    std::vector<Placement>& placements;
    std::size_t boxBound;
    std::size_t wordBound;
};

GTreeLayout::Walker::AncestorPart GTreeLayout::Walker::ancestors(GPerson& root, unsigned depth)
{
    struct Frame {
        Frame(GPerson* person, unsigned depth) : person(person), depth(depth) {}
        GPerson* person;
        unsigned depth;
        int stage = 0;
        GTreeGraph::Parents parents;
        AncestorPart mother;
    };
    std::vector<Frame> stack;
    std::vector<AncestorPart> finished;  // parts waiting for the person below them
    stack.emplace_back(&root, depth);
    while (!stack.empty()) {
        if (overflowed())
            return {};
        Frame& frame = stack.back();
        if (frame.stage == 0) {
            if (frame.depth == 0 || !GTreeGraph::shownParents(*frame.person, frame.parents)) {
                const std::size_t box = writeBox(frame.person);
                if (GTreeGraph::hasParentFamily(*frame.person))
                    writeMarker(box);
                finished.push_back({box, -1, -1, GTreeContour({0, 0})});
                stack.pop_back();
                continue;
            }
            frame.stage = 1;
            GPerson* const mother = frame.parents.mother;
            stack.emplace_back(mother, frame.depth - 1);  // `frame` is not used again after this
            continue;
        }
        if (frame.stage == 1) {
            frame.mother = std::move(finished.back());
            finished.pop_back();
            frame.stage = 2;
            GPerson* const father = frame.parents.father;
            stack.emplace_back(father, frame.depth - 1);
            continue;
        }
        AncestorPart father = std::move(finished.back());
        finished.pop_back();
        AncestorPart part = placeParents(*frame.person, *frame.parents.family, std::move(father),
                                         std::move(frame.mother));
        stack.pop_back();
        finished.push_back(std::move(part));
    }
    assert(finished.size() == 1 && "ancestor walk left parts behind");
    return std::move(finished.back());
}

// The person's box under its two parents: their ancestries stand `spread` apart, as far as their
// outlines need, while the parents' own boxes stand side by side, centred on the person.
GTreeLayout::Walker::AncestorPart GTreeLayout::Walker::placeParents(GPerson& person, const GFamily& family,
                                                                     AncestorPart father, AncestorPart mother)
{
    const std::size_t box = writeBox(&person);
    writeWord(reference(father.box));
    writeWord(reference(mother.box));
    writeWord(1 | (family.childCount() != 1 ? GConnectionRecord::hiddenSiblingsBit : 0));
    writeWord(reference(box));

    const int couple = layout.coupleGap;
    const int generation = layout.generationGap;
    int spread = 0;
    GTreeContour contour = GTreeContour::mergeParents(std::move(father.contour), std::move(mother.contour),
                                                      couple, spread);
    const int half = spread / 2;
    const int coupleHalf = couple / 2;
    placements[mother.box] = {coupleHalf, generation, std::ptrdiff_t(box)};
    moveParentsOf(mother, half - coupleHalf);
    placements[father.box] = {-coupleHalf, generation, std::ptrdiff_t(box)};
    moveParentsOf(father, coupleHalf - half);

    contour.setAt(0, {-coupleHalf, coupleHalf});
    contour.pushFront({0, 0});
    return {box, std::ptrdiff_t(father.box), std::ptrdiff_t(mother.box), std::move(contour)};
}

// A parent's box moves beside its partner while its ancestry stays at the spread place: the boxes
// placed on that parent (its own parents) take the difference.
void GTreeLayout::Walker::moveParentsOf(const AncestorPart& part, int delta)
{
    for (const std::ptrdiff_t box : {part.fatherBox, part.motherBox})
        if (box >= 0)
            placements[std::size_t(box)].sibling += delta;
}

GTreeContour GTreeLayout::Walker::descendants(GPerson& start, unsigned depth, const GPerson* onlyPartner)
{
    struct Couple {
        const GFamily* family;
        std::size_t partnerBox;
    };
    struct Frame {
        Frame(GPerson* person, unsigned depth, const GPerson* onlyPartner)
            : person(person), depth(depth), onlyPartner(onlyPartner) {}
        GPerson* person;
        unsigned depth;
        const GPerson* onlyPartner;
        int stage = 0;
        std::size_t box = 0;
        std::size_t couplesBegin = 0;
        std::size_t couplesEnd = 0;
        std::size_t couple = 0;       // the couple whose children are being placed
        int nextChild = 0;            // position in that family's child list
        std::size_t childWord = 0;    // the next child reference to fill
        std::size_t childrenBegin = 0;
        int offset = 0;
        int lastOffset = 0;
        GTreeContour contour;         // the children's generations collected so far
    };
    const int generation = layout.generationGap;
    std::vector<Frame> stack;
    std::vector<Couple> couples;
    std::vector<std::size_t> placedChildren;
    std::vector<GTreeContour> finished;
    stack.emplace_back(&start, depth, onlyPartner);

    while (!stack.empty()) {
        if (overflowed())
            return {};
        Frame& frame = stack.back();
        if (frame.stage == 0) {
            // The person and its partners in a row, the last partnership's partner nearest.
            frame.box = writeBox(frame.person);
            frame.couplesBegin = couples.size();
            int k = 0;
            GTreeGraph::forEachPartnership(*frame.person, frame.onlyPartner, [&](const GFamily& family, GPerson& partner) {
                if (!frame.onlyPartner && GTreeGraph::hasParentFamily(partner))
                    writeMarker(layout.boxList.size());
                const std::size_t partnerBox =
                    writeBox(&partner, {layout.coupleGap + k * layout.partnerGap, 0, std::ptrdiff_t(frame.box)});
                ++k;
                if (frame.depth == 0) {
                    writeWord(reference(frame.box));
                    writeWord(reference(partnerBox));
                    writeWord(GTreeGraph::shownChildCount(family) > 0 ? GConnectionRecord::hiddenChildrenBit : 0);
                }
                couples.push_back({&family, partnerBox});
            });
            frame.couplesEnd = couples.size();
            frame.couple = frame.couplesBegin;
            frame.childrenBegin = placedChildren.size();
            frame.nextChild = 0;  // 0: the couple record is still to be written
            frame.stage = frame.depth == 0 ? 3 : 1;
        }
        if (frame.stage == 2) {
            // A child's part came back: put it as close to its elder brothers and sisters as
            // every generation they share allows.
            const std::size_t childBox = std::size_t(layout.words[frame.childWord - 1]) - 1;
            frame.contour.mergeChild(std::move(finished.back()), layout.siblingGap, frame.offset);
            finished.pop_back();
            placements[childBox] = {frame.offset, -generation, std::ptrdiff_t(frame.box)};
            placedChildren.push_back(childBox);
            frame.lastOffset = frame.offset;
            frame.offset = layout.siblingGap;
            frame.stage = 1;
        }
        if (frame.stage == 1) {
            GPerson* child = nullptr;
            while (frame.couple < frame.couplesEnd && !child) {
                const Couple& couple = couples[frame.couple];
                if (frame.nextChild == 0) {
                    const std::size_t count = GTreeGraph::shownChildCount(*couple.family);
                    writeWord(reference(frame.box));
                    writeWord(reference(couple.partnerBox));
                    writeWord(std::uint32_t(count));
                    frame.childWord = layout.words.size();
                    layout.words.resize(layout.words.size() + count);
                    frame.offset = 0;
                    frame.nextChild = 1;
                }
                for (; frame.nextChild <= couple.family->childCount() && !child; ++frame.nextChild)
                    child = couple.family->getChild(frame.nextChild);
                if (!child) {
                    ++frame.couple;
                    frame.nextChild = 0;
                }
            }
            if (child) {
                layout.words[frame.childWord++] = reference(layout.boxList.size());
                frame.stage = 2;
                const unsigned depth = frame.depth - 1;
                stack.emplace_back(child, depth, nullptr);  // `frame` is not used again after this
                continue;
            }
            frame.stage = 3;
        }
        // Centre the couple row over the row of children.
        const int partners = int(frame.couplesEnd - frame.couplesBegin);
        GTreeContour contour = std::move(frame.contour);
        if (partners == 0) {
            contour = GTreeContour({0, 0});
        } else {
            const int rowSpan = layout.coupleGap + (partners - 1) * layout.partnerGap;
            if (!contour.isEmpty()) {
                const int shift = frame.lastOffset / 2 - rowSpan / 2;
                contour.shift(-shift);
                for (std::size_t i = frame.childrenBegin; i < placedChildren.size(); ++i)
                    placements[placedChildren[i]].sibling -= shift;
            }
            contour.pushFront({0, rowSpan});
        }
        placedChildren.resize(frame.childrenBegin);
        couples.resize(frame.couplesBegin);
        stack.pop_back();
        finished.push_back(std::move(contour));
    }
    assert(finished.size() == 1 && "descendant walk left parts behind");
    return std::move(finished.back());
}

void GTreeLayout::clear()
{
    clearChart();
    width = height = generationGap = siblingGap = coupleGap = partnerGap = 0;
    horizontal = siblingMode = truncated = false;
    ancestorDepthShown = descendantDepthShown = -1;
}

void GTreeLayout::clearChart()
{
    boxList.clear();
    words.clear();
    placements.clear();
    positions.clear();
    size = ISize();
    anchor = 0;
    repeated = noBox;
}

void GTreeLayout::build(GPerson* root, const GTreeLayoutOptions& options)
{
    clear();
    if (!root)
        return;

    const auto evenSide = [](int side) {
        side = std::clamp(side, 2, GTreeLayoutOptions::largestBoxSide);
        return side + (side & 1);
    };
    width = evenSide(options.boxWidth);
    height = evenSide(options.boxHeight);
    horizontal = !options.vertical;
    const int along = horizontal ? height : width;    // box extent on the sibling axis
    const int across = horizontal ? width : height;  // and on the generation axis
    generationGap = across + 40;
    siblingGap = along + 20;
    coupleGap = along + 10;
    partnerGap = along + 6;

    // Sibling mode: the descendants come from the root's parents, one generation deeper.
    GTreeGraph::Parents parents;
    siblingMode = options.ancestorLimit != 0 && options.siblingFlag != 0 &&
                  GTreeGraph::shownParents(*root, parents);
    const unsigned ancestorDepth = std::uint16_t(options.ancestorLimit);
    unsigned descendantDepth = std::uint16_t(options.descendantLimit);
    if (siblingMode && options.descendantLimit != -1)
        descendantDepth = std::uint16_t(options.descendantLimit + 1);
    GPerson* const start = siblingMode ? parents.father : root;
    const GPerson* const onlyPartner = siblingMode ? parents.mother : nullptr;

    // Most charts fit the bound: lay the whole chart out at once. One that does not is counted
    // generation by generation and shows fewer generations, the generation with more boxes going
    // first; sibling mode keeps the parents and the root's own row.
    const std::size_t maximumBoxes = std::max<std::size_t>(options.maximumBoxes, 1);
    const std::size_t maximumWords = 8 * maximumBoxes;
    if (layOut(*root, *start, onlyPartner, ancestorDepth, descendantDepth, maximumBoxes, maximumWords))
        return;

    const auto ancestorCounts = GTreeLevelCounts::ancestors(*root, ancestorDepth, maximumBoxes);
    const auto descendantCounts = GTreeLevelCounts::descendants(*start, onlyPartner, descendantDepth, maximumBoxes);
    const unsigned deepestAncestors = std::min(ancestorDepth, ancestorCounts.deepestLimit());
    const unsigned deepestDescendants = std::min(descendantDepth, descendantCounts.deepestLimit());
    unsigned ancestorShown = deepestAncestors;
    unsigned descendantShown = deepestDescendants;
    const unsigned fewestAncestors = siblingMode ? 1 : 0;
    const unsigned fewestDescendants = siblingMode ? std::min(1u, descendantDepth) : 0;
    const auto tooLarge = [&] {
        return ancestorCounts.boxes(ancestorShown) + descendantCounts.boxes(descendantShown) > maximumBoxes ||
               ancestorCounts.words(ancestorShown) + descendantCounts.words(descendantShown) > maximumWords;
    };
    while (tooLarge()) {
        const bool cutAncestors = ancestorShown > fewestAncestors &&
                                  (descendantShown <= fewestDescendants ||
                                   ancestorCounts.boxesAtLevel(ancestorShown) >=
                                       descendantCounts.boxesAtLevel(descendantShown));
        if (cutAncestors)
            --ancestorShown;
        else if (descendantShown > fewestDescendants)
            --descendantShown;
        else
            break;  // the smallest chart possible; the arrays grow as needed
    }
    clearChart();
    truncated = ancestorShown < deepestAncestors || descendantShown < deepestDescendants;
    if (truncated) {
        ancestorDepthShown = int(ancestorShown);
        descendantDepthShown = int(descendantShown) - (siblingMode ? 1 : 0);
    }
    const bool done = layOut(*root, *start, onlyPartner, ancestorShown, descendantShown,
                             std::numeric_limits<std::size_t>::max(), std::numeric_limits<std::size_t>::max());
    assert(done && "an unbounded layout cannot overflow");
    (void)done;
}

bool GTreeLayout::layOut(GPerson& root, GPerson& start, const GPerson* onlyPartner, unsigned ancestorDepth,
                         unsigned descendantDepth, std::size_t boxBound, std::size_t wordBound)
{
    // Ancestor part, resolved at once: its last box is the root's, which the descendant part
    // replaces (and in sibling mode the father's before it, with the root's parents record).
    Walker walker(*this, placements, boxBound, wordBound);
    Walker::AncestorPart ancestorPart = walker.ancestors(root, ancestorDepth);
    if (walker.overflowed())
        return false;
    GTreeContour ancestorContour = std::move(ancestorPart.contour);
    std::vector<IPoint>& position = positions;  // (sibling, generation)
    position.resize(boxList.size());
    for (std::size_t i = boxList.size(); i-- > 0;) {
        const Placement& placement = placements[i];
        assert((placement.ref < 0 || std::size_t(placement.ref) > i) && "ancestor placed on a later box");
        const IPoint base = placement.ref < 0 ? IPoint() : position[std::size_t(placement.ref)];
        position[i] = base + IPoint{placement.sibling, placement.generation};
    }
    ancestorContour.popFront();
    anchor = ancestorPart.box;
    std::size_t ancestorMotherBox = noBox;
    if (siblingMode) {
        ancestorMotherBox = std::size_t(ancestorPart.motherBox);
        const std::size_t fatherBox = anchor - 1;
        ancestorContour.shift(position[anchor].x - position[fatherBox].x);
        ancestorContour.popFront();
        anchor = fatherBox;
        assert(words.size() >= 4 && "sibling mode without the root's parents record");
        words.resize(words.size() - 4);
    }
    const IPoint anchorBefore = position[anchor];
    boxList.resize(anchor);
    placements.resize(anchor);
    position.resize(anchor);

    // Descendant part, starting in the anchor slot, so the references to it now name the person
    // who meets both parts.
    GTreeContour descendantContour = walker.descendants(start, descendantDepth, onlyPartner);
    if (walker.overflowed())
        return false;
    position.resize(boxList.size());
    for (std::size_t i = anchor; i < boxList.size(); ++i) {
        const Placement& placement = placements[i];
        assert(placement.ref < std::ptrdiff_t(i) && (placement.ref >= std::ptrdiff_t(anchor) || i == anchor) &&
               "descendant placed on an earlier part");
        const IPoint base = placement.ref < 0 ? IPoint() : position[std::size_t(placement.ref)];
        position[i] = base + IPoint{placement.sibling, placement.generation};
    }
    for (std::size_t i = 0; i < anchor; ++i)
        position[i] -= anchorBefore;

    // Into chart coordinates: the outermost centres half a box inside the edges.
    int low = 0;
    int high = 0;
    for (const GTreeContour* contour : {&ancestorContour, &descendantContour})
        for (std::size_t level = 0; level < contour->levels(); ++level) {
            low = std::min(low, contour->at(level).low);
            high = std::max(high, contour->at(level).high);
        }
    const int ancestorLevels = int(ancestorContour.levels());
    const int descendantLevels = int(descendantContour.levels());
    const int depthExtent = generationGap * (ancestorLevels + descendantLevels - 1);
    for (std::size_t i = 0; i < boxList.size(); ++i) {
        const IPoint p = position[i];
        if (horizontal)
            boxList[i] = {-p.y + generationGap * ancestorLevels + width / 2, p.x + height / 2 - low, boxList[i].person};
        else
            boxList[i] = {p.x + width / 2 - low, p.y + generationGap * (descendantLevels - 1) + height / 2,
                          boxList[i].person};
    }
    size = horizontal ? ISize{depthExtent + width, height + high - low} : ISize{width + high - low, depthExtent + height};
    // In sibling mode the mother stands beside the father in both parts: her ancestry hangs on the
    // first box, the family's record on the second, at the same place.
    if (ancestorMotherBox != noBox && anchor + 1 < boxList.size() && boxList[anchor + 1] == boxList[ancestorMotherBox])
        repeated = anchor + 1;
    return true;
}

std::ptrdiff_t GTreeLayout::boxAt(IPoint q) const
{
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    for (std::size_t i = 0; i < boxList.size(); ++i) {
        const GTreeBox& box = boxList[i];
        if (box.x - halfWidth < q.x && q.x <= box.x + halfWidth && box.y - halfHeight < q.y &&
            q.y <= box.y + halfHeight)
            return std::ptrdiff_t(i);
    }
    return -1;
}

GPerson* GTreeLayout::hitTest(IPoint chartPoint) const
{
    const std::ptrdiff_t box = boxAt(chartPoint);
    return box < 0 ? nullptr : boxList[std::size_t(box)].person;
}

GPerson* GTreeLayout::hitTest(IPoint canvasPoint, IPoint chartOrigin, double zoom) const
{
    return hitTest(chartPointOf(canvasPoint, chartOrigin, zoom));
}

IPoint GTreeLayout::chartPointOf(IPoint canvasPoint, IPoint chartOrigin, double zoom)
{
    // A zoom that is not a positive number (never set so by the view) counts as 1, so nothing
    // divides by zero.
    const double scale = std::isfinite(zoom) && zoom > 0 ? 1.0 / zoom : 1.0;
    const auto scaled = [scale](int value) {
        const double product = std::trunc(double(value) * scale);
        return int(std::clamp(product, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
    };
    const IPoint relative = canvasPoint - chartOrigin;
    return {scaled(relative.x), scaled(relative.y)};
}

std::ptrdiff_t GTreeLayout::firstBoxOf(const GPerson* person) const
{
    for (std::size_t i = 0; i < boxList.size(); ++i)
        if (boxList[i].person == person)
            return std::ptrdiff_t(i);
    return -1;
}
