#include "tree/gprinter.h"

#include "platform/gui/igraphiccontext.h"
#include "platform/gui/iprintspooler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The system's spooler reaches a real CUPS queue. The test sends one page, so it runs only on the
// queue named in ORVAN_TEST_PRINT_QUEUE (a PDF queue of a test server, say), and skips itself when
// no CUPS server answers with that queue.
TEST(PrintingThroughCups, MeasuresTheNamedQueueAndSendsItAPage)
{
    const char* wanted = std::getenv("ORVAN_TEST_PRINT_QUEUE");
    if (!wanted || !*wanted)
        GTEST_SKIP() << "ORVAN_TEST_PRINT_QUEUE names no queue that may print";
    const auto queues = IPrintSpooler::system().enumQueues();
    int index = 0;
    for (std::size_t i = 0; i < queues.size(); ++i)
        if (queues[i].name == wanted)
            index = int(i) + 1;
    if (index == 0)
        GTEST_SKIP() << "no CUPS server answers with the queue " << wanted;

    GPrinter printer;
    std::string failures;
    printer.setErrorReporter([&failures](const std::string& text) { failures += text; });
    ASSERT_TRUE(printer.selectQueue(index)) << failures;
    EXPECT_GT(printer.getPageSize().width, 0);
    EXPECT_EQ(printer.getResolution(), (ISize{300, 300}));
    IGraphicContext* context = printer.startJob();
    ASSERT_NE(context, nullptr) << failures;
    context->drawRectangle(IRectangle(100, 100, 600, 400));
    printer.endJob();
    EXPECT_EQ(failures, "");
}

} // namespace
