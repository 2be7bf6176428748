#include "shell/gfilejobs.h"

#include "database/gmankind.h"
#include "platform/currentfilename.h"
#include "platform/descriptorinput.h"
#include "platform/dosservices.h"
#include "platform/iresourcelibrary.h"
#include "platform/scopeddescriptor.h"
#include "platform/tempfilebeside.h"
#include "platform/username.h"
#include "platform/walkedname.h"
#include "shell/backupname.h"
#include "shell/commanddecoder.h"
#include "platform/filefaulttext.h"
#include "shell/gjobhost.h"
#include "shell/gmessenger.h"
#include "shell/guithread.h"
#include "shell/mainsettings.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The dialog's first proposal: the name given, else the current file's folder with the pattern.
std::string initialDialogName(const std::string& name)
{
    if (!name.empty())
        return name;
    const std::string current = getCurrentFileName();
    if (current.empty())
        return "*.ORF";
    return (std::filesystem::path(current).parent_path() / "*.ORF").string();
}

std::string withDetail(const std::string& text, const std::string& detail)
{
    if (detail.empty())
        return text;
    std::fprintf(stderr, "%s: %s\n", text.c_str(), detail.c_str());
    return text + "\n" + detail;
}

// The warning for a save made without its backup: what has the backup's name, whose it is, and
// what the user can do.
std::string backupInTheWayText(const std::string& backup, uid_t owner, bool folder)
{
    std::string advice = loadText(2318);
    if (const auto at = advice.find('$'); at != std::string::npos)
        advice.replace(at, 1, userName(owner));
    return withDetail(loadText(folder ? 2319 : 2317) + backup, advice);
}

} // namespace

GFileJobs::GFileJobs(GMankind& database, GJobHost& host) : database(database), host(host)
{
    setTask("");
}

GFileJobs::~GFileJobs() = default;

void GFileJobs::openFile(const std::string& name)
{
    host.setBusy();
    std::string candidate = name;
    std::string initial = initialDialogName(name);
    for (;;) {
        if (candidate.empty()) {
            const auto chosen = chooseDataFile(host.messageOwner(), GMessenger::FileMode::open, loadText(2306), initial);
            if (!chosen) {
                host.clearBusy();
                return;
            }
            candidate = *chosen;
            initial = *chosen;
        }
        if (startLoad(candidate))
            return;
        candidate.clear();
    }
}

void GFileJobs::saveFile(const std::string& name)
{
    host.setBusy();
    std::string candidate = name;
    std::string initial = initialDialogName(name);
    for (;;) {
        if (candidate.empty()) {
            const auto chosen = chooseDataFile(host.messageOwner(), GMessenger::FileMode::save, loadText(2308), initial);
            if (!chosen) {
                setTask("");
                host.refreshStatus();
                host.clearBusy();
                return;
            }
            candidate = *chosen;
            initial = *chosen;
        }
        if (startSave(candidate))
            return;
        candidate.clear();
    }
}

bool GFileJobs::startLoad(const std::string& name)
{
    // A name that was to be opened but cannot be must not stay the target of a later save.
    const auto forgetName = [&] {
        if (getCurrentFileName() == name) {
            setCurrentFileName("");
            host.showFileNameInTitle("");
        }
    };
    // Opened once, after every link on the way was judged; the job reads what was opened. The file
    // is the one whose access a save of these data hands on (OpenedFile), whatever another member
    // puts at its name meanwhile.
    int refused = 0;
    std::optional<FilePlace> place;
    ScopedDescriptor opened{openToRead(name, refused, &place)};
    ScopedDescriptor kept{opened.fd < 0 ? -1 : ::fcntl(opened.fd, F_DUPFD_CLOEXEC, 0)};
    if (opened.fd >= 0 && kept.fd < 0)
        refused = errno;
    else if (opened.fd >= 0 && !place)
        refused = EIO;
    if (kept.fd < 0 || !place) {
        forgetName();
        showMessage(host.messageOwner(), GMessenger::Severity::information,
                    withDetail(loadText(2300) + name, fileFaultText(refused, FileAccess::read)));
        return false;
    }
    auto file = std::make_shared<OpenedFile>(kept.release(), *place);
    auto in = std::make_shared<DescriptorInput>(opened.release());
    if (!GMankind::checkMagic(*in)) {
        in->close();
        forgetName();
        showMessage(host.messageOwner(), GMessenger::Severity::error, loadText(2302) + name);
        return false;
    }
    setCurrentFileName(name);
    openedFile = std::move(file);
    waitForWorker();
    worker.post([this, in, name] {
        LoadOutcome outcome;
        try {
            outcome.loaded = database.readFile(*in);
        } catch (const std::bad_alloc&) {
            outcome.failure = ENOMEM;  // the memory for the file's records could not be reserved
        } catch (const std::exception& error) {
            std::fprintf(stderr, "loading %s: %s\n", name.c_str(), error.what());
            outcome.failure = EIO;
        }
        if (outcome.failure != 0)
            database.newDatabase();  // what a failed load leaves, as when the file was damaged
        in->close();
        postToGuiThread(&guiContext, [this, outcome, name] { finishLoad(outcome, name); });
    });
    return true;
}

