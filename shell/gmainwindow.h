#pragma once

#include "database/gmankindobserver.h"
#include "platform/gui/icommandhandler.h"
#include "platform/gui/isaveapplicationhandler.h"
#include "shell/gfilejobs.h"
#include "shell/gjobhost.h"
#include "shell/gpersoncommands.h"
#include "shell/gshellextensions.h"

#include <QMainWindow>

#include <atomic>
#include <map>
#include <memory>
#include <string>

class GBarTextPanel;
class GButtonBar;
class GHelpWindow;
class GManTree;
class GMankind;
class GToolButton;
class IMenuBar;
class QMenu;
class QSlider;
class QVBoxLayout;

// The program's one frame window, for the whole run: the tree view as its client, the tool bar
// with the zoom slider and the status line, the menu bar and keys, the help window, the file jobs
// on the worker thread, and the busy state that locks the other windows while a job, a script or a
// question runs. Every command of the program arrives here as a number (handleCommand).
//
// GUI thread, except where a function says otherwise.
class GMainWindow : public QMainWindow,
                    public GMankindObserver,
                    public ICommandHandler,
                    public ISaveApplicationHandler,
                    public GJobHost {
    Q_OBJECT
public:
    static constexpr unsigned long helpContentsCommand = 1008;

    // Builds everything, writing the start-up marks "2.1 " to "2.7 ", and shows the frame. The
    // database stays the caller's.
    explicit GMainWindow(GMankind& database);
    ~GMainWindow() override;

    GMankind& getDatabase() { return database; }
    GManTree& tree() { return *treeView; }
    GFileJobs& fileJobs() { return jobs; }

    // Carries out a command; false for a number it does not know. Commands that start a job or
    // change the database are refused (answered true, doing nothing) while busy.
    bool handleCommand(unsigned long id);
    bool command(const ICommandEvent& event) override;

    // Sets the check marks of the view items in any menu that has them, each to its current state.
    void fillViewMenu(QWidget& menu);
    // Fills the person pop-up menu for the current person.
    void fillPersonMenu(QMenu& menu);

    // The status line: counts of the database and the tree, the orientation and siblings buttons
    // and the zoom slider. From any thread.
    void refreshStatus() override;
    // The busy state, idempotent. Leaving it replays the deferred command, if any. From any thread.
    void setBusy() override;
    void clearBusy() override;
    bool isBusy() const { return busy; }

    // Printing and scripts.
    void print();
    void runScript(int index);
    // Called on a script's own thread when its output has ended.
    void scriptEnded();

    // Database notifications.
    void rootPersonChanged(GPerson* oldRoot, GPerson* newRoot) override;
    void showStatus(const std::string& text) override;

    // The placement the profile keeps, recorded when the application saves its state.
    void saveApplication() override;

    // Parts for tests.
    GToolButton* toolButton(unsigned long id) const;
    QSlider* zoomSlider() const { return slider; }
    GBarTextPanel* statusField() const { return status; }
    GButtonBar* buttonBar() const { return bar; }
    IMenuBar* menus() const { return menuBar; }

    // GJobHost
    void showFileNameInTitle(const std::string& name) override;
    void postCommand(unsigned long id) override;
    void postClose() override;
    QWidget* messageOwner() override { return this; }

signals:
    // The frame accepted a close request: the message loop ends.
    void frameClosed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildToolBar();
    void placeToolBar();
    void addHelpLibrary();
    void placeFrame();
    void reopenWindows();

    void prepareSubmenu(unsigned long id, QMenu* menu);
    void fillScriptsMenu(QMenu* menu);
    void zoomSliderChanged(int tick);
    void moveZoomArm(int tick);
    void limitGenerations(bool ancestors);
    // False for a command whose window is not there, so that its item and button are disabled
    // rather than doing nothing.
    bool canRun(unsigned long id) const;
    void toggleWindow(const GToolWindowHooks& hooks);
    void openSettings(int page);
    void showHelp();
    // Runs work now on the GUI thread, or queues it there from another thread.
    void onGuiThread(std::function<void()> work);

    GMankind& database;
    GButtonBar* bar = nullptr;
    std::map<unsigned long, GToolButton*> buttons;
    QSlider* slider = nullptr;
    GBarTextPanel* status = nullptr;
    QVBoxLayout* clientLayout = nullptr;
    GManTree* treeView = nullptr;
    IMenuBar* menuBar = nullptr;
    GHelpWindow* help = nullptr;
    bool helpAvailable = true;
    GFileJobs jobs;
    GPersonCommands personCommands;
    std::atomic<int> busy = 0;
};

// The program's one main window, set by its constructor.
extern GMainWindow* mainWindow;
