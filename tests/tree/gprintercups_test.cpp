#include "tree/gprinter.h"

#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/gui/igraphiccontext.h"
#include "platform/gui/iprintspooler.h"
#include "tree/gprintgeometry.h"
#include "tree/gprintjob.h"
#include "tree/gtreechart.h"
#include "tree/layout/gtreesettings.h"
#include "printtestsupport.h"
#include "privatecupsserver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// A family spread over the whole chart: grandparents above, children and grandchildren below,
// partners and siblings beside.
void buildFamily(GMankind& mankind)
{
    mankind.getRootPerson()->setName("Root");
    ASSERT_TRUE(mankind.addParents("Father", "Mother"));
    ASSERT_TRUE(mankind.addPartner());
    for (int child = 0; child < 3; ++child)
        ASSERT_TRUE(mankind.addChild(1));
    ASSERT_TRUE(mankind.addPartner());
    ASSERT_TRUE(mankind.addChild(2));
}

// Everything in these tests goes through the system's spooler (Qt and CUPS) to a CUPS server of the
// test's own; they skip themselves only when CUPS, cups-pdf or the PDF tools are not installed.
class PrintingThroughCups : public testing::Test {
protected:
    void SetUp() override
    {
        if (!server.unavailable().empty())
            GTEST_SKIP() << server.unavailable();
        loadEnglishTexts();
        GTreeSettings::restoreDefaults();
    }

    // A printer object on the server's queues that collects its failure texts.
    std::unique_ptr<GPrinter> makePrinter()
    {
        auto made = std::make_unique<GPrinter>();
        made->setErrorReporter([this](const std::string& text) { errors.push_back(text); });
        return made;
    }
    // The queue's number in the printer object, which lists them as the spooler does.
    static int indexOf(const std::string& queue)
    {
        const auto queues = IPrintSpooler::system().enumQueues();
        for (std::size_t i = 0; i < queues.size(); ++i)
            if (queues[i].name == queue)
                return int(i) + 1;
        return 0;
    }
    // Prints the chart on a worker thread, as the program does; answers the pages printed. The
    // status texts the job shows are noted.
    int printOnAWorker(GPrinter& printer, GTreeChart& chart)
    {
        int printed = 0;
        const auto printout = std::make_shared<const GTreePrintout>(chart.printout());
        std::thread worker([&] {
            printed = GPrintJob(printer, printout, [this](const std::string& text) { statusTexts.push_back(text); }).run();
        });
        worker.join();
        return printed;
    }
    // Runs the print dialog on the test's queue with the chart to fill `pages` across and down.
    void choosePages(GPrinter& printer, ISize chartSize, ISize pages)
    {
        ASSERT_TRUE(runPrintDialogAnd(printer, chartSize, "family.orf", true, [&](GPrintDialog& dialog) {
            dialog.queueList()->setCurrentIndex(dialog.queueList()->findData(indexOf(queue)));
            dialog.fitToPagesBox()->click();
            const std::pair<QLineEdit*, int> fields[] = {{dialog.pagesAcrossField(), pages.width},
                                                         {dialog.pagesDownField(), pages.height}};
            for (const auto& [field, count] : fields) {
                field->selectAll();
                QTest::keyClicks(field, QString::number(count));
            }
        }));
        ASSERT_EQ(printer.getSelectedIndex(), indexOf(queue)) << testing::PrintToString(errors);
        ASSERT_EQ(printer.getPageCount(), pages);
    }
    // The one PDF file the queue has written once its jobs are done.
    QString printedDocument()
    {
        EXPECT_TRUE(server.waitForJobs(queue, 60000)) << server.logTail();
        std::vector<std::filesystem::path> documents;
        for (const auto& entry : std::filesystem::directory_iterator(server.outputOf(queue)))
            if (entry.path().extension() == ".pdf")
                documents.push_back(entry.path());
        EXPECT_EQ(documents.size(), 1u) << server.logTail();
        return documents.empty() ? QString() : QString::fromStdString(documents.front().string());
    }

    // The chart of a family spread over every side, laid out.
    void layOutFamily()
    {
        ASSERT_NO_FATAL_FAILURE(buildFamily(mankind));
        chart = std::make_unique<GTreeChart>(mankind);
        ASSERT_TRUE(chart->rebuild());
    }

    const std::string queue = "orvan-pdf-" + std::to_string(::getpid());
    PrivateCupsServer server;
    std::vector<std::string> errors;
    std::vector<std::string> statusTexts;
    GMankind mankind;
    std::unique_ptr<GTreeChart> chart;
};


