/*
 * Hands a run thread callbacks that store its output and its result under one mutex and signal a
 * condition variable, so the test thread can wait for some text or for the end of the run.
 */
#include "rexxrunsupport.h"

#include "tests/support/testsupport.h"

GRexxThread::Callbacks CollectedRun::callbacks()
{
    GRexxThread::Callbacks result;
    result.output = [this](std::string_view chunk) {
        std::scoped_lock guard(lock);
        output += chunk;
        changed.notify_all();
    };
    result.ended = [this](const GRexxRunResult& runResult) {
        std::scoped_lock guard(lock);
        outcome = runResult;
        ended = true;
        changed.notify_all();
    };
    return result;
}

std::string CollectedRun::wait()
{
    std::unique_lock guard(lock);
    changed.wait(guard, [this] { return ended; });
    return output;
}

void CollectedRun::waitForOutput(const std::string& text)
{
    std::unique_lock guard(lock);
    // Also returns once the run has ended, so it cannot hang when the text never appears.
    changed.wait(guard, [&] { return ended || output.find(text) != std::string::npos; });
}

GRexxRunResult CollectedRun::result() const
{
    std::scoped_lock guard(lock);
    return outcome;
}

std::filesystem::path writeScript(const std::filesystem::path& folder, const std::string& name,
                                  const std::string& text)
{
    // The path is made absolute, so the script is found whatever the current directory is.
    const auto path = std::filesystem::absolute(folder / name);
    writeWholeFile(path, text);
    return path;
}
