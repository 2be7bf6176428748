#pragma once

#include "platform/gui/iprintspooler.h"

#include <string>
#include <utility>

// One print queue of the printer object: what the spooler tells of it, and the queue's job
// properties (the driver data), which the job-properties dialog changes and every later device of
// the queue uses until the program ends.
class GPrinterQueue {
public:
    explicit GPrinterQueue(IQueueRecord record) : queue(std::move(record)) {}

    const std::string& getName() const { return queue.name; }
    const std::string& getDriverName() const { return queue.driverName; }
    const std::string& getDescription() const { return queue.description; }
    const IQueueRecord& record() const { return queue; }

    IJobProperties& getDriverData() { return driverData; }
    const IJobProperties& getDriverData() const { return driverData; }

private:
    IQueueRecord queue;
    IJobProperties driverData;
};
