#pragma once

#include "platform/igeometry.h"
#include "tree/layout/gtreebox.h"
#include "tree/layout/gconnectionrecord.h"
#include "tree/layout/gtreecontour.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class GPerson;

// What a layout is made from: the box size (the caller measures it from the tree font), the
// orientation, the generation limits and the sibling flag of the tree settings.
struct GTreeLayoutOptions {
    // Charts are cut to at most this many boxes by showing fewer generations; it keeps a chart
    // with heavy pedigree collapse (boxes doubling with every generation) drawable and its
    // coordinates well inside 32 bits.
    static constexpr std::size_t defaultMaximumBoxes = 200'000;
    static constexpr int largestBoxSide = 2048;

    int boxWidth = 0;   // raised to an even number, at least 2 and at most largestBoxSide
    int boxHeight = 0;
    bool vertical = true;
    std::int16_t ancestorLimit = -1;    // generations shown; -1 (any negative value) unlimited
    std::int16_t descendantLimit = -1;
    std::int16_t siblingFlag = -1;      // 0 off; anything else on
    std::size_t maximumBoxes = defaultMaximumBoxes;
};

// The chart of a root person: one box per person shown, placed by its centre, and the connection
// records that join them (see GConnectionRecord). Coordinates are chart units: pixels at zoom 1,
// x to the right, y upward; (0, 0) is the chart's lower left corner and every box centre lies at
// least half a box inside it. In the vertical layout ancestors stand above and descendants below;
// in the horizontal one ancestors stand to the left. Fathers stand on the low side of the sibling
// axis, mothers on the high side, a descendant on the low side of its partners.
//
// The chart shows the root, its ancestors up to the ancestor limit, and its partners and
// descendants down to the descendant limit; in sibling mode the descendants are those of the root's
// parents, so brothers and sisters stand beside the root. Boxes come in this order: the ancestor
// part (post-order: mother's part, father's part, then the person), then the descendant part
// (pre-order: the person, its partners, then the children's parts).
//
// Pure logic with no display: safe on any thread, as long as the caller keeps the persons from
// changing meanwhile (the tree's lock). The walks are iterative, so no family graph, however deep
// or broken, can exhaust the stack or loop without end.
class GTreeLayout {
public:
    // Lays the chart out afresh. A null root gives an empty chart (no boxes, size (0, 0)).
    void build(GPerson* root, const GTreeLayoutOptions& options);
    // Back to the state before the first build: no chart. The arrays keep their memory for the
    // next build, so that rebuilding a large chart does not fault its pages in afresh every time.
    void clear();

    // Whether a chart exists (a build with a root has run).
    bool hasChart() const { return !boxList.empty(); }
    std::span<const GTreeBox> boxes() const { return boxList; }
    std::span<const std::uint32_t> connectionWords() const { return words; }
    GConnectionRecord recordAt(std::size_t word) const { return GConnectionRecord::at(words, word); }

    int boxWidth() const { return width; }
    int boxHeight() const { return height; }
    int generationSpacing() const { return generationGap; }
    int siblingSpacing() const { return siblingGap; }
    int coupleSpacing() const { return coupleGap; }
    int partnerSpacing() const { return partnerGap; }
    bool isHorizontal() const { return horizontal; }
    bool isSiblingMode() const { return siblingMode; }
    ISize chartSize() const { return size; }

    // The box where the ancestor and descendant parts meet: the root's, or in sibling mode its
    // father's. The view centres on it when the current person is not on the chart.
    std::size_t anchorBox() const { return anchor; }

    // True when the chart was cut to fewer generations than the limits ask for, to stay within
    // the box bound; then the generations shown above and below the root (else -1).
    bool isTruncated() const { return truncated; }
    int ancestorGenerationsShown() const { return ancestorDepthShown; }
    int descendantGenerationsShown() const { return descendantDepthShown; }

    // The first box (in array order) whose centre (cx, cy) satisfies cx - w/2 < q.x <= cx + w/2
    // and cy - h/2 < q.y <= cy + h/2: the right and top edges belong to a box, the left and bottom
    // ones do not. -1 when none.
    std::ptrdiff_t boxAt(IPoint chartPoint) const;
    GPerson* hitTest(IPoint chartPoint) const;
    // The same for a point of the view's canvas: q = (point - origin) x (1 / zoom), truncated.
    GPerson* hitTest(IPoint canvasPoint, IPoint chartOrigin, double zoom) const;
    static IPoint chartPointOf(IPoint canvasPoint, IPoint chartOrigin, double zoom);

    // Whether a box repeats an earlier one (the same person at the same place), so that a picture
    // draws it once; hit tests and the connection records still see both.
    bool repeatsEarlierBox(std::size_t box) const { return box == repeated; }

    // The first box of a person, -1 when the person is not on the chart.
    std::ptrdiff_t firstBoxOf(const GPerson* person) const;

private:
    // A box's place while the walks run: relative to another box (`ref`), or to the origin of its
    // part when `ref` is -1. Moving a whole part then means changing one placement; positions are
    // resolved once at the end, so the layout costs the boxes it makes, not boxes times
    // generations. Coordinates here are abstract: `sibling` along the row, `generation` growing
    // toward the ancestors.
    struct Placement {
        int sibling = 0;
        int generation = 0;
        std::ptrdiff_t ref = -1;
    };
    class Walker;

    // The walks and the placing of both parts; false, with a partial chart, when the walks pass
    // the bounds.
    bool layOut(GPerson& root, GPerson& start, const GPerson* onlyPartner, unsigned ancestorDepth,
                unsigned descendantDepth, std::size_t boxBound, std::size_t wordBound);
    void clearChart();  // the arrays and what they imply; the box size and spacings stay

    std::vector<GTreeBox> boxList;
    std::vector<std::uint32_t> words;
    std::vector<Placement> placements;  // working arrays of a build
    std::vector<IPoint> positions;
    int width = 0;
    int height = 0;
    int generationGap = 0;
    int siblingGap = 0;
    int coupleGap = 0;
    int partnerGap = 0;
    bool horizontal = false;
    bool siblingMode = false;
    bool truncated = false;
    int ancestorDepthShown = -1;
    int descendantDepthShown = -1;
    ISize size;
    std::size_t anchor = 0;
    static constexpr std::size_t noBox = std::size_t(-1);
    std::size_t repeated = noBox;
};
