/*
 * Wraps the system print spooler for printing the tree chart. The constructor lists the queues and
 * picks the default one, and selectQueue opens a probe device to measure a queue's printable page
 * and resolution. The print dialog then sets the scale or the page count kept here. A job runs
 * startJob, then newPage before each further page, then endJob: startJob builds the device,
 * painter, graphic context and spool document and keeps them only if every step succeeds, while
 * endJob releases them and submits the document. Errors go to a replaceable reporter, by default
 * an error box on the GUI thread.
 */
#include "tree/gprinter.h"

#include "platform/gui/igraphiccontext.h"
#include "platform/gui/iprintspooler.h"
#include "platform/iresourcelibrary.h"
#include "platform/threadhandover.h"
#include "tree/gprintdialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>

GPrinter* printer = nullptr;

namespace {

constexpr unsigned long noQueueText = 2420;
constexpr unsigned long cannotOpenText = 2422;
constexpr unsigned long cannotQueryText = 2424;
constexpr unsigned long cannotStartText = 2426;

// The spooler has no comment field; the document's creator carries it into the job.
constexpr const char* jobComment = "Orvan Kin - Printing";
// Every job name starts with jobMark; jobName appends the document name to it.
constexpr const char* jobMark = "OrvanKin";

// An error box without owner on the GUI thread; a worker waits until it is closed.
void showErrorBox(const std::string& text)
{
    // Without a QApplication, the text goes to stderr instead.
    if (!qApp) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    const auto show = [text] {
        QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), QString::fromStdString(text),
                        QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);   // a queue or file name in the text is shown as it is
        box.exec();
    };
    // A blocking queued call from the GUI thread to itself would deadlock, so on the GUI thread
    // the box is shown directly.
    if (QThread::currentThread() == qApp->thread())
        show();
    else
        QMetaObject::invokeMethod(qApp, handedOver(show), Qt::BlockingQueuedConnection);
}

// The printable page and the resolution of a device opened on a queue.
GDeviceCaps capsOf(const QPrinter& device)
{
    const int dotsPerInch = device.resolution();
    const QRect page = device.pageLayout().paintRectPixels(dotsPerInch);
    // 600 dpi gives 600 × 10000 / 254 = 23622.05, rounded to 23622 pels per metre; both axes get
    // the same value.
    const int pelsPerMetre = int(std::lround(dotsPerInch * 10000.0 / 254.0));
    return {page.width(), page.height(), pelsPerMetre, pelsPerMetre};
}

bool isMeasurable(const GDeviceCaps& caps)
{
    // A zero in any field, as from a device that opens but reports no page, makes the queue
    // unusable.
    return caps.pageWidth > 0 && caps.pageHeight > 0 && caps.xPelsPerMetre > 0 && caps.yPelsPerMetre > 0;
}

} // namespace

GPrinter::GPrinter(IPrintSpooler& spooler) : spooler(spooler), errorReporter(showErrorBox)
{
    for (IQueueRecord& record : spooler.enumQueues())
        queues.emplace_back(std::move(record));
    if (queues.empty()) {
        // With no queues, runPrintDialog returns false at once.
        std::fputs(loadText(noQueueText).c_str(), stdout);
        std::fflush(stdout);
        return;
    }
    // CUPS lists its queues by name, so the user's default queue comes first in the dialog's choice
    // only by chance: it is selected, else the first. Measured only when the print dialog selects it.
    selected = 1;
    const std::string preferred = spooler.defaultQueueName();
    // With queues A, B and C and the default B, selected becomes 2; an empty default name or no
    // match leaves 1. If two queues have the same name, the later one wins.
    for (std::size_t i = 0; i < queues.size(); ++i)
        if (!preferred.empty() && queues[i].getName() == preferred)
            selected = int(i) + 1;
}

GPrinter::GPrinter() : GPrinter(IPrintSpooler::system()) {}

GPrinter::~GPrinter()
{
    // A job still open is ended, and endJob submits whatever was drawn.
    if (isJobOpen())
        endJob();
}

void GPrinter::setErrorReporter(ErrorReporter reporter)
{
    // An empty reporter brings back the default error box.
    errorReporter = reporter ? std::move(reporter) : ErrorReporter(showErrorBox);
}

void GPrinter::reportError(const std::string& text) const { errorReporter(text); }

GPrinterQueue* GPrinter::getSelectedQueue()
{
    // selected is 1-based, and 0 means that no queue is selected.
    return selected > 0 ? &queues[std::size_t(selected - 1)] : nullptr;
}

bool GPrinter::openDevice(QPrinter& newDevice, const GPrinterQueue& queue)
{
    if (!spooler.openDevice(newDevice, queue.record()))
        return false;
    // The queue's saved driver settings are applied first, and the resolution is set after them.
    queue.getDriverData().applyTo(newDevice);
    // The chart prints at the size that the queue's own resolution gives it.
    const int reported = spooler.defaultResolution(queue.record());
    newDevice.setResolution(reported > 0 ? reported : IPrintSpooler::fallbackResolution);
    return true;
}

void GPrinter::setPageCount(ISize count)
{
    // Only the empty size is kept as it is; any other count is clamped to 1 to maximumPageCount
    // each way, so {0, 3} becomes {1, 3}.
    if (count == ISize{}) {
        pageCount = count;
        return;
    }
    const auto bounded = [](int pages) { return std::clamp(pages, 1, GPrintGeometry::maximumPageCount); };
    pageCount = {bounded(count.width), bounded(count.height)};
}