// Mean darkness (0 white to 255 black) of each cell of a grid over the image.
std::vector<double> inkGrid(const QImage& picture, int columns, int rows)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    std::vector<double> cells(std::size_t(columns * rows), 0.0);
    std::vector<int> counts(cells.size(), 0);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            const auto cell = std::size_t(y * rows / grey.height() * columns + x * columns / grey.width());
            cells[cell] += 255 - line[x];
            ++counts[cell];
        }
    }
    for (std::size_t i = 0; i < cells.size(); ++i)
        cells[i] /= std::max(counts[i], 1);
    return cells;
}

double difference(const std::vector<double>& a, const std::vector<double>& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a[i] - b[i]);
    return sum;
}

std::string run(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(30000)) {
        tool.kill();
        tool.waitForFinished(5000);
    }
    return tool.readAllStandardOutput().toStdString();
}

TEST_F(PrintingThroughCups, TheTreeTiledOverTwoByTwoPagesComesOutAsFourPagesEachWithItsOwnPart)
{
    if (const std::string missing = missingPdfTools(); !missing.empty())
        GTEST_SKIP() << "poppler-utils is not installed (missing " << missing << ")";
    ASSERT_TRUE(server.addPdfQueue(queue)) << server.logTail();
    ASSERT_NO_FATAL_FAILURE(layOutFamily());

    const auto printer = makePrinter();
    ASSERT_NE(indexOf(queue), 0);
    choosePages(*printer, chart->getTreeSize(), {2, 2});
    EXPECT_EQ(printer->getResolution(), (ISize{300, 300}));  // what cups-pdf's printer says
    const ISize page = printer->getPageSize();
    const double scaleX = printer->getScaleX();
    const double scaleY = printer->getScaleY();

    ASSERT_EQ(printOnAWorker(*printer, *chart), 4) << testing::PrintToString(errors);
    EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
    const QString pdf = printedDocument();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_NE(run("pdfinfo", {pdf}).find("Pages:           4"), std::string::npos);

    // Each page against the four parts of the chart drawn as the job draws them, on the queue's
    // paper at its margins: every page must be nearest to its own part.
    QPrinter device(QPrinter::HighResolution);
    ASSERT_TRUE(IPrintSpooler::system().openDevice(device, {queue, {}, {}}));
    const QRect paper = device.pageLayout().fullRectPixels(300);
    const QRect printable = device.pageLayout().paintRectPixels(300);
    const QString prefix = QString::fromStdString((server.path() / "page").string());
    run("pdftoppm", {"-r", "40", "-gray", pdf, prefix});
    constexpr int columns = 12;
    constexpr int rows = 16;
    std::vector<std::vector<double>> printed;
    std::vector<std::vector<double>> drawn;
    const auto corners = GPrintGeometry::pageCorners(page, {2, 2});
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const QImage shown(prefix + "-" + QString::number(k + 1) + ".pgm");
        ASSERT_FALSE(shown.isNull()) << "page " << k + 1 << " was not rendered";
        QImage expected(paper.size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter painter(&expected);
            painter.translate(printable.topLeft() - paper.topLeft());
            IGraphicContext context(painter, printable.height());
            chart->printout().printPage(context, IRectangle(corners[k], page), scaleX, scaleY);
        }
        printed.push_back(inkGrid(shown, columns, rows));
        drawn.push_back(inkGrid(expected.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                                columns, rows));
    }
    for (std::size_t k = 0; k < printed.size(); ++k) {
        SCOPED_TRACE("page " + std::to_string(k + 1));
        std::size_t nearest = 0;
        for (std::size_t part = 1; part < drawn.size(); ++part)
            if (difference(printed[k], drawn[part]) < difference(printed[k], drawn[nearest]))
                nearest = part;
        EXPECT_EQ(nearest, k);
        EXPECT_GT(difference(printed[k], std::vector<double>(printed[k].size(), 0.0)), 0.0) << "a blank page";
    }
}

