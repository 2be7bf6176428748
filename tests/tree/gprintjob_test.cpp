#include "tree/gprintjob.h"

#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/gui/igraphiccontext.h"
#include "tree/gprinter.h"
#include "tree/gtreechart.h"
#include "tree/layout/gtreesettings.h"
#include "printtestsupport.h"

#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// One PDF queue with a 2400 x 3300 pel page; the dialog has been run for a chart.
class PrintJob : public testing::Test {
protected:
    void SetUp() override
    {
        loadEnglishTexts();
        spooler.addQueue("pdf");
        printer = std::make_unique<GPrinter>(spooler);
        printer->setErrorReporter([this](const std::string& text) { errors.push_back(text); });
    }
    void chooseChart(ISize chart)
    {
        ASSERT_TRUE(runPrintDialogAnd(*printer, chart, "family.orf", true));
    }
    // A job that records where each page's rectangle lies instead of drawing the tree.
    GPrintJob recordingJob()
    {
        return GPrintJob(
            *printer,
            [this](IGraphicContext& context, const IRectangle& page, double scaleX, double scaleY) {
                pages.push_back(page);
                scales.emplace_back(scaleX, scaleY);
                context.drawLine({0, 0}, {100, 100});
            },
            [this](const std::string& text) { statusTexts.push_back(text); });
    }

    TemporaryFolder folder;
    PdfSpooler spooler{folder.path()};
    std::unique_ptr<GPrinter> printer;
    std::vector<std::string> errors;
    std::vector<IRectangle> pages;
    std::vector<std::pair<double, double>> scales;
    std::vector<std::string> statusTexts;
};

TEST_F(PrintJob, TilesTheChartColumnByColumnFromTheTopRight)
{
    chooseChart({3000, 2000});
    printer->setPageCount({2, 3});
    EXPECT_EQ(recordingJob().run(), 6);

    const ISize p{2399, 3299};
    std::vector<IRectangle> expected;
    for (IPoint corner : {IPoint{p.width, 2 * p.height}, IPoint{p.width, p.height}, IPoint{p.width, 0},
                          IPoint{0, 2 * p.height}, IPoint{0, p.height}, IPoint{0, 0}})
        expected.emplace_back(corner, p);
    EXPECT_EQ(pages, expected);
    EXPECT_EQ(statusTexts.front(), "Printing page 1 / 6");
    EXPECT_EQ(statusTexts.back(), "Printing page 6 / 6");
    EXPECT_EQ(statusTexts.size(), 6u);
    EXPECT_DOUBLE_EQ(scales.front().first, 2.0 * 2399 / 3000);
    EXPECT_DOUBLE_EQ(scales.front().second, 3.0 * 3299 / 2000);
    EXPECT_FALSE(printer->isJobOpen());
    EXPECT_EQ(pdfPageCount(spooler.outputOf("pdf")), 6);
}

TEST_F(PrintJob, OnePageNeedsNoNewPage)
{
    chooseChart({1000, 1000});
    EXPECT_EQ(recordingJob().run(), 1);
    EXPECT_EQ(pages, (std::vector<IRectangle>{IRectangle({0, 0}, ISize{2399, 3299})}));
    EXPECT_EQ(statusTexts, (std::vector<std::string>{"Printing page 1 / 1"}));
    EXPECT_EQ(pdfPageCount(spooler.outputOf("pdf")), 1);
}

TEST_F(PrintJob, AnEmptyChartOpensNoJob)
{
    for (ISize chart : {ISize{0, 0}, ISize{3000, 0}}) {
        chooseChart(chart);
        for (ISize count : {ISize{0, 0}, ISize{2, 2}}) {
            printer->setPageCount(count);
            EXPECT_EQ(recordingJob().run(), 0);
        }
    }
    EXPECT_TRUE(pages.empty());
    EXPECT_FALSE(std::filesystem::exists(spooler.outputOf("pdf")));
    EXPECT_TRUE(errors.empty());
}