bool GFileJobs::startSave(const std::string& name)
{
    // Views write their pending edits here, on the GUI thread, so that the save job's own request
    // finds nothing left to read from widgets.
    database.commitAndQueryModified();
    // The rename would replace the file whatever its mode says, yet its owner made it read-only
    // to keep it as it is.
    if (isReadOnlyFile(name)) {
        showMessage(host.messageOwner(), GMessenger::Severity::warning, loadText(2310) + name);
        return false;
    }
    auto temporary = std::make_shared<TempFileBeside>(name, LinkRule::follow, openedFile.get());
    if (!temporary->isOpen()) {
        showMessage(host.messageOwner(), GMessenger::Severity::information,
                    withDetail(loadText(2305) + name, fileFaultText(temporary->error())));
        return false;
    }
    const bool backUp = backupOnSave && temporary->replacesEarlierFile();
    temporary->stream().write(GMankind::magic.data(), std::streamsize(GMankind::magic.size()));
    waitForWorker();
    worker.post([this, temporary, name, backUp]() mutable {
        SaveOutcome outcome{false, name, 0};
        try {
            outcome = saveJob(*temporary, name, backUp);
        } catch (const std::bad_alloc&) {
            outcome = {false, name, ENOMEM};
        } catch (const std::exception& error) {
            std::fprintf(stderr, "saving %s: %s\n", name.c_str(), error.what());
            outcome = {false, name, EIO};
        }
        if (!outcome.saved && outcome.failure != 0)
            databaseModified = 1;  // written, but the data never reached the file
        temporary.reset();         // a temporary file that was not renamed is gone before anyone looks
        postToGuiThread(&guiContext, [this, name, outcome] { finishSave(name, outcome); });
    });
    return true;
}

// On the worker. The new data and the backup copy are both whole on the disk before either takes
// its place; the backup goes first and is put back when the data file cannot be replaced, so that
// a save that fails leaves the data file and its backup as they were.
GFileJobs::SaveOutcome GFileJobs::saveJob(TempFileBeside& temporary, const std::string& name, bool backUp)
{
    // Beside the file the data are written to (a user's link leads there), named after it, where
    // the same folders guard it as that file.
    const std::filesystem::path backupName = backupFileName(temporary.target());
    // The copy removes what earlier copies killed half-way left; without one they would stay.
    if (!backUp)
        temporary.removeLeftoversOf(backupName.filename().string());
    // A write that failed (a full disk) has the system's reason; a database the format cannot hold
    // has none, and the message says what it refused.
    if (!database.writeFile(temporary.stream()))
        return {false, name, temporary.error()};
    if (!temporary.syncAndClose())
        return {false, name, temporary.error()};
    std::unique_ptr<TempFileBeside> backup;
    std::optional<EntryInTheWay> inTheWay;
    if (backUp) {
        // The backup's name is the program's choice, not the user's: a link there is replaced.
        backup = std::make_unique<TempFileBeside>(temporary, backupName.filename().string());
        // Unless another user's entry has that name in a shared sticky folder, which nobody but
        // that user or the folder's owner may replace: each save would fail on it for ever. The
        // data file is saved without the backup, and the user is told what is in the way.
        if (const auto held = backup->targetHeldByAnotherUser()) {
            inTheWay = EntryInTheWay{backupName.string(), held->owner, held->folder};
            backup.reset();
        }
    }
    if (backup) {
        const CopyFault fault = copyReplacedInto(temporary, *backup);
        if (fault.side == CopyFault::Side::source)
            return {false, name, fault.error, true};
        if (fault)
            return {false, backupName.string(), fault.error};
        if (!backup->renameOverKeepingPrevious())
            return {false, backupName.string(), backup->error()};
    }
    if (!temporary.renameOver()) {
        SaveOutcome failed{false, name, temporary.error()};
        if (backup && !backup->undoRename())
            failed.olderBackupLost = backupName.string();
        return failed;
    }
    if (backup)
        postToGuiThread(&guiContext, [this, shown = backupName.string()] { host.showStatus(loadText(2499) + shown); });
    SaveOutcome saved{true};
    saved.backupInTheWay = inTheWay;
    saved.opened = std::make_shared<OpenedFile>(temporary.openedAfterRename());
    return saved;
}

