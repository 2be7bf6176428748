/*
 * Tests the printer object on its own over a PDF test spooler with three queues. It covers how the
 * object lists and selects queues, measures the selected queue into device caps, page, paper and
 * resolution, switches between scale and page-count modes, and opens, fills and submits a print
 * job. Queues are numbered from 1, and index 0 means no selection. The spooler's counters of
 * opened queues, submitted jobs and property dialogs, together with the collected error texts,
 * show what each call did. A print dialog run through the shared helper sets the chart size and
 * the document name.
 */
#include "tree/gprinter.h"

#include "platform/gui/igraphiccontext.h"
#include "printtestsupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class PrinterObject : public testing::Test {
protected:
    // The order queues are added in is the printer's numbering: laser 1, plain 2, inkjet 3.
    void SetUp() override
    {
        loadEnglishTexts();
        spooler.addQueue("laser", "Laser in the hall");
        spooler.addQueue("plain");
        spooler.addQueue("inkjet", "Inkjet");
    }
    // A printer object on the spooler's queues that collects its failure texts.
    std::unique_ptr<GPrinter> makePrinter()
    {
        auto made = std::make_unique<GPrinter>(spooler);
        // Each failure text is collected, so tests can compare the exact list.
        made->setErrorReporter([this](const std::string& text) { errors.push_back(text); });
        return made;
    }

    TemporaryFolder folder;
    // The spooler is declared after the folder because it is built from the folder's path.
    PdfSpooler spooler{folder.path()};
    std::vector<std::string> errors;
};

TEST_F(PrinterObject, ListsTheQueuesAndSelectsTheFirstWithoutMeasuringItWhenThereIsNoDefault)
{
    const auto printer = makePrinter();
    EXPECT_EQ(printer->getQueueCount(), 3);
    EXPECT_EQ(printer->getSelectedIndex(), 1);
    // Queue 1 is selected but never opened, so its page size stays zero until a later selection
    // measures it.
    EXPECT_EQ(spooler.opened, 0);
    EXPECT_EQ(printer->getPageSize(), (ISize{0, 0}));
    EXPECT_EQ(printer->getQueueDescription(), "Laser in the hall");
    ASSERT_TRUE(printer->selectQueue(2));
    EXPECT_EQ(printer->getQueueDescription(), "plain");  // no comment: the name stands in
    EXPECT_EQ(printer->getSelectedQueue()->getDriverName(), "PDF.Writer");
}

TEST_F(PrinterObject, StartsOnTheSystemsDefaultQueue)
{
    spooler.defaultQueue = "inkjet";
    EXPECT_EQ(makePrinter()->getSelectedIndex(), 3);
    // A default that names no listed queue falls back to queue 1.
    spooler.defaultQueue = "gone";
    EXPECT_EQ(makePrinter()->getSelectedIndex(), 1);
}