// Pages laid side by side as the tiles step join at the seam: neither page carries any of its
// neighbour's part in the margin of its sheet, and the chart runs across the seam.
TEST_F(PrintingThroughCups, NeighbouringPagesRepeatNothingAcrossTheirSeam)
{
    if (const std::string missing = missingPdfTools(); !missing.empty())
        GTEST_SKIP() << "poppler-utils is not installed (missing " << missing << ")";
    ASSERT_TRUE(server.addPdfQueue(queue)) << server.logTail();
    ASSERT_NO_FATAL_FAILURE(layOutFamily());
    const auto printer = makePrinter();
    choosePages(*printer, chart->getTreeSize(), {2, 1});
    ASSERT_EQ(printOnAWorker(*printer, *chart), 2) << testing::PrintToString(errors);
    const QString pdf = printedDocument();
    ASSERT_FALSE(pdf.isEmpty());

    // At 72 dots per inch a pixel is a point. Page 1 is the right half of the chart, page 2 the left.
    QPrinter device(QPrinter::HighResolution);
    ASSERT_TRUE(IPrintSpooler::system().openDevice(device, {queue, {}, {}}));
    const QRectF printable = device.pageLayout().paintRect(QPageLayout::Point);
    ASSERT_GT(printable.left(), 4.0) << "the queue's paper needs margins for this test";
    const QString prefix = QString::fromStdString((server.path() / "seam").string());
    run("pdftoppm", {"-r", "72", "-gray", pdf, prefix});
    const QImage right(prefix + "-1.pgm");
    const QImage left(prefix + "-2.pgm");
    ASSERT_FALSE(right.isNull() || left.isNull());
    // Ink is anything clearly darker than paper; two points at each edge allow for smoothing.
    const auto inked = [](const QImage& page, double from, double to) {
        for (int y = 0; y < page.height(); ++y)
            for (int x = int(std::ceil(from)); x < int(to) && x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 160)
                    return true;
        return false;
    };
    constexpr double strip = 20;
    EXPECT_TRUE(inked(left, printable.right() - strip, printable.right() - 2) || inked(right, printable.left() + 2, printable.left() + strip))
        << "no chart runs across the seam";
    EXPECT_FALSE(inked(left, printable.right() + 2, left.width())) << "the right half shows beside the left";
    EXPECT_FALSE(inked(right, 0, printable.left() - 2)) << "the left half shows beside the right";
}

// A queue that refuses jobs, or is gone, is reported as the job starts, before any page is drawn
// or counted on the status line. (A queue that refuses only the finished document is reported
// too: see the print job's own tests.)
TEST_F(PrintingThroughCups, AQueueThatRefusesJobsIsReportedBeforeAnyPage)
{
    const std::string gone = queue + "-gone";
    ASSERT_TRUE(server.addPdfQueue(queue)) << server.logTail();
    ASSERT_TRUE(server.addPdfQueue(gone)) << server.logTail();
    ASSERT_NO_FATAL_FAILURE(layOutFamily());
    const auto printer = makePrinter();
    choosePages(*printer, chart->getTreeSize(), {2, 1});
    ASSERT_TRUE(server.rejectJobs(queue, "Out of paper"));
    EXPECT_EQ(printOnAWorker(*printer, *chart), 0);
    EXPECT_EQ(errors, (std::vector<std::string>{"The print job could not be started.\nOut of paper"}));
    EXPECT_TRUE(statusTexts.empty()) << statusTexts.front();
    EXPECT_FALSE(printer->isJobOpen());

    errors.clear();
    ASSERT_TRUE(printer->selectQueue(indexOf(gone))) << testing::PrintToString(errors);
    ASSERT_TRUE(server.removeQueue(gone));
    EXPECT_EQ(printOnAWorker(*printer, *chart), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors.front() == "Cannot open the printer " + gone
                || errors.front().rfind("The print job could not be started.\n", 0) == 0) << errors.front();
    EXPECT_TRUE(statusTexts.empty()) << statusTexts.front();
}

// The resolution that CUPS reports for a queue, from its printer's description; 300 dots per inch
// for a queue without one.
TEST_F(PrintingThroughCups, MeasuresAtTheQueuesDefaultResolution)
{
    std::string description = readWholeFile("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
    const std::string from = "*DefaultResolution: 300dpi";
    const auto at = description.find(from);
    ASSERT_NE(at, std::string::npos);
    description.replace(at, from.size(), "*DefaultResolution: 600dpi");
    writeWholeFile(server.path() / "fine.ppd", description);
    ASSERT_TRUE(server.addPdfQueue(queue + "-fine", server.path() / "fine.ppd")) << server.logTail();
    ASSERT_TRUE(server.addRawQueue(queue + "-raw")) << server.logTail();

    const auto printer = makePrinter();
    ASSERT_TRUE(printer->selectQueue(indexOf(queue + "-fine"))) << testing::PrintToString(errors);
    EXPECT_EQ(printer->getResolution(), (ISize{600, 600}));
    const ISize fine = printer->getPageSize();
    ASSERT_TRUE(printer->selectQueue(indexOf(queue + "-raw"))) << testing::PrintToString(errors);
    EXPECT_EQ(printer->getResolution(), (ISize{300, 300}));
    EXPECT_GT(fine.width, 0);
}

} // namespace