TEST_F(PrintJob, AJobThatCannotBeOpenedPrintsNothing)
{
    chooseChart({3000, 2000});
    spooler.queue("pdf").opens = false;
    EXPECT_EQ(recordingJob().run(), 0);
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(errors, (std::vector<std::string>{"Cannot open the printer pdf"}));
    EXPECT_FALSE(printer->isJobOpen());
}

// A document that the queue refuses is reported with the spooler's reason, never passed as printed.
TEST_F(PrintJob, AJobThatTheQueueRefusesIsReported)
{
    chooseChart({3000, 2000});
    spooler.queue("pdf").answer = {false, "The printer is not accepting jobs."};
    EXPECT_EQ(recordingJob().run(), 0);
    EXPECT_EQ(pages.size(), 2u);
    EXPECT_EQ(spooler.submitted, 1);
    EXPECT_EQ(errors, (std::vector<std::string>{"The print job could not be started.\nThe printer is not accepting jobs."}));
    EXPECT_FALSE(printer->isJobOpen());

    errors.clear();
    spooler.queue("pdf").answer = {false, ""};
    EXPECT_EQ(recordingJob().run(), 0);
    EXPECT_EQ(errors, (std::vector<std::string>{"The print job could not be started."}));
}

// A queue that refuses jobs from the start is reported before the first page is drawn or counted,
// and the job draws nothing.
TEST_F(PrintJob, AQueueThatRefusesJobsIsReportedBeforeAnyPage)
{
    chooseChart({3000, 2000});
    spooler.queue("pdf").admission = {false, "Rejecting Jobs"};
    EXPECT_EQ(recordingJob().run(), 0);
    EXPECT_EQ(errors, (std::vector<std::string>{"The print job could not be started.\nRejecting Jobs"}));
    EXPECT_TRUE(pages.empty());
    EXPECT_TRUE(statusTexts.empty());
    EXPECT_EQ(spooler.submitted, 0);
    EXPECT_FALSE(printer->isJobOpen());
    EXPECT_FALSE(std::filesystem::exists(spooler.outputOf("pdf")));
}

// The tree of a family printed on a worker thread, as the program does it, at scale 4 over the pages
// it needs.
TEST_F(PrintJob, PrintsTheTreeOnAWorkerThread)
{
    GTreeSettings::restoreDefaults();
    GMankind mankind;
    mankind.getRootPerson()->setName("Root");
    ASSERT_TRUE(mankind.addPartner());
    ASSERT_TRUE(mankind.addChild(1));
    GTreeChart chart(mankind);
    ASSERT_TRUE(chart.rebuild());
    const ISize size = chart.getTreeSize();
    ASSERT_GT(size.width, 0);

    chooseChart(size);
    printer->setScale(4, 4);
    const ISize count = printer->getPageCount();
    int printed = 0;
    const auto printout = std::make_shared<const GTreePrintout>(chart.printout());
    std::thread worker([&] { printed = GPrintJob(*printer, printout, nullptr).run(); });
    worker.join();
    EXPECT_EQ(printed, count.width * count.height);
    EXPECT_EQ(pdfPageCount(spooler.outputOf("pdf")), printed);
    EXPECT_GT(readWholeFile(spooler.outputOf("pdf")).size(), 2000u);
}

// Without a reporter of its own the printer shows its errors in a box on the GUI thread, and a job on
// a worker thread waits there until the box is closed.
TEST_F(PrintJob, AWorkersErrorIsShownInABoxOnTheGuiThreadWhileTheWorkerWaits)
{
    chooseChart({3000, 2000});
    printer->setErrorReporter(nullptr);
    spooler.queue("pdf").admission = ISubmission{false, "The printer is not accepting jobs."};
    QString shown;
    DialogAnswer<QMessageBox> close([&](QMessageBox& box) {
        shown = box.text();
        box.accept();
    });
    std::atomic<bool> done = false;
    int printed = -1;
    std::thread worker([&] {
        printed = recordingJob().run();
        done = true;
    });
    const bool ended = QTest::qWaitFor([&] { return done.load(); }, 30000);
    worker.join();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(close.wasAnswered());
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(shown.toStdString(), "The print job could not be started.\nThe printer is not accepting jobs.");
}

} // namespace
