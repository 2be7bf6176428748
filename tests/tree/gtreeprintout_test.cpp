#include "tree/gtreeprintout.h"

#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/gui/igraphiccontext.h"
#include "tree/gtreechart.h"
#include "tree/layout/gtreesettings.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// The whole chart on one page at scale 1, with a margin of 10 around it.
QImage printedPage(const GTreePrintout& printout)
{
    const ISize size = printout.chartSize();
    QImage page(size.width + 20, size.height + 20, QImage::Format_RGB32);
    page.fill(Qt::white);
    IGraphicContext context(page);
    printout.printPage(context, IRectangle(-10, -10, size.width + 10, size.height + 10), 1.0, 1.0);
    return page;
}

// A family that fills the chart on every side.
void buildFamily(GMankind& mankind)
{
    GPerson* root = mankind.getRootPerson();
    root->setName("Root");
    root->setFirstName("Hans");
    root->setBirthDate(GDate(5, 3, 1890));
    ASSERT_TRUE(mankind.addPartner());
    ASSERT_TRUE(mankind.addChild(1));
    ASSERT_TRUE(mankind.addChild(1));
    ASSERT_TRUE(mankind.addParents("Father", "Mother"));
}

// One page of `page`'s size drawn as a printer draws it: into the printable area of a sheet with a
// margin of `margin` pixels all round, on which the painter may draw too.
QImage sheet(const GTreePrintout& printout, const IRectangle& page, int margin)
{
    QImage drawn(page.width() + 2 * margin, page.height() + 1 + 2 * margin, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    painter.translate(margin, margin);
    IGraphicContext context(painter, page.height() + 1);
    printout.printPage(context, page, 1.0, 1.0);
    return drawn;
}

bool hasInk(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

} // namespace

// The family chart with the tree's default look, laid out.
class TreePrintout : public ::testing::Test {
protected:
    void SetUp() override
    {
        GTreeSettings::restoreDefaults();
        ASSERT_NO_FATAL_FAILURE(buildFamily(mankind));
        chart.emplace(mankind);
        ASSERT_TRUE(chart->rebuild());
    }

    GMankind mankind;
    std::optional<GTreeChart> chart;
};

// Pages step by the page size, so each page shows its own part of the chart and nothing of its
// neighbours, not even in a margin of the sheet: side by side, two pages give the whole chart once.
TEST_F(TreePrintout, APageShowsOnlyItsOwnPartOfTheChart)
{
    const GTreePrintout printout = chart->printout();
    const ISize size = printout.chartSize();
    const ISize half{(size.width + 1) / 2 + 1, size.height + 1};
    constexpr int margin = 30;

    const QImage whole = sheet(printout, IRectangle(IPoint{0, 0}, ISize{2 * half.width, half.height}), 0);
    QImage joined(whole.size(), QImage::Format_RGB32);
    QPainter joining(&joined);
    for (const int k : {0, 1}) {
        SCOPED_TRACE(k == 0 ? "left page" : "right page");
        const QImage page = sheet(printout, IRectangle(IPoint{k * half.width, 0}, half), margin);
        const QRect printable(margin, margin + 1, half.width, half.height);   // the top row is the device's spare one
        QImage outside = page;
        QPainter(&outside).fillRect(printable, Qt::white);
        EXPECT_FALSE(hasInk(outside, outside.rect())) << "the neighbour's part shows in the margin";
        EXPECT_TRUE(hasInk(page, printable));
        joining.drawImage(QPoint(k * half.width, 1), page.copy(printable));
    }
    joining.end();
    // A raster device may drop the corner pixel of a frame that begins beyond its cut.
    int differing = 0;
    for (int y = 1; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            differing += whole.pixel(x, y) != joined.pixel(x, y);
    EXPECT_LE(differing, 3) << "the pages side by side differ from the whole chart";
}

// The settings window stays open while a job prints: whatever the user changes in the tree's look
// then, and however the view lays the chart out again, the job's pages come from the chart and the
// look of the moment its printout was taken, on the grid worked out for that chart.
TEST_F(TreePrintout, ChangesOfTheTreesLookWhileAJobRunsChangeNoPage)
{
    const GTreePrintout printout = chart->printout();
    const ISize size = printout.chartSize();
    const QImage first = printedPage(printout);

    struct Change {
        const char* what;
        std::function<void()> apply;
        bool printsDifferently;   // colours do not reach the printer, which prints in black
    };
    const Change changes[] = {
        {"a larger tree font", [] { GTreeSettings::setTreeFont({"Times New Roman", 18}); }, true},
        {"no dates in the boxes", [] { GTreeSettings::setDetailFlags(0, GTreeSettings::detailDates); }, true},
        {"fanned lines", [] { GTreeSettings::setLineStyle(GTreeSettings::fannedLines); }, true},
        {"horizontal", [] { GTreeSettings::setVertical(0); }, true},
        {"other colours", [] { GTreeSettings::setTreeColor(GTreeSettings::linesColor, 4); }, false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply();
        ASSERT_TRUE(chart->rebuild());   // as the tree view does on the change
        EXPECT_EQ(printout.chartSize(), size);
        EXPECT_EQ(printedPage(printout), first);
        if (change.printsDifferently) {
            EXPECT_NE(printedPage(chart->printout()), first) << "the next job prints the new look";
        }
        GTreeSettings::restoreDefaults();
        ASSERT_TRUE(chart->rebuild());
    }
}
