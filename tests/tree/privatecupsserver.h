#pragma once

#include "tests/support/testsupport.h"

#include <QProcess>

#include <filesystem>
#include <memory>
#include <string>

// A CUPS server of the test's own: configuration, spool, state, logs and PDF output in a temporary
// folder, listening on a free port of its own, stopped and removed at the end. While it lives,
// everything in this process that asks CUPS (Qt included) asks it, and no real printer is reached.
//
// Its PDF queues print through cups-pdf, which CUPS runs only as root and which takes its settings
// from a file of its own in /etc/cups: that file is written for each queue and removed at the end.
class PrivateCupsServer {
public:
    PrivateCupsServer();
    ~PrivateCupsServer();
    PrivateCupsServer(const PrivateCupsServer&) = delete;
    PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;

    // Empty when the server runs; else why it does not, for the test's skip message.
    const std::string& unavailable() const { return whyNot; }

    // A queue that writes each job as a PDF file into outputOf(name); `ppd` describes its printer
    // (cups-pdf's own when empty).
    bool addPdfQueue(const std::string& name, const std::filesystem::path& ppd = {});
    // A queue that sends its jobs nowhere and whose printer has no description: CUPS knows no
    // default resolution for it.
    bool addRawQueue(const std::string& name);
    // The queue refuses new jobs, giving `reason` when it is not empty.
    bool rejectJobs(const std::string& name, const std::string& reason = {});
    // The queue is gone.
    bool removeQueue(const std::string& name);

    // Waits until no job of the queue is pending or printing, within `timeoutMs`: true when every
    // job completed.
    bool waitForJobs(const std::string& queue, int timeoutMs);
    std::filesystem::path outputOf(const std::string& queue) const { return folder / "out" / queue; }
    // The end of the server's error log, for failure messages.
    std::string logTail() const;
    const std::filesystem::path& path() const { return folder.path(); }

private:
    bool start();
    bool runAdministration(const std::string& program, const std::vector<std::string>& arguments);

    TemporaryFolder folder;
    std::string whyNot;
    std::string failure;  // of the last start
    std::string address;  // host:port
    std::string previousServer;
    bool hadServer = false;
    std::unique_ptr<QProcess> daemon;
    std::vector<std::filesystem::path> backendSettings;  // written into /etc/cups
};

// The PDF tools the tests read the output with; empty when all are there, else what is missing.
std::string missingPdfTools();
