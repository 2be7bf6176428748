#pragma once

#include "scripting/engine/grexxthread.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>

// Collects the output and the end of one run for a test; wait() returns once `ended` has come.
class CollectedRun {
public:
    GRexxThread::Callbacks callbacks();
    // Waits for the end of the run; returns the whole output.
    std::string wait();
    // Waits until the output holds `text` (or the run has ended).
    void waitForOutput(const std::string& text);
    GRexxRunResult result() const;

private:
    mutable std::mutex lock;
    std::condition_variable changed;
    std::string output;
    GRexxRunResult outcome;
    bool ended = false;
};

// Writes a script file into folder and returns its absolute path.
std::filesystem::path writeScript(const std::filesystem::path& folder, const std::string& name,
                                  const std::string& text);
