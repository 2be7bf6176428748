#pragma once

#include "platform/gui/icommandhandler.h"
#include "platform/gui/ifont.h"
#include "scripting/engine/grexxthread.h"
#include "scripting/gscriptoutputlines.h"
#include "scripting/gscriptwindowhost.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GMankind;
class GScriptRun;
class QListWidget;
class QPushButton;
class QStyledItemDelegate;

// The window of one script run. It starts the script at once, on a thread of its own, and shows
// what the script writes to standard output and standard error line by line as it comes. The user
// can stop the script; once its output has ended, close the window, save the output and copy it.
//
// The main window is busy for the whole run: it entered the busy state before the run, and the
// window reports the end of the output (Links::outputEnded), once, on the GUI thread. Until then the
// window refuses to close, with a beep. Closing keeps the window's rectangle and its list's font for
// the next output window. The window deletes itself when it has closed.
//
// The reader thread hands lines over by queued calls and never waits for the GUI thread, so the GUI
// thread may write to standard output (which goes into the script's pipe meanwhile) without
// ever blocking on a full pipe.
class GScriptWindow : public QWidget, public ICommandHandler {
    Q_OBJECT
public:
    static constexpr unsigned long frameId = 155;
    static constexpr unsigned long canvasId = 156;
    static constexpr unsigned long listId = 165;
    static constexpr unsigned long closeButton = 175;
    static constexpr unsigned long stopButton = 176;
    static constexpr unsigned long saveButton = 177;
    static constexpr unsigned long idleButton = 178;   // shown, never enabled
    static constexpr unsigned long copyButton = 179;

    // What the window needs from the program around it.
    struct Links {
        GMankind* database = nullptr;
        // The option that keeps unconnected imported persons without asking (IMPPRES).
        std::function<bool()> keepsImportLeftoversWithoutAsking;
        // The end of the output, on the GUI thread: the main window refreshes its status line and
        // leaves the busy state. Without it the window leaves the busy state itself.
        std::function<void()> outputEnded;
    };

    // Builds the window (not shown) and starts `file` of the script folder `folder`; hasStarted()
    // tells whether the run could be started.
    GScriptWindow(QWidget* owner, const std::filesystem::path& folder, const std::string& file,
                  const std::string& title, Links links);
    ~GScriptWindow() override;

    bool hasStarted() const { return started; }
    // From the start until the end of the output has reached the window.
    bool isOutputRunning() const { return outputRunning; }

    QListWidget* outputList() const { return lines; }
    QPushButton* button(unsigned long id) const;

    // What became of saving the output: when it was not saved, the message for the user, naming
    // the file and the reason.
    struct OutputSave {
        bool saved = false;
        bool readOnly = false;  // refused before writing, as a read-only data file is
        QString message;
        explicit operator bool() const { return saved; }
    };
    // Every line followed by CR LF, written so that a failure leaves the old file as it was. A
    // read-only file is not replaced; a link the user named stays one and its file is written.
    OutputSave saveOutputTo(const std::filesystem::path& file) const;
    // What Copy puts on the clipboard: with no line selected every line followed by CR LF, else the
    // selected lines in list order, each followed by LF.
    QString textToCopy() const;

    bool command(const ICommandEvent& event) override;

signals:
    // The output has ended and the window can be closed.
    void outputFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLayout();
    void placeWindow(QWidget* owner);
    void startScript(const std::filesystem::path& script);
    void showLines(const std::vector<std::string>& text);
    void endOutput(const GRexxRunResult& result);
    void stopScript();
    void saveOutput();
    void copyOutput();

    QString objectTitle;
    IFont listFont;
    QListWidget* lines = nullptr;
    QStyledItemDelegate* lineSize = nullptr;   // the list's: every line as wide as the widest
    std::vector<QPushButton*> buttons;
    Links programLinks;
    GScriptOutputLines splitter;          // the reader thread's
    bool started = false;
    bool outputRunning = false;
    GScriptWindowHost host;
    std::unique_ptr<GScriptRun> run;      // after the host: the run uses it until it has ended
};
