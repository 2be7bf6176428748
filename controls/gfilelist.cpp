/*
 * Shows a person's attached files as an icon list and keeps a modified flag for its owner. A drop
 * arrives as fileDropped, which queues the path and posts a command; addFile then runs from
 * command, not during the drop. The pop-up menu records the entry it was opened on in menuObject,
 * and each menu command takes it through takeMenuObject. Renames pass through GFileNameDelegate to
 * editEnded. Opening must pass isSafeToOpen before the opener or the desktop's default action is
 * called.
 */
#include "controls/gfilelist.h"

#include "controls/relativepath.h"
#include "platform/dosservices.h"
#include "platform/gui/icommandevent.h"
#include "platform/gui/ipopupmenu.h"
#include "platform/gui/resourcetext.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMetaProperty>
#include <QMimeDatabase>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QUrl>

namespace {

// Ids matched in command: the menu's entries, plus addDroppedCommand, which fileDropped posts.
enum Command : unsigned long {
    openCommand = 1461, renameCommand = 1462, toFrontCommand = 1463, deleteCommand = 1464,
    newCommand = 1465, clearCommand = 1466, addDroppedCommand = 1467
};
constexpr unsigned long popupMenu = 1460;
constexpr unsigned long hintTextId = 2460;

// A function-local static, so setFileOpener and openFile share one opener across every list. When
// it is empty, the desktop's default action is used.
std::function<bool(const QUrl&)>& opener()
{
    static std::function<bool(const QUrl&)> current;
    return current;
}

// A missing file, or one without an icon, gets the theme's executable icon, with the provider's
// plain file icon as the fallback.
QIcon fileIcon(const std::string& absoluteName)
{
    static QFileIconProvider provider;
    const QFileInfo info(QString::fromStdString(absoluteName));
    QIcon icon = info.exists() ? provider.icon(info) : QIcon();
    if (icon.isNull())
        icon = QIcon::fromTheme("application-x-executable", provider.icon(QAbstractFileIconProvider::File));
    return icon;
}

} // namespace

// Ends in-place editing through the list, which stores the name in its resolved form.
class GFileNameDelegate : public QStyledItemDelegate {
public:
    explicit GFileNameDelegate(GFileList* list) : QStyledItemDelegate(list), list(list) {}

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // The editor's user property holds the typed name. The model is never written here;
        // editEnded sets the item's text instead.
        const QByteArray property = editor->metaObject()->userProperty().name();
        list->editEnded(list->item(index.row()), editor->property(property).toString());
    }

private:
    GFileList* list;
};

GFileList::GFileList(unsigned long windowId, QWidget* parent, bool relativeNames)
    : GHintContainer(windowId, parent), relative(relativeNames)
{
    setViewMode(QListView::IconMode);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setWrapping(true);
    setWordWrap(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);    // renaming is a menu command
    setItemDelegate(new GFileNameDelegate(this));
    setDropIndicatorShown(false);
    // Files are taken as links, and a copy offer is accepted too. An empty filter takes any name,
    // and each file of a multi-file drop reaches fileDropped.
    enableDropOn(viewport(), GDragKind::file, "", GFileDropOperation::link);
    setHintText(text(hintTextId));
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { openFile(item); });
}

void GFileList::addFile(std::string_view name, bool shorten)
{
    modified = true;
    std::string stored(name);
    // absolute is the full path. It picks the icon and becomes the tooltip, while stored is the
    // name the list shows.
    const std::string absolute = resolveRelativePath(stored, shorten && relative, this);
    auto* item = new QListWidgetItem;
    // The item is editable so the rename command's editItem works, even though edit triggers are
    // off.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    showName(item, stored, absolute);
    addItem(item);
    viewport()->update();
}

void GFileList::showName(QListWidgetItem* item, const std::string& stored, const std::string& absolute)
{
    item->setIcon(fileIcon(absolute));
    item->setText(QString::fromStdString(stored));
    item->setToolTip(QString::fromStdString(absolute));
}

void GFileList::clearFiles()
{
    modified = true;
    // Clears the menu's entry before clear deletes every item, so no later command uses a removed
    // item.
    takeMenuObject();
    clear();
}

std::string GFileList::fileName(int position) const
{
    // Positions start at 1: position 1 is row 0. A position of 0, or one past the end, gives an
    // empty name.
    const QListWidgetItem* entry = position >= 1 ? item(position - 1) : nullptr;
    return entry ? entry->text().toStdString() : std::string();
}

bool GFileList::takeModified()
{
    const bool was = modified;
    modified = false;
    return was;
}

void GFileList::fileDropped(const std::string& fullName)
{
    droppedNames.push_back(fullName);
    // Adding waits for the posted command, so the list is not changed while the drop is still
    // being handled. The queue keeps several files in drop order.
    postCommand(this, addDroppedCommand);
}

