#pragma once

#include "scripting/engine/gscripthost.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <mutex>

// What a running script asks of the program, answered for the output window: the data file's name,
// and the two dialogs of the external functions (getFilename, the question on unconnected imported
// persons), owned by the output window.
//
// The script thread asks; the dialogs run on the GUI thread, queued there, while the script thread
// waits. The GUI thread never waits for the script thread meanwhile, except when the window goes
// away: abandon() then ends every wait at once with the answer "cancelled" / "discard".
class GScriptWindowHost : public GScriptHost {
public:
    // `keepsLeftoversWithoutAsking`: the option that suppresses the question (IMPPRES); none means 0.
    GScriptWindowHost(QWidget* window, std::function<bool()> keepsLeftoversWithoutAsking);

    std::string dataFileName() override;
    std::string chooseFile(const std::string& title, const std::string& initialName) override;
    bool keepImportLeftovers() override;

    // GUI thread, before the window and its run go away; later questions are answered at once.
    void abandon();

private:
    struct Exchange;

    // Runs `question` on the GUI thread and waits for its answer; `fallback` when abandoned.
    template <typename Answer>
    Answer askOnGuiThread(std::function<Answer()> question, Answer fallback);

    QPointer<QWidget> owner;
    std::function<bool()> leftoversOption;
    std::mutex lock;
    bool abandoned = false;
    std::shared_ptr<Exchange> pending;   // the question now waiting for the GUI thread
};
