#include "tree/gtreeprintout.h"

#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/gui/igraphiccontext.h"
#include "tree/gtreechart.h"
#include "tree/layout/gtreesettings.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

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

} // namespace

// The settings window stays open while a job prints: whatever the user changes in the tree's look
// then, and however the view lays the chart out again, the job's pages come from the chart and the
// look of the moment its printout was taken, on the grid worked out for that chart.
TEST(TreePrintout, ChangesOfTheTreesLookWhileAJobRunsChangeNoPage)
{
    GTreeSettings::restoreDefaults();
    GMankind mankind;
    GPerson* root = mankind.getRootPerson();
    root->setName("Root");
    root->setFirstName("Hans");
    root->setBirthDate(GDate(5, 3, 1890));
    ASSERT_TRUE(mankind.addPartner());
    ASSERT_TRUE(mankind.addChild(1));
    ASSERT_TRUE(mankind.addChild(1));
    ASSERT_TRUE(mankind.addParents("Father", "Mother"));
    GTreeChart chart(mankind);
    ASSERT_TRUE(chart.rebuild());
    const GTreePrintout printout = chart.printout();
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
        ASSERT_TRUE(chart.rebuild());   // as the tree view does on the change
        EXPECT_EQ(printout.chartSize(), size);
        EXPECT_EQ(printedPage(printout), first);
        if (change.printsDifferently) {
            EXPECT_NE(printedPage(chart.printout()), first) << "the next job prints the new look";
        }
        GTreeSettings::restoreDefaults();
        ASSERT_TRUE(chart.rebuild());
    }
}
