#pragma once

#include "platform/gui/ifont.h"
#include "platform/igeometry.h"
#include "tree/gtreemetrics.h"
#include "tree/layout/gconnectionrecord.h"
#include "tree/layout/gtreesettings.h"

#include <cstddef>
#include <vector>

class GPerson;
class GTreeLayout;
class IGraphicContext;

// What a picture of the chart is drawn with besides the layout: the tree settings of the moment,
// the tree font and its metrics, and, on the screen, the persons to emphasise.
struct GTreeDrawStyle {
    GTreeSettingsValues settings;
    IFont font;
    GTreeMetrics metrics;
    const GPerson* current = nullptr;  // gets the shaded halo (screen only)
    const GPerson* root = nullptr;     // outline and texts in the emphasis colour (screen only)
    bool printing = false;             // everything black: no halo, no emphasis

    // The style of these settings: their tree font, measured. Nobody emphasised, on the screen.
    static GTreeDrawStyle of(const GTreeSettingsValues& settings);
};

// Draws a laid-out chart onto a graphic context in chart coordinates (the caller has set the world
// transform): the boxes with their texts, then the connection records with their lines, rings and
// arrowheads. Only what meets the cull rectangle (chart units) is drawn: a box by its centre,
// edges included, a family record by the rectangle spanned by its partners and its first and last
// child, which must overlap it. The screen and the printer share every routine.
class GTreeDrawing {
public:
    GTreeDrawing(IGraphicContext& context, const GTreeLayout& layout, const GTreeDrawStyle& style);

    // Every box, then (in the lines colour, or black when printing) every record, in array order.
    void drawChart(const IRectangle& cull);

    // The boxes and connection records that draw into a cull rectangle, in array order: parts of it
    // drawn one by one then walk these, not the whole chart each.
    struct Selection {
        std::vector<std::size_t> boxes;
        std::vector<std::size_t> records;   // their first words
    };
    static Selection select(const GTreeLayout& layout, const IRectangle& cull);
    // As drawChart, for the selected boxes and records only (selected for a cull holding this one).
    void drawChart(const IRectangle& cull, const Selection& selection);

    // One box; answers the index of the next box.
    std::size_t drawPersonBox(std::size_t box, const IRectangle& cull);
    // One connection record; answers the word where the next record starts.
    std::size_t drawConnection(std::size_t word, const IRectangle& cull);

    // The cull rectangle for a part of the chart: widened on every side by as far as a box's or a
    // record's drawing reaches beyond the point it is culled by, so that whatever reaches into the
    // part is drawn.
    static IRectangle cullRectangle(const IRectangle& chartArea, const GTreeLayout& layout);

private:
    static bool drawsBox(const GTreeLayout& layout, std::size_t box, const IRectangle& cull);
    // Where a hidden-parents marker points at its box: 4 outside it on the ancestors' side.
    static IPoint markerTip(const GTreeLayout& layout, const GConnectionRecord& marker);
    // Whether a family record's span (partners, first and last child) overlaps the cull.
    static bool spanMeets(const GTreeLayout& layout, const GConnectionRecord& record, const IRectangle& cull);
    void drawBoxTexts(const GPerson& person, IPoint centre, bool isRoot);
    void drawChildLines(IPoint start, const GConnectionRecord& record);

    IGraphicContext& context;
    const GTreeLayout& layout;
    const GTreeDrawStyle& style;
};
