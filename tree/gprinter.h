#pragma once

#include "platform/igeometry.h"
#include "tree/gprinterqueue.h"
#include "tree/gprintgeometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class IGraphicContext;
class IPrintSpooler;
class QPainter;
class QPrinter;
class QWidget;

// The program's one printer object: the print queues with the selected one and its device
// capabilities, the geometry that the print dialog sets (a scale, or the pages across and down to
// fill), the chart size and document name of the next job, and the one open print job.
//
// Queues are numbered from 1; 0 means none selected. The dialog and the queue selection run on the
// GUI thread, startJob, newPage and endJob on the worker thread that prints. There is no lock: the
// main window is busy from the print command to the end of the job, and runPrintDialog refuses
// while a job is open, so the geometry never changes under a running job.
class GPrinter {
public:
    // Shows a failure text (2422, 2424, 2426 with the queue name) to the user; may be called on any
    // thread. The default is an error box without owner, shown on the GUI thread.
    using ErrorReporter = std::function<void(const std::string& text)>;

    // Reads the queue list once and selects the system's default queue (else queue 1) without
    // measuring it; with no queue at all it writes text 2420 to standard output and the list stays
    // empty.
    explicit GPrinter(IPrintSpooler& spooler);
    GPrinter();  // on the system's spooler
    ~GPrinter();
    GPrinter(const GPrinter&) = delete;
    GPrinter& operator=(const GPrinter&) = delete;

    void setErrorReporter(ErrorReporter reporter);

    int getQueueCount() const { return int(queues.size()); }
    int getSelectedIndex() const { return selected; }
    // The selected queue, or null.
    GPrinterQueue* getSelectedQueue();
    // Selects queue `index` and reads its printer's capabilities. An index outside 1 to the count
    // changes nothing; a queue that cannot be opened or measured is reported, and then nothing is
    // selected. True when the capabilities were read.
    bool selectQueue(int index);
    // Selects queue `index` with capabilities measured before (the print dialog keeps them per queue
    // while it is open), without asking the spooler again.
    void selectMeasuredQueue(int index, const GDeviceCaps& measured);
    // The selected queue's description, or its name when it has none; empty with no selection.
    std::string getQueueDescription() const;
    // The driver's job-properties dialog for the selected queue; what the user sets there stays with
    // the queue for every later job.
    void editJobProperties(QWidget* owner = nullptr);

    // Geometry of the selected printer, (0, 0) with no selection (see GPrintGeometry).
    ISize getPageSize() const { return GPrintGeometry::pageSize(caps); }
    ISize getPaperSize() const { return GPrintGeometry::paperSize(caps); }
    ISize getResolution() const { return GPrintGeometry::resolution(caps); }
    const GDeviceCaps& getCaps() const { return caps; }

    // Scale mode prints at the set scale; page mode (a page count other than (0, 0)) stretches the
    // chart over exactly that many pages across and down, 1 to GPrintGeometry::maximumPageCount each
    // way (a count outside is brought within).
    bool isScaleMode() const { return pageCount == ISize{}; }
    void setPageCount(ISize count);
    // The set page count in page mode, else the pages the chart needs at the set scale.
    ISize getPageCount() const;
    ISize computePageCount() const;
    void setScale(double x, double y);
    double getScaleX() const;
    double getScaleY() const;

    // Stores the chart size and the document name for the job and runs the print dialog modally.
    // True when the user chose Print; false at once when there is no queue or a job is open. The
    // settings made in the dialog stay, even when it was cancelled.
    bool runPrintDialog(QWidget* owner, ISize chartSize, const std::string& documentName);
    ISize getChartSize() const { return chartSize; }
    const std::string& getDocumentName() const { return documentName; }
    // The job's name at the spooler: the program's mark and the document name.
    std::string jobName() const;

    // Opens the print job on the selected queue and gives its graphic context (owned here), or null
    // when no queue is selected or the job cannot be opened or the queue refuses jobs (reported).
    // While a job is open the same context is given back.
    IGraphicContext* startJob();
    bool isJobOpen() const { return context != nullptr; }
    void newPage();
    // Ends the document and hands it to the spooler. False, reported, when the document could not be
    // finished or the queue refused it; false with nothing open.
    bool endJob();

private:
    void reportError(const std::string& text) const;
    // Text 2426, with the spooler's reason on a line of its own when it gives one.
    void reportRefusal(const std::string& reason) const;
    bool openDevice(QPrinter& device, const GPrinterQueue& queue);

    IPrintSpooler& spooler;
    ErrorReporter errorReporter;
    double scaleX = 1.0;
    double scaleY = 1.0;
    ISize chartSize;
    std::string documentName;
    ISize pageCount;
    GDeviceCaps caps;
    std::vector<GPrinterQueue> queues;
    int selected = 0;
    // The open job; all null when none is open. The context draws with the painter on the device.
    std::unique_ptr<QPrinter> device;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<IGraphicContext> context;
    std::unique_ptr<ISpoolJob> spoolJob;
};

// The program's printer object, built at start-up before the main window; null until then.
extern GPrinter* printer;