void GFileJobs::finishLoad(const LoadOutcome& outcome, const std::string& name)
{
    if (outcome.loaded) {
        host.showFileNameInTitle(name);
    } else {
        const std::string message = outcome.failure != 0
            ? withDetail(loadText(2300) + name, fileFaultText(outcome.failure))
            : withDetail(loadText(2302) + name, database.fileError());
        showMessage(host.messageOwner(), GMessenger::Severity::error, message);
        setCurrentFileName("");
        host.showFileNameInTitle("");
        openedFile.reset();
    }
    finishJob();
}

void GFileJobs::finishSave(const std::string& name, const SaveOutcome& outcome)
{
    if (outcome.saved) {
        // From now on the file the user has opened is the one just saved; a save that failed
        // leaves the one before.
        openedFile = outcome.opened && outcome.opened->isOpen() ? outcome.opened : nullptr;
        setCurrentFileName(name);
        host.showFileNameInTitle(name);
        if (outcome.backupInTheWay)
            showMessage(host.messageOwner(), GMessenger::Severity::warning, backupInTheWayText(outcome.backupInTheWay->name, outcome.backupInTheWay->owner,
                                           outcome.backupInTheWay->folder));
    } else {
        // The system's reason when it gave one; otherwise what the database refused to write.
        const auto access = outcome.reading ? FileAccess::read : FileAccess::write;
        std::string detail = outcome.failure != 0 ? fileFaultText(outcome.failure, access) : database.fileError();
        if (!outcome.olderBackupLost.empty())
            detail += "\n" + loadText(2321) + outcome.olderBackupLost;
        showMessage(host.messageOwner(), GMessenger::Severity::error,
                    withDetail(loadText(2304) + outcome.failedFile, detail));
        setTask("");
    }
    finishJob();
}

void GFileJobs::finishJob()
{
    host.refreshStatus();
    host.clearBusy();
}

void GFileJobs::newFile()
{
    database.newDatabase();
    setCurrentFileName("");
    host.showFileNameInTitle("");
    openedFile.reset();
    host.clearBusy();
    host.refreshStatus();
}

bool GFileJobs::askToSaveFirst(const char* deferredValue)
{
    if (!database.commitAndQueryModified())
        return true;
    switch (askQuestion(host.messageOwner(), loadText(2382), true)) {
    case GMessenger::Answer::no:
        return true;
    case GMessenger::Answer::yes:
        setTask(deferredValue);
        saveFile(getCurrentFileName());
        return false;
    case GMessenger::Answer::ok:
    case GMessenger::Answer::cancel:
        return false;
    }
    return false;
}

void GFileJobs::startJob(std::function<void()> work)
{
    waitForWorker();
    worker.post([this, work = std::move(work)] {
        try {
            work();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "job: %s\n", error.what());  // the job still ends below
        }
        postToGuiThread(&guiContext, [this] { finishJob(); });
    });
}

void GFileJobs::runDeferredTask()
{
    const std::string value = worker.takeVariable(taskVariable);
    if (value == deferred::close) {
        host.postClose();
        return;
    }
    if (const unsigned long id = replayedCommand(value))
        host.postCommand(id);
}

void GFileJobs::waitForWorker() const
{
    while (worker.isBusy())
        DosSleep(100);
}
