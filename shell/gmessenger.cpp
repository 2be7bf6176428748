/*
 * Holds the messenger in use and carries each message, question and file dialog to the GUI thread
 * through runOnGuiThread, handing back whatever the messenger answered there.
 */
#include "shell/gmessenger.h"

#include "shell/gqtmessenger.h"
#include "shell/guithread.h"

#include <atomic>

namespace {

// Null means the built-in Qt messenger; atomic so that replacing it and reading it from different
// threads do not race.
std::atomic<GMessenger*> replacementMessenger{nullptr};

} // namespace

GMessenger& messenger()
{
    static GQtMessenger qtMessenger;
    GMessenger* replacement = replacementMessenger.load();
    return replacement ? *replacement : qtMessenger;
}

void setMessenger(GMessenger* replacement)
{
    replacementMessenger = replacement;
}

void showMessage(QWidget* owner, GMessenger::Severity severity, const std::string& text)
{
    runOnGuiThread([&] { messenger().show(owner, severity, text); });
}

GMessenger::Answer askQuestion(QWidget* owner, const std::string& text, bool withCancel)
{
    GMessenger::Answer answer = GMessenger::Answer::cancel;
    // The lambda captures answer by reference, which holds because runOnGuiThread blocks the
    // caller until the messenger has replied.
    runOnGuiThread([&] { answer = messenger().ask(owner, text, withCancel); });
    return answer;
}

std::optional<std::string> chooseDataFile(QWidget* owner, GMessenger::FileMode mode, const std::string& title,
                                          const std::string& initial)
{
    std::optional<std::string> chosen;
    runOnGuiThread([&] { chosen = messenger().chooseDataFile(owner, mode, title, initial); });
    return chosen;
}
