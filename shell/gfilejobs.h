#pragma once

#include "platform/istartedthread.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <sys/types.h>

class GJobHost;
class OpenedFile;
class TempFileBeside;
class GMankind;

// Open, save, save as and new, with the one worker thread on which loading, saving (and printing)
// run, and the deferred command (the worker's TASK variable) that a save question answered Yes
// leaves for after the save.
//
// A load opens and checks the file on the GUI thread, then reads it on the worker; the database
// notifies its views from there. A save commits pending edits on the GUI thread, then on the worker
// writes a temporary file beside the data file, syncs it, makes the backup copy and renames the
// temporary file over the old one: a failure at any step leaves the old file and its backup as they
// were and the database modified, and its message names the file that failed and says why (and
// that the older backup is lost, where the file system could not keep it aside). A read-only data
// file is never replaced. A data file that is the user's symbolic link stays one: the file it names
// is replaced, and backed up beside itself. A chain of links in which another user planted one in a
// folder that others may write into is refused by load and save alike (WalkedName), with the
// sticky bit or without. A link at the backup's name is
// replaced by the backup, never followed; another user's entry there that a sticky folder keeps
// this user from replacing is left, and the data file saved without a backup, with a warning. The
// new file and the backup take the owner, group, permission bits and access list of the file the
// user opened (held open from the load, whatever another user puts at its name since), or, saved
// under another name, of the file they replace (handAccessOn()); where the file system cannot keep
// them, nothing is saved. A save refused as it starts says that it could not save (text 2305).
// Each job ends on the GUI thread, however it ended on the worker (a failed memory reservation
// included): the result is shown, the status refreshed and the busy state left.
class GFileJobs {
public:
    static constexpr const char* taskVariable = "TASK";

    GFileJobs(GMankind& database, GJobHost& host);
    ~GFileJobs();
    GFileJobs(const GFileJobs&) = delete;
    GFileJobs& operator=(const GFileJobs&) = delete;

    // Open with the file dialog when `name` is empty; the dialog comes again after a file that
    // cannot be opened, until a load starts or the user cancels.
    void openFile(const std::string& name);
    // Save under `name`; the save-as dialog when it is empty. A cancelled dialog drops the
    // deferred command.
    void saveFile(const std::string& name);
    bool startLoad(const std::string& name);
    bool startSave(const std::string& name);
    // A new database with one person; the program is busy when this is called and leaves it.
    void newFile();

    // The save question before a command that replaces the database: true when the command goes on
    // (nothing modified, or No). Yes stores `deferredValue`, starts saving and answers false; Cancel
    // answers false.
    bool askToSaveFirst(const char* deferredValue);

    // Runs `work` on the worker after the previous job has ended, then the common end of a job.
    void startJob(std::function<void()> work);
    // Takes the deferred command and posts it; nothing when none waits.
    void runDeferredTask();
    void setTask(const std::string& value) { worker.setVariable(taskVariable, value); }
    std::string task() const { return worker.variable(taskVariable); }

    bool isJobRunning() const { return worker.isBusy(); }
    // Sleeps in steps of 100 ms until the previous job has ended (on the GUI thread).
    void waitForWorker() const;

private:
    void finishJob();
    struct LoadOutcome {
        bool loaded = false;
        int failure = 0;         // an errno when the load could not run to its end (no memory)
    };
    void finishLoad(const LoadOutcome& outcome, const std::string& name);
    // Another user's entry at the backup's name, which only that user may replace.
    struct EntryInTheWay {
        std::string name;
        uid_t owner = 0;
        bool folder = false;
    };
    struct SaveOutcome {
        bool saved = false;
        // A save that failed: the file its message names (the data file, or the backup), the
        // errno that stopped it (0 when the database refused), whether the data file could not be
        // read for its backup, and the backup whose older copy could not be put back (a file
        // system without hard links), if any.
        std::string failedFile = {};
        int failure = 0;
        bool reading = false;
        std::string olderBackupLost = {};
        // A save made without a backup: what has the backup's name.
        std::optional<EntryInTheWay> backupInTheWay = std::nullopt;
        // The file saved, as the file the user has opened from now on (OpenedFile).
        std::shared_ptr<OpenedFile> opened = nullptr;
    };
    SaveOutcome saveJob(TempFileBeside& temporary, const std::string& name, bool backUp);
    void finishSave(const std::string& name, const SaveOutcome& outcome);

    GMankind& database;
    GJobHost& host;
    QObject guiContext;  // bounds the lifetime of the work queued back to the GUI thread
    IStartedThread worker;
    // The file that the database was loaded from or last saved to, whose access a save of it hands
    // on (GUI thread only).
    std::shared_ptr<OpenedFile> openedFile;
};
