#pragma once

#include <QPageLayout>
#include <QPrinter>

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
    // Jobs reach the spooler as vector pages, so the resolution is only the grid the program draws
    // on: 300 dots per inch keep the proportions that a chart has on a laser printer.
    static constexpr int defaultResolution = 300;

    std::optional<QPageLayout> pageLayout;
    std::optional<QPrinter::ColorMode> colorMode;
    std::optional<QPrinter::DuplexMode> duplex;
    int resolution = defaultResolution;

    void applyTo(QPrinter& device) const;
    // Takes what a job-properties dialog may have changed on the device.
    void takeFrom(const QPrinter& device);
};

// The system's print queues and their devices. The program's spooler is Qt's print support, which
// reaches CUPS; tests put one of their own in its place (queues that write PDF files, say).
class IPrintSpooler {
public:
    virtual ~IPrintSpooler() = default;

    // The queues in the spooler's order; empty when there is none or no spooler answers.
    virtual std::vector<IQueueRecord> enumQueues() = 0;
    // The name of the queue the user chose as the system's default; empty when none is chosen.
    virtual std::string defaultQueueName() { return {}; }
    // Directs a fresh device at the queue with the queue's defaults: false when the queue cannot be
    // opened (it has gone, or its printer is unknown).
    virtual bool openDevice(QPrinter& device, const IQueueRecord& queue) = 0;
    // The driver's job-properties dialog for a device opened on a queue; it changes the device's
    // settings when the user accepts. GUI thread only.
    virtual void postDeviceModes(QWidget* owner, QPrinter& device) = 0;

    // The system's spooler; it lives until the process ends.
    static IPrintSpooler& system();
};
