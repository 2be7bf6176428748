#pragma once

#include <QPageLayout>
#include <QPrinter>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QWidget;

// What the spooler lists of one print queue.
struct IQueueRecord {
    std::string name;         // jobs are addressed to the queue by this name
    std::string driverName;   // make and model of the queue's printer; may be empty
    std::string description;  // the queue's comment; may be empty
};

// The job properties of one queue (what its driver's dialog edits): the program keeps them per queue
// and applies them to every device opened on that queue. Unset fields leave the queue's defaults.
struct IJobProperties {
    std::optional<QPageLayout> pageLayout;
    std::optional<QPrinter::ColorMode> colorMode;
    std::optional<QPrinter::DuplexMode> duplex;

    void applyTo(QPrinter& device) const;
    // Takes what a job-properties dialog may have changed on the device.
    void takeFrom(const QPrinter& device);
};

// What became of a document handed to a queue.
struct ISubmission {
    bool accepted = false;
    std::string reason;  // why the queue refused it, as the spooler says; may be empty
};

// One document on its way to a queue: the device draws into it, and once the painter has ended,
// submit hands it to the queue.
class ISpoolJob {
public:
    virtual ~ISpoolJob() = default;
    virtual ISubmission submit() = 0;
};

// The system's print queues and their devices. The program's spooler is Qt's print support and CUPS;
// tests put one of their own in its place (queues that write PDF files, say).
class IPrintSpooler {
public:
    // The resolution a queue prints at when the spooler reports none: jobs reach the spooler as
    // vector pages, so it is only the grid the program draws on, and 300 dots per inch keep the
    // proportions that a chart has on a laser printer.
    static constexpr int fallbackResolution = 300;

    virtual ~IPrintSpooler() = default;

    // The queues in the spooler's order; empty when there is none or no spooler answers.
    virtual std::vector<IQueueRecord> enumQueues() = 0;
    // The name of the queue the user chose as the system's default; empty when none is chosen.
    virtual std::string defaultQueueName() { return {}; }
    // The queue's default resolution in dots per inch; 0 when the spooler reports none.
    virtual int defaultResolution(const IQueueRecord&) { return 0; }
    // Whether the queue takes a new job now: refused, with the spooler's reason, when it has gone or
    // rejects jobs. A job asks before it draws its first page; the queue may still refuse the
    // finished document.
    virtual ISubmission admission(const IQueueRecord&) { return {true, {}}; }
    // Directs a fresh device at the queue with the queue's defaults: false when the queue cannot be
    // opened (it has gone, or its printer is unknown).
    virtual bool openDevice(QPrinter& device, const IQueueRecord& queue) = 0;
    // Starts the document of a job on a device that openDevice directed at the queue and the caller
    // has set up (page layout, resolution, name): from here on the device draws into the document
    // that the job hands over. Null when no document can be made.
    virtual std::unique_ptr<ISpoolJob> startDocument(QPrinter& device, const IQueueRecord& queue) = 0;
    // The driver's job-properties dialog for a device opened on a queue; it changes the device's
    // settings when the user accepts. GUI thread only.
    virtual void postDeviceModes(QWidget* owner, QPrinter& device) = 0;

    // The system's spooler; it lives until the process ends.
    static IPrintSpooler& system();
};
