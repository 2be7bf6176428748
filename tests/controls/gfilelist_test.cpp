/*
 * Checks GFileList, a list of file names with its own context menu, drops, activation and in-place
 * renaming. The fixture installs hooks that log relative-path messages, beeps and opened files
 * into vectors, sets the current file inside a temporary folder so names under it can become
 * relative, and shows the list inside a CommandRecorder owner. menuAt sends a context-menu request
 * to the viewport and finds the menu it made, and chooseFrom triggers an item and lets queued work
 * run. The destructor removes the list before it clears the hooks. GHintContainer is checked by
 * counting ink drawn in the middle of its viewport.
 */
#include "controls/gfilelist.h"
#include "controls/relativepath.h"
#include "controlstestsupport.h"
#include "platform/currentfilename.h"
#include "platform/dosservices.h"
#include "platform/gui/ipopupmenu.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

struct FileListTest : ::testing::Test {
    FileListTest()
    {
        useProgramResources();
        setRelativePathNotifier([this](QWidget*, unsigned long id) { messages.push_back(id); });
        setBeepHandler([this](unsigned long frequency, unsigned long) { beeps.push_back(frequency); });
        GFileList::setFileOpener([this](const QUrl& url) { opened.push_back(url.toLocalFile().toStdString()); return true; });
        // Names resolved against this file's folder turn into relative ones, for example
        // folder/c.txt into "c.txt".
        setCurrentFileName((folder / "family.orf").string());
        list = new GFileList(82, &owner, true);
        owner.resize(300, 200);
        list->resize(300, 200);
        owner.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&owner));
    }
    ~FileListTest() override
    {
        delete list;                                 // an open editor commits while the hooks still stand
        setRelativePathNotifier(nullptr);
        setBeepHandler(nullptr);
        GFileList::setFileOpener(nullptr);
        setCurrentFileName("");
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> all;
        // fileName counts from 1; a position past the end gives "".
        for (int position = 1; position <= list->fileCount(); ++position)
            all.push_back(list->fileName(position));
        return all;
    }

    // The menu the list shows at a point of its viewport (over an entry or not).
    IPopupMenu* menuAt(QPoint point)
    {
        QContextMenuEvent request(QContextMenuEvent::Mouse, point, list->viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(list->viewport(), &request);
        // The menu is found as a child of the list; a test that does not choose from it closes it
        // itself.
        auto* menu = list->findChild<IPopupMenu*>();
        return menu;
    }

    void chooseFrom(IPopupMenu* menu, unsigned long id)
    {
        menu->item(id)->trigger();
        menu->close();
        // Lets any work the item queued run before the test looks at the list.
        QCoreApplication::processEvents();
    }

    TemporaryFolder folder;
    CommandRecorder owner;
    GFileList* list;
    std::vector<unsigned long> messages;
    std::vector<unsigned long> beeps;
    std::vector<std::string> opened;
};

} // namespace

TEST_F(FileListTest, NewEntryMoveToFrontAndDelete)
{
    EXPECT_FALSE(list->takeModified());
    // Command 1465 adds an entry named "New" and marks the list modified.
    sendCommand(list, 1465);
    EXPECT_EQ(names(), std::vector<std::string>{"New"});
    EXPECT_TRUE(list->takeModified());
    // takeModified clears the flag as it reads it, so a second call is false.
    EXPECT_FALSE(list->takeModified());

    list->clearFiles();
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        list->addFile(name, false);
    list->takeModified();
    // Row 2 is "c.txt"; command 1463 moves it to the front.
    IPopupMenu* menu = menuAt(list->visualItemRect(list->item(2)).center());
    ASSERT_NE(menu, nullptr);
    chooseFrom(menu, 1463);
    EXPECT_EQ(names(), (std::vector<std::string>{"c.txt", "a.txt", "b.txt"}));
    EXPECT_EQ(list->fileName(1), "c.txt");
    EXPECT_EQ(list->fileName(4), "");
    EXPECT_TRUE(list->takeModified());

    menu = menuAt(list->visualItemRect(list->item(1)).center());
    // Row 1 is now "a.txt", which command 1464 removes.
    chooseFrom(menu, 1464);
    EXPECT_EQ(names(), (std::vector<std::string>{"c.txt", "b.txt"}));
    // Nothing reached the owner, so the list handled both menu commands itself.
    EXPECT_TRUE(owner.commands.empty());             // the list handles its own commands
}

TEST_F(FileListTest, TheMenuOffersWhatFitsWhereItWasAskedFor)
{
    // (250,180) lies below every entry, so the entry commands are disabled and only 1465 and 1466
    // can be used.
    IPopupMenu* menu = menuAt(QPoint(250, 180));
    ASSERT_NE(menu, nullptr);
    for (unsigned long id : {1461ul, 1462ul, 1463ul, 1464ul})
        EXPECT_FALSE(menu->item(id)->isEnabled()) << id;
    EXPECT_TRUE(menu->item(1465)->isEnabled());
    EXPECT_TRUE(menu->item(1466)->isEnabled());
    menu->close();
    QCoreApplication::processEvents();

    list->addFile("a.txt", false);
    menu = menuAt(list->visualItemRect(list->item(0)).center());
    EXPECT_TRUE(menu->item(1461)->isEnabled());
    EXPECT_FALSE(menu->item(1465)->isEnabled());
    EXPECT_FALSE(menu->item(1466)->isEnabled());
    chooseFrom(menu, 1466);                          // a disabled item does nothing
    EXPECT_EQ(list->fileCount(), 1);
}

