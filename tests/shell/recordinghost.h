/*
 * Stands in for the main window as a GJobHost and records what the jobs ask of it (busy entries,
 * status refreshes, the title, status texts and posted commands) for tests to inspect. Leaving a
 * busy state runs the deferred task of jobs, if one is set.
 */
#pragma once

#include "shell/gfilejobs.h"
#include "shell/gjobhost.h"

#include <QWidget>

#include <string>
#include <vector>

// The main window's part in the jobs and commands, recorded.
class RecordingHost : public GJobHost {
public:
    void setBusy() override
    {
        busy = true;
        ++busyEntered;
    }
    void clearBusy() override
    {
        // A clearBusy with no busy state in force returns early, so the deferred task is not run
        // again.
        if (!busy)
            return;
        busy = false;
        // jobs stays null for tests that use no GFileJobs.
        if (jobs)
            jobs->runDeferredTask();
    }
    void refreshStatus() override { ++refreshes; }
    void showFileNameInTitle(const std::string& name) override { title = name; }
    void showStatus(const std::string& text) override { statusTexts.push_back(text); }
    void postCommand(unsigned long id) override { posted.push_back(id); }
    void postClose() override { posted.push_back(0); }
    QWidget* messageOwner() override { return &owner; }

    GFileJobs* jobs = nullptr;
    bool busy = false;
    int busyEntered = 0;
    int refreshes = 0;
    std::string title = "unset";
    std::vector<std::string> statusTexts;
    std::vector<unsigned long> posted;  // 0 stands for a close request
    QWidget owner;
};