TEST_F(PrinterObject, SelectingAQueueOutsideTheListChangesNothing)
{
    const auto printer = makePrinter();
    ASSERT_TRUE(printer->selectQueue(3));
    // 0, 4 and -1 lie outside 1 to 3; each is refused without touching the measured queue 3 and
    // without reporting an error.
    for (int index : {0, 4, -1}) {
        EXPECT_FALSE(printer->selectQueue(index));
        EXPECT_EQ(printer->getSelectedIndex(), 3);
        EXPECT_EQ(printer->getPageSize(), (ISize{2399, 3299}));
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrinterObject, MeasuresTheSelectedPrinter)
{
    const auto printer = makePrinter();
    ASSERT_TRUE(printer->selectQueue(1));
    EXPECT_EQ(printer->getCaps(), (GDeviceCaps{2400, 3300, 11811, 11811}));
    // The page is one dot less than the caps' first two values on each side.
    EXPECT_EQ(printer->getPageSize(), (ISize{2399, 3299}));
    EXPECT_EQ(printer->getPaperSize(), (ISize{2031, 2793}));
    EXPECT_EQ(printer->getResolution(), (ISize{300, 300}));
}

// The chart prints at the size its queue's own resolution gives it; 300 dots per inch where the
// queue reports none.
TEST_F(PrinterObject, MeasuresAtTheQueuesDefaultResolution)
{
    spooler.queue("laser").resolution = 600;
    spooler.queue("plain").resolution = 150;
    const auto printer = makePrinter();
    struct Case {
        int queue;
        ISize resolution;
        ISize page;
    };
    // The page follows the resolution: 600 gives 4799 across and 150 gives 1199, against 2399 at
    // the default of 300.
    for (const Case& c : {Case{1, {600, 600}, {4799, 6599}}, Case{2, {150, 150}, {1199, 1649}},
                          Case{3, {300, 300}, {2399, 3299}}}) {
        SCOPED_TRACE(c.queue);
        ASSERT_TRUE(printer->selectQueue(c.queue));
        EXPECT_EQ(printer->getResolution(), c.resolution);
        EXPECT_EQ(printer->getPageSize(), c.page);
        EXPECT_EQ(printer->getPaperSize(), (ISize{2031, 2793}));  // the same paper whatever the grid
    }
    ASSERT_TRUE(printer->selectQueue(1));
    IGraphicContext* context = printer->startJob();
    ASSERT_NE(context, nullptr);
    // The job's device is 6600 high, one more than the measured page height of 6599.
    EXPECT_EQ(context->deviceHeight(), 6600);
    EXPECT_TRUE(printer->endJob());
}

TEST_F(PrinterObject, PageCountsStayWithinOneToNinetyNineEachWay)
{
    const auto printer = makePrinter();
    ASSERT_TRUE(runPrintDialogAnd(*printer, {2000000000, 10}, "huge.orf", true));
    // At scale 4 the chart's width would need far more than 99 pages and is held at 99; a height
    // of 10 fits on 1.
    printer->setScale(4, 4);
    EXPECT_EQ(printer->getPageCount(), (ISize{99, 1}));  // what the chart needs stops there too
    struct Case {
        ISize set;
        ISize kept;
    };
    // Each count is clamped into 1 to 99 on its own: 999 and 1000 become 99, while -5 and 0 become
    // 1.
    for (const Case& c : {Case{{999, 999}, {99, 99}}, Case{{1000, -5}, {99, 1}}, Case{{0, 3}, {1, 3}},
                          Case{{99, 1}, {99, 1}}}) {
        printer->setPageCount(c.set);
        EXPECT_EQ(printer->getPageCount(), c.kept);
    }
    // Setting both counts to zero leaves page mode.
    printer->setPageCount({0, 0});
    EXPECT_TRUE(printer->isScaleMode());
}

TEST_F(PrinterObject, AQueueThatCannotBeOpenedOrMeasuredIsReportedAndLeavesNoSelection)
{
    spooler.queue("plain").opens = false;
    spooler.queue("inkjet").page = QPageSize(QSizeF(0.1, 0.1), QPageSize::Point);  // no whole pel
    const auto printer = makePrinter();
    // Queue 1 is selected first, so the test shows that a failure clears an earlier selection,
    // whereas an index out of range keeps it.
    ASSERT_TRUE(printer->selectQueue(1));
    EXPECT_FALSE(printer->selectQueue(2));
    EXPECT_EQ(printer->getSelectedIndex(), 0);
    EXPECT_EQ(printer->getSelectedQueue(), nullptr);
    EXPECT_EQ(printer->getQueueDescription(), "");
    EXPECT_EQ(printer->getPaperSize(), (ISize{0, 0}));
    EXPECT_EQ(printer->computePageCount(), (ISize{0, 0}));
    EXPECT_EQ(printer->startJob(), nullptr);
    // A queue whose page holds no whole pel is refused in the same way, with its own text.
    EXPECT_FALSE(printer->selectQueue(3));
    EXPECT_EQ(errors, (std::vector<std::string>{"Cannot open the printer plain",
                                                "Cannot read the properties of the printer inkjet"}));
}

TEST_F(PrinterObject, WithoutQueuesSaysSoAtStartAndNeverOpensTheDialog)
{
    PdfSpooler empty(folder.path());
    // The constructor writes a notice to standard output when it finds no queue.
    testing::internal::CaptureStdout();
    GPrinter printer(empty);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No printer found. ");
    EXPECT_EQ(printer.getQueueCount(), 0);
    EXPECT_EQ(printer.getSelectedIndex(), 0);
    // With no queues the dialog is refused, and the chart size stays zero.
    EXPECT_FALSE(printer.runPrintDialog(nullptr, {3000, 2000}, "a.orf"));
    EXPECT_EQ(printer.getChartSize(), (ISize{0, 0}));
}

TEST_F(PrinterObject, ScaleAndPageModes)
{
    const auto printer = makePrinter();
    ASSERT_TRUE(runPrintDialogAnd(*printer, {3000, 2000}, "family.orf", true));
    EXPECT_EQ(printer->getChartSize(), (ISize{3000, 2000}));
    EXPECT_EQ(printer->getDocumentName(), "family.orf");
    EXPECT_TRUE(printer->isScaleMode());
    EXPECT_EQ(printer->getPageCount(), (ISize{2, 1}));

    // In page mode the scale is pages times page over chart: 3 × 2399 / 3000 ≈ 2.4 across and 2 ×
    // 3299 / 2000 ≈ 3.3 down.
    printer->setPageCount({3, 2});
    EXPECT_FALSE(printer->isScaleMode());
    EXPECT_EQ(printer->getPageCount(), (ISize{3, 2}));
    EXPECT_DOUBLE_EQ(printer->getScaleX(), 3.0 * 2399 / 3000);
    EXPECT_DOUBLE_EQ(printer->getScaleY(), 2.0 * 3299 / 2000);

    printer->setScale(2, 2);  // stored, used when scale mode returns
    printer->setPageCount({0, 0});
    EXPECT_DOUBLE_EQ(printer->getScaleX(), 2.0);
    // Back at scale 2, the counts are worked out again: 6000 over 2399 gives 3 and 4000 over 3299
    // gives 2.
    EXPECT_EQ(printer->getPageCount(), (ISize{3, 2}));
}

TEST_F(PrinterObject, PageModeOverAnEmptyChartGivesNoScale)
{
    const auto printer = makePrinter();
    ASSERT_TRUE(runPrintDialogAnd(*printer, {0, 0}, "", true));
    // With a chart of zero size, page mode gives a scale of 0 on both axes.
    printer->setPageCount({3, 2});
    EXPECT_EQ(printer->getScaleX(), 0.0);
    EXPECT_EQ(printer->getScaleY(), 0.0);
}

TEST_F(PrinterObject, AJobIsOpenedOnceAndTheDialogWaitsForItsEnd)
{
    const auto printer = makePrinter();
    ASSERT_TRUE(runPrintDialogAnd(*printer, {100, 100}, "/home/anna/family\n.orf", true));
    // The newline becomes a space, and a fixed prefix is added to the document name.
    EXPECT_EQ(printer->jobName(), "OrvanKin /home/anna/family .orf");

    const int openedBefore = spooler.opened;
    IGraphicContext* context = printer->startJob();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->deviceHeight(), 3300);
    // A second call returns the open context without opening the queue again.
    EXPECT_EQ(printer->startJob(), context);
    EXPECT_EQ(spooler.opened, openedBefore + 1);
    // A dialog is refused while a job is open, and the chart size is kept.
    EXPECT_FALSE(printer->runPrintDialog(nullptr, {5, 5}, "other.orf"));
    EXPECT_EQ(printer->getChartSize(), (ISize{100, 100}));

    context->drawLine({0, 0}, {100, 100});
    // One drawn page, then a new page: ending the job gives a PDF of 2 pages.
    printer->newPage();
    EXPECT_TRUE(printer->endJob());
    EXPECT_FALSE(printer->isJobOpen());
    EXPECT_EQ(spooler.submitted, 1);
    EXPECT_EQ(pdfPageCount(spooler.outputOf("laser")), 2);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrinterObject, AJobThatCannotStartIsReported)
{
    // The output path lies in a folder that does not exist, so the queue opens but the job cannot
    // start.
    spooler.queue("laser").output = folder / "missing-folder" / "out.pdf";
    const auto printer = makePrinter();
    ASSERT_TRUE(printer->selectQueue(1));
    EXPECT_EQ(printer->startJob(), nullptr);
    EXPECT_FALSE(printer->isJobOpen());
    EXPECT_FALSE(printer->endJob());  // nothing open: nothing happens
    EXPECT_EQ(spooler.submitted, 0);
    EXPECT_EQ(errors, (std::vector<std::string>{"The print job could not be started."}));

    errors.clear();
    // Each startJob opens the queue again, so a queue that can no longer be opened is reported by
    // its name.
    spooler.queue("laser").opens = false;
    EXPECT_EQ(printer->startJob(), nullptr);
    EXPECT_EQ(errors, (std::vector<std::string>{"Cannot open the printer laser"}));
}

TEST_F(PrinterObject, JobPropertiesStayWithTheQueue)
{
    // The edit is applied to the device when the properties dialog runs.
    spooler.edit = [](QPrinter& device) { device.setPageOrientation(QPageLayout::Landscape); };
    const auto printer = makePrinter();
    ASSERT_TRUE(printer->selectQueue(1));
    printer->editJobProperties();
    EXPECT_EQ(spooler.propertyDialogs, 1);
    ASSERT_TRUE(printer->selectQueue(2));
    EXPECT_EQ(printer->getPageSize(), (ISize{2399, 3299}));  // another queue keeps its own
    ASSERT_TRUE(printer->selectQueue(1));
    // Going back to queue 1 finds its landscape page, because the edit is stored per queue.
    EXPECT_EQ(printer->getPageSize(), (ISize{3299, 2399}));
    IGraphicContext* context = printer->startJob();
    ASSERT_NE(context, nullptr);
    // The job's device is 2400 high, which matches the landscape page.
    EXPECT_EQ(context->deviceHeight(), 2400);
    printer->endJob();
}

} // namespace