bool GFileList::isSafeToOpen(const std::string& absoluteName)
{
    const QFileInfo info(QString::fromStdString(absoluteName));
    if (!info.exists() || !info.isFile())
        return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    if (info.suffix().compare("desktop", Qt::CaseInsensitive) == 0 || type.inherits("application/x-desktop"))
        return false;                // a launcher runs whatever its Exec line says
    for (const char* windows : {"application/x-ms-dos-executable", "application/x-msdownload",
                                "application/x-msi", "application/x-ms-shortcut"})
        if (type.inherits(windows))
            return false;            // would be handed to an emulator
    // Program types are refused only when the file is marked executable. A shell script without
    // the execute bit passes this test.
    if (info.isExecutable())
        for (const char* program : {"application/x-executable", "application/x-sharedlib",
                                    "application/x-shellscript", "application/x-pie-executable"})
            if (type.inherits(program))
                return false;
    return true;
}

void GFileList::openFile(QListWidgetItem* item)
{
    if (!item)
        return;
    std::string name = item->text().toStdString();
    // The shown name is resolved without shortening to get the full path that is opened.
    const std::string absolute = resolveRelativePath(name, false, this);
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(absolute));
    // The check comes before the opener, so a replaced opener never receives a refused file
    // either.
    const bool opened = isSafeToOpen(absolute) && (opener() ? opener()(url) : QDesktopServices::openUrl(url));
    if (!opened) {
        DosBeep(200, 200);
        return;
    }
    // In-use emphasis for a moment, so the user sees which entry was opened.
    item->setBackground(QBrush(palette().color(QPalette::Highlight), Qt::Dense4Pattern));
    // The timer holds a guarded pointer and a persistent index. The reset is skipped when the list
    // is destroyed, or the entry removed, within the 100 ms.
    QPointer<GFileList> self(this);
    const QPersistentModelIndex index = indexFromItem(item);
    QTimer::singleShot(100, this, [self, index] {
        if (self && index.isValid())
            if (QListWidgetItem* entry = self->item(index.row()))
                entry->setBackground(QBrush());
    });
}

void GFileList::editEnded(QListWidgetItem* item, const QString& text)
{
    if (!item)
        return;
    modified = true;
    if (text.trimmed().isEmpty())
        return;                      // an empty name would store nothing usable: keep the old one
    std::string stored = text.toStdString();
    const std::string absolute = resolveRelativePath(stored, relative, this);
    showName(item, stored, absolute);
}

QListWidgetItem* GFileList::takeMenuObject()
{
    QListWidgetItem* object = menuObject;
    menuObject = nullptr;
    // Gives null when the entry is no longer a row of the list (row gives -1).
    return object && row(object) >= 0 ? object : nullptr;
}

void GFileList::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new IPopupMenu(popupMenu, this);
    // From the mouse the position is the viewport's; from the keyboard the menu is for the current entry.
    menuObject = event->reason() == QContextMenuEvent::Mouse ? itemAt(event->pos()) : currentItem();
    // On an entry only the entry commands stay on; on empty space only new and clear stay on.
    if (menuObject) {
        menu->disableItem(newCommand);
        menu->disableItem(clearCommand);
    } else {
        for (unsigned long id : {openCommand, renameCommand, toFrontCommand, deleteCommand})
            menu->disableItem(id);
    }
    menu->showAt(event->globalPos());
    event->accept();
}

bool GFileList::command(const ICommandEvent& event)
{
    switch (event.commandId()) {
    case openCommand:
        // Each command takes the menu's entry once, so a later command cannot reuse it.
        if (QListWidgetItem* object = takeMenuObject())
            openFile(object);
        return true;
    case renameCommand:
        if (QListWidgetItem* object = takeMenuObject())
            editItem(object);
        return true;
    case toFrontCommand:
        modified = true;
        if (QListWidgetItem* object = takeMenuObject())
            insertItem(0, takeItem(row(object)));
        return true;
    case deleteCommand:
        modified = true;
        if (QListWidgetItem* object = takeMenuObject())
            delete takeItem(row(object));
        viewport()->update();
        return true;
    case newCommand:
        addFile("New", false);
        return true;
    case clearCommand:
        clearFiles();
        return true;
    case addDroppedCommand:
        // One command is posted per dropped file, so each command takes one name from the front.
        // An empty queue is ignored.
        if (!droppedNames.empty()) {
            const std::string name = droppedNames.front();
            droppedNames.pop_front();
            if (!name.empty())
                addFile(name, true);
        }
        return true;
    default:
        return false;
    }
}

void GFileList::setFileOpener(std::function<bool(const QUrl&)> replacement) { opener() = std::move(replacement); }