// Files under the folder are stored relative to it and the outside one stays absolute; a single
// message 2354 comes for the whole drop.
TEST_F(FileListTest, EveryDroppedFileIsAddedRelativeWhereItCanBe)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString((folder / "docs" / "a.txt").string())),
                  QUrl::fromLocalFile("/elsewhere/b.txt"),
                  QUrl::fromLocalFile(QString::fromStdString((folder / "c.txt").string()))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::LinkAction | Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::LinkAction | Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Right after the drop the list is still empty; QTRY_COMPARE waits until all three entries
    // appear.
    EXPECT_EQ(list->fileCount(), 0);                 // added once the drop has been handled
    QTRY_COMPARE(list->fileCount(), 3);
    EXPECT_EQ(names(), (std::vector<std::string>{"docs/a.txt", "/elsewhere/b.txt", "c.txt"}));
    EXPECT_EQ(messages, std::vector<unsigned long>{2354});
    EXPECT_TRUE(list->takeModified());

    // The disabled list refuses the drag already at its enter.
    list->setEnabled(false);                         // busy: drags are refused
    QDragEnterEvent refused(QPoint(10, 10), Qt::LinkAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST_F(FileListTest, OnlyExistingDocumentsAreOpenedEverythingElseBeeps)
{
    writeWholeFile(folder / "letter.txt", "Dear all,\n");
    writeWholeFile(folder / "run.sh", "#!/bin/sh\necho hello\n");
    QFile::setPermissions(QString::fromStdString((folder / "run.sh").string()),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeWholeFile(folder / "launch.desktop", "[Desktop Entry]\nType=Application\nExec=xterm\n");
    std::filesystem::create_directory(folder / "photos");
    // One document and four entries that must not open: a missing file, an executable script, a
    // desktop launcher and a folder.
    for (const char* name : {"letter.txt", "missing.txt", "run.sh", "launch.desktop", "photos"})
        list->addFile(name, false);

    for (int row = 0; row < list->fileCount(); ++row)
        emit list->itemActivated(list->item(row));
    EXPECT_EQ(opened, std::vector<std::string>{(folder / "letter.txt").string()});
    EXPECT_EQ(beeps, (std::vector<unsigned long>{200, 200, 200, 200}));
    EXPECT_TRUE(GFileList::isSafeToOpen((folder / "letter.txt").string()));
    EXPECT_FALSE(GFileList::isSafeToOpen((folder / "run.sh").string()));
}

TEST_F(FileListTest, RenamingStoresTheResolvedNameAndNeverAnEmptyOne)
{
    list->addFile("old.txt", false);
    QListWidgetItem* entry = list->item(0);
    list->editItem(entry);
    auto* editor = list->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // An absolute path under the folder is stored as "sub/new.txt".
    editor->setText(QString::fromStdString((folder / "sub" / "new.txt").string()));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();               // the editor commits on the next turn
    EXPECT_EQ(list->fileName(1), "sub/new.txt");
    EXPECT_TRUE(list->takeModified());

    list->editItem(entry);
    editor = list->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // An empty name is not stored; the entry keeps "sub/new.txt".
    editor->clear();
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();               // the editor commits on the next turn
    EXPECT_EQ(list->fileName(1), "sub/new.txt");
}

TEST(HintContainer, ShowsItsHintOnlyWhileEmpty)
{
    GHintContainer container(60, nullptr);
    container.setHintText("Drop files here");
    container.resize(200, 100);
    container.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&container));
    // Counts pixels in a 12-pixel band across the middle, 20 pixels in from each side, that differ
    // from the viewport's corner pixel at (2,2).
    const auto inkInMiddle = [&container] {
        const QImage image = pictureOf(*container.viewport());
        const QColor base = image.pixelColor(2, 2);
        int ink = 0;
        for (int y = image.height() / 2 - 6; y < image.height() / 2 + 6; ++y)
            for (int x = 20; x < image.width() - 20; ++x)
                ink += image.pixelColor(x, y) != base;
        return ink;
    };
    EXPECT_GT(inkInMiddle(), 20);
    container.addItem("something");
    // The hint disappears once the list has an item, comes back when it is empty again, and shows
    // nothing with an empty hint text.
    EXPECT_EQ(inkInMiddle(), 0);
    delete container.takeItem(0);
    EXPECT_GT(inkInMiddle(), 20);
    container.setHintText("");
    EXPECT_EQ(inkInMiddle(), 0);
}
