#pragma once

#include "controls/gdragdropprovider.h"
#include "controls/ghintcontainer.h"
#include "platform/gui/icommandhandler.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>

class QUrl;

// The documents attached to a person, as icons with their stored names. Names of files inside the
// data file's folder are stored relative to it when the list is made with relative names. The user
// opens a file with the desktop's default action (double click or Enter), and renames, reorders,
// deletes, adds or clears entries from the pop-up menu; files dropped from the desktop are added.
// The list never writes to the person: the owner reads takeModified() and then the names.
class GFileList : public GHintContainer, public ICommandHandler, public GDragDropProvider {
    Q_OBJECT
public:
    GFileList(unsigned long windowId, QWidget* parent, bool relativeNames);

    // Adds a file at the end; shorten asks for the relative form of a name inside the data folder.
    void addFile(std::string_view name, bool shorten);
    // Removes every entry (marks the list modified).
    void clearFiles();
    int fileCount() const { return count(); }
    // The stored name at position 1 .. fileCount(); empty outside.
    std::string fileName(int position) const;
    // The modified flag, cleared by this call.
    bool takeModified();

    // A file dropped on the list: added once the drop has been handled. Several dropped files are
    // added one after another, in the order they were dropped.
    void fileDropped(const std::string& fullName) override;

    // Opens the file of an entry with the desktop's default action; beeps when it cannot.
    void openFile(QListWidgetItem* item);

    bool command(const ICommandEvent& event) override;

    // How files are opened (tests replace it); null restores the desktop's default action.
    static void setFileOpener(std::function<bool(const QUrl&)> opener);
    // True when the file may be handed to the desktop: an existing regular file that is neither a
    // program nor a desktop launcher.
    static bool isSafeToOpen(const std::string& absoluteName);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    friend class GFileNameDelegate;
    void editEnded(QListWidgetItem* item, const QString& text);
    void showName(QListWidgetItem* item, const std::string& stored, const std::string& absolute);
    QListWidgetItem* takeMenuObject();

    bool relative;
    bool modified = false;
    std::deque<std::string> droppedNames;
    QListWidgetItem* menuObject = nullptr;    // under the pointer when the pop-up menu was asked for
};
