// The tree chart: laying it out and repainting one screen of it.
//
// Layout: the generated 32,000-person database around its root and around the person with the
// largest chart, and regular descendant trees of growing size, to show the time per box staying
// flat. Repaint: one 1920 x 1080 screen of a chart, centred on the root, at three zooms; only the
// boxes and lines that meet the view are drawn, so the time should not grow with the chart (one
// frame is 16 ms). Each result carries the chart's box count and, for the repaints, the boxes on
// the screen.
#include "bench/support/databasegenerator.h"
#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/gui/igraphiccontext.h"
#include "tree/gtreechart.h"
#include "tree/gtreetilepainter.h"
#include "tree/layout/gtreelayout.h"
#include "tree/layout/gtreesettings.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr int screenWidth = 1920;
constexpr int screenHeight = 1080;

GTreeLayoutOptions allGenerations(bool vertical = true)
{
    GTreeLayoutOptions options;
    options.boxWidth = 174;  // the default font's box
    options.boxHeight = 50;
    options.vertical = vertical;
    return options;
}

GMankind& generated()
{
    static const std::unique_ptr<GMankind> database = [] {
        auto mankind = std::make_unique<GMankind>();
        generateDatabase(*mankind);
        return mankind;
    }();
    return *database;
}

// The root of the largest chart among every 16th person of the generated database.
GPerson* widestRoot()
{
    static GPerson* const best = [] {
        GPerson* found = generated().getRootPerson();
        std::size_t mostBoxes = 0;
        GTreeLayout layout;
        const auto& persons = generated().getPersons();
        for (std::size_t i = 0; i < persons.size(); i += 16) {
            layout.build(persons[i], allGenerations());
            if (layout.boxes().size() > mostBoxes) {
                found = persons[i];
                mostBoxes = layout.boxes().size();
            }
        }
        return found;
    }();
    return best;
}

// A database whose root has a partner and three children, each of them likewise, for `generations`
// generations: 2 x (3^(g+1) - 1) / 2 boxes.
GMankind& descendantTree(int generations)
{
    static std::map<int, std::unique_ptr<GMankind>> trees;
    auto& tree = trees[generations];
    if (!tree) {
        tree = std::make_unique<GMankind>();
        std::vector<GPerson*> row{tree->getRootPerson()};
        for (int generation = 0; generation < generations; ++generation) {
            std::vector<GPerson*> next;
            for (GPerson* person : row) {
                tree->setCurrentPerson(person);
                tree->addPartner();
                for (int child = 0; child < 3; ++child)
                    tree->addChild(1);
                for (int child = 1; child <= 3; ++child)
                    next.push_back(person->getPartnership(1)->getChild(child));
            }
            row = std::move(next);
        }
        tree->setCurrentPerson(tree->getRootPerson());
    }
    return *tree;
}

void reportLayout(benchmark::State& state, const GTreeLayout& layout)
{
    state.counters["boxes"] = double(layout.boxes().size());
    state.counters["words"] = double(layout.connectionWords().size());
    state.counters["chartWidth"] = layout.chartSize().width;
    state.counters["chartHeight"] = layout.chartSize().height;
    state.counters["truncated"] = layout.isTruncated() ? 1 : 0;
    state.SetItemsProcessed(state.iterations() * std::int64_t(layout.boxes().size()));
}

void layOut(benchmark::State& state, GPerson* root, bool vertical)
{
    const GTreeLayoutOptions options = allGenerations(vertical);
    GTreeLayout layout;
    for (auto _ : state) {
        layout.build(root, options);
        benchmark::DoNotOptimize(layout.boxes().data());
    }
    reportLayout(state, layout);
}

void BM_TreeLayoutAroundTheDatabaseRoot(benchmark::State& state)
{
    layOut(state, generated().getRootPerson(), true);
}
BENCHMARK(BM_TreeLayoutAroundTheDatabaseRoot)->Unit(benchmark::kMillisecond);

// Argument: 1 vertical, 0 horizontal.
void BM_TreeLayoutAroundTheLargestChart(benchmark::State& state)
{
    layOut(state, widestRoot(), state.range(0) != 0);
}
BENCHMARK(BM_TreeLayoutAroundTheLargestChart)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Argument: generations of a regular descendant tree.
void BM_TreeLayoutOfGrowingCharts(benchmark::State& state)
{
    layOut(state, descendantTree(int(state.range(0))).getRootPerson(), true);
}
BENCHMARK(BM_TreeLayoutOfGrowingCharts)->DenseRange(6, 10, 2)->Unit(benchmark::kMillisecond);

// A repaint of the screen centred on the root, as the tree window does it: a canvas as large as
// the zoomed chart, of which the screen shows one part.
void repaintOneScreen(benchmark::State& state, GMankind& mankind, double zoom)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "tree_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);

    GTreeSettings::restoreDefaults();
    GTreeChart chart(mankind);
    chart.setChartOrigin({screenWidth / 2, screenHeight / 2});
    chart.setZoom(zoom);
    chart.rebuild();
    const ISize canvas = chart.canvasSize({screenWidth, screenHeight});
    const IPoint centre = chart.centringPoint();
    const IRectangle area(centre.x - screenWidth / 2, centre.y - screenHeight / 2, centre.x + screenWidth / 2 - 1,
                          centre.y + screenHeight / 2 - 1);
    QImage screen(screenWidth, screenHeight, QImage::Format_RGB32);
    GTreeTilePainter tiles;
    const QRect visible(area.minX, canvas.height - 1 - area.maxY, screenWidth, screenHeight);
    for (auto _ : state) {
        QPainter painter(&screen);
        painter.translate(-visible.topLeft());  // the visible part of the canvas
        tiles.paint(painter, chart, canvas.height, visible);
    }
    std::scoped_lock lock(chart.lock());
    const GTreeLayout& layout = chart.layout();
    const IPoint origin = chart.getChartOrigin();
    int shown = 0;
    for (const GTreeBox& box : layout.boxes())
        shown += area.contains({origin.x + int(box.x * zoom), origin.y + int(box.y * zoom)}) ? 1 : 0;
    reportLayout(state, layout);
    state.counters["boxesOnScreen"] = shown;
    state.SetItemsProcessed(0);
}

// Argument: zoom in tenths.
void BM_TreeRepaintOfTheLargestChart(benchmark::State& state)
{
    GMankind& mankind = generated();
    mankind.setCurrentPerson(widestRoot());
    mankind.makeCurrentRoot();
    repaintOneScreen(state, mankind, double(state.range(0)) / 10);
}
BENCHMARK(BM_TreeRepaintOfTheLargestChart)->Arg(10)->Arg(5)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TreeRepaintOfAHugeChart(benchmark::State& state)
{
    repaintOneScreen(state, descendantTree(10), double(state.range(0)) / 10);
}
BENCHMARK(BM_TreeRepaintOfAHugeChart)->Arg(10)->Arg(5)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
