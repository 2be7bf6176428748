#pragma once

#include <optional>
#include <string>

class QWidget;

// Every message box and file dialog of the shell goes through this one interface, so that tests
// answer with scripted replies instead of blocking on a modal box. The program uses GQtMessenger.
// Calls may come from any thread: the free functions below carry them to the GUI thread and wait
// for the answer there.
class GMessenger {
public:
    enum class Severity { plain, information, warning, error };
    enum class Answer { ok, yes, no, cancel };
    enum class FileMode { open, save };

    virtual ~GMessenger() = default;

    // A box with one OK button (Enter for the plain box without an icon).
    virtual void show(QWidget* owner, Severity severity, const std::string& text) = 0;
    // Yes and No, or Yes, No and Cancel, with a query icon.
    virtual Answer ask(QWidget* owner, const std::string& text, bool withCancel) = 0;
    // The data file dialog: the chosen file's full name, or nothing when cancelled. `initial` is a
    // file name or a folder followed by a pattern ("/data/*.ORF").
    virtual std::optional<std::string> chooseDataFile(QWidget* owner, FileMode mode, const std::string& title,
                                                      const std::string& initial) = 0;
};

// The messenger in use; the program's default until replaced. Not owned.
GMessenger& messenger();
void setMessenger(GMessenger* replacement);  // null restores the default

// From any thread: the call runs on the GUI thread (blocking the caller until it is answered).
void showMessage(QWidget* owner, GMessenger::Severity severity, const std::string& text);
GMessenger::Answer askQuestion(QWidget* owner, const std::string& text, bool withCancel);
std::optional<std::string> chooseDataFile(QWidget* owner, GMessenger::FileMode mode, const std::string& title,
                                          const std::string& initial);