void GPrinter::selectMeasuredQueue(int index, const GDeviceCaps& measured)
{
    // An index out of range leaves both the selection and the capabilities unchanged.
    if (index < 1 || index > getQueueCount())
        return;
    selected = index;
    caps = measured;
}

bool GPrinter::selectQueue(int index)
{
    if (index < 1 || index > getQueueCount())
        return false;
    selected = index;
    const GPrinterQueue& queue = queues[std::size_t(index - 1)];
    QPrinter probe(QPrinter::HighResolution);
    if (!openDevice(probe, queue)) {
        caps = {};
        // After a failure, getSelectedQueue returns null and computePageCount returns the empty
        // size until another queue is selected.
        selected = 0;
        reportError(loadText(cannotOpenText) + queue.getName());
        return false;
    }
    caps = capsOf(probe);
    if (!isMeasurable(caps)) {
        caps = {};
        selected = 0;
        reportError(loadText(cannotQueryText) + queue.getName());
        return false;
    }
    return true;
}

std::string GPrinter::getQueueDescription() const
{
    if (selected == 0)
        return {};
    const GPrinterQueue& queue = queues[std::size_t(selected - 1)];
    return queue.getDescription().empty() ? queue.getName() : queue.getDescription();
}

void GPrinter::editJobProperties(QWidget* owner)
{
    GPrinterQueue* queue = getSelectedQueue();
    if (!queue)
        return;
    QPrinter settings(QPrinter::HighResolution);
    if (!openDevice(settings, *queue))
        return;  // the caller's refresh reports the queue that has gone
    spooler.postDeviceModes(owner, settings);
    // The choices made in the driver's dialog go into the queue's driver data, which openDevice
    // applies to every later device opened for that queue.
    queue->getDriverData().takeFrom(settings);
}

ISize GPrinter::computePageCount() const
{
    if (selected == 0)
        return {};
    return GPrintGeometry::pagesNeeded(chartSize, scaleX, scaleY, getPageSize());
}

ISize GPrinter::getPageCount() const { return isScaleMode() ? computePageCount() : pageCount; }

void GPrinter::setScale(double x, double y)
{
    scaleX = x;
    scaleY = y;
}

double GPrinter::getScaleX() const
{
    if (isScaleMode())
        return scaleX;
    // In page mode, each axis gets the scale that makes the chart fill its page count, so the x
    // and y scales may differ.
    return GPrintGeometry::fillingScale(pageCount.width, getPageSize().width, chartSize.width);
}

double GPrinter::getScaleY() const
{
    if (isScaleMode())
        return scaleY;
    return GPrintGeometry::fillingScale(pageCount.height, getPageSize().height, chartSize.height);
}

bool GPrinter::runPrintDialog(QWidget* owner, ISize chart, const std::string& document)
{
    if (queues.empty() || isJobOpen())
        return false;
    chartSize = chart;
    documentName = document;
    // The dialog writes straight into this object, so its settings remain whatever the result.
    GPrintDialog dialog(owner, *this);
    return dialog.showModally() == GPrintDialog::printResult;
}

std::string GPrinter::jobName() const
{
    std::string name = jobMark;
    if (documentName.empty())
        return name;
    name += ' ';
    // A document named "Tree" with a tab before "A" gives the mark, a space, and then "Tree A".
    for (char c : documentName)  // a control character in a file name must not reach the job's title
        name += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? ' ' : c;
    return name;
}

IGraphicContext* GPrinter::startJob()
{
    // A second call during a running job returns that job's context.
    if (context)
        return context.get();
    GPrinterQueue* queue = getSelectedQueue();
    if (!queue)
        return nullptr;
    auto newDevice = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!openDevice(*newDevice, *queue)) {
        reportError(loadText(cannotOpenText) + queue->getName());
        return nullptr;
    }
    // A queue that refuses jobs says so before the first page is drawn, not after the last.
    if (const ISubmission admitted = spooler.admission(queue->record()); !admitted.accepted) {
        reportRefusal(admitted.reason);
        return nullptr;
    }
    newDevice->setDocName(QString::fromStdString(jobName()));
    newDevice->setCreator(QString::fromUtf8(jobComment));
    auto document = spooler.startDocument(*newDevice, queue->record());
    auto newPainter = std::make_unique<QPainter>();
    // On any failure the local objects free the device and painter, and the members stay empty.
    if (!document || !newPainter->begin(newDevice.get())) {
        reportError(loadText(cannotStartText));
        return nullptr;
    }
    // The members are set only here, after every step has succeeded.
    context = std::make_unique<IGraphicContext>(*newPainter, newDevice->height());
    painter = std::move(newPainter);
    device = std::move(newDevice);
    spoolJob = std::move(document);
    return context.get();
}

void GPrinter::newPage()
{
    // Without an open job this does nothing.
    if (device && context)
        device->newPage();
}

bool GPrinter::endJob()
{
    if (!context)
        return false;
    // The context is released first, then the painter is ended, and the device is released last.
    context.reset();
    const bool written = painter->end();
    painter.reset();
    device.reset();
    // The spool document is moved out, so the member is empty even when the submission fails.
    const auto document = std::move(spoolJob);
    // A job that the queue refuses must not pass for printed.
    const ISubmission submission = written ? document->submit() : ISubmission{};
    if (submission.accepted)
        return true;
    reportRefusal(submission.reason);
    return false;
}

void GPrinter::reportRefusal(const std::string& reason) const
{
    // A reason, when given, follows the cannot-start text on a line of its own.
    reportError(loadText(cannotStartText) + (reason.empty() ? "" : "\n" + reason));
}
