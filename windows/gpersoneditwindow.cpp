/*
 * Keeps the one person edit window: it builds a GPersonEditor as its client from the saved edit
 * settings, locks the editor while the program is busy, and writes column widths, font and
 * placement back to those settings. The global pointer names the open window, and it is cleared on
 * close and on destruction. Settings the editor reads only when it is built (relative paths, auto
 * focus, memo word wrap) close the open window, so the next opening uses them. Floating is applied
 * to the open window at once.
 */
#include "windows/gpersoneditwindow.h"

#include "platform/busystate.h"
#include "platform/dosservices.h"
#include "platform/gui/iwindowplacement.h"
#include "windows/editsettings.h"
#include "windows/frameplacement.h"
#include "windows/gpersoneditor.h"


// The open person edit window, or null when there is none; the static option setters reach the
// window through it.
GPersonEditWindow* personEditWindow = nullptr;

namespace {

constexpr unsigned long titleText = 2002;
constexpr unsigned long clientId = 1;

} // namespace

GPersonEditWindow::GPersonEditWindow(QWidget* mainWindow, GMankind& database)
    : GSideWindow(frameId, titleText, QStringLiteral("persons"), mainWindow, editSettings.floating != 0)
{
    setFont(IFont(QStringLiteral("Helv"), 8).qFont());
    personEditWindow = this;

    GPersonEditor::Options options;
    options.relativeNames = editSettings.relativePaths != 0;
    options.memoWordWrap = editSettings.memoWordWrap != 0;
    options.autoFocus = editSettings.autoFocus != 0;
    options.font = IFont(QString::fromStdString(editSettings.font.name), editSettings.font.pointSize);
    options.userListWidths = editSettings.userListWidths;
    options.eventListWidths = editSettings.eventListWidths;
    // The window is both the editor's parent and the owner of its role dialogs.
    client = new GPersonEditor(clientId, this, this, database, options);
    setCentralWidget(client);

    if (isProgramBusy())
        setBusy();                       // opened while a job runs: locked like the other windows
    showPlaced(editSettings.rectangle, 0);
    client->focusShownPage();   // the notebook itself would give the keyboard to its tabs
}

GPersonEditWindow::~GPersonEditWindow()
{
    if (personEditWindow == this)
        personEditWindow = nullptr;
}

// Centres a frame of the editor's minimum size, the size at which page 1 shows every control, on
// the main window's rectangle.
IRectangle GPersonEditWindow::defaultPlacement() const
{
    const QSize size = client->minimumEditorSize();
    return FramePlacement::centredOn(FramePlacement::mainWindowRectangle(mainWindow()),
                                     ISize{size.width(), size.height()});
}

void GPersonEditWindow::setBusy()
{
    // While this is set, queryClose refuses, so a job never loses the window it has locked.
    locked = true;
    client->disable();
}

void GPersonEditWindow::clearBusy()
{
    client->enable();
    locked = false;
}

bool GPersonEditWindow::queryClose()
{
    if (locked) {
        DosBeep(200, 200);
        return false;
    }
    // Runs on the GUI thread, so the editor commits its pending edits before the close goes on.
    client->commitEdits();
    return true;
}

void GPersonEditWindow::closing()
{
    // Column widths the user dragged are there again when the window is opened next.
    editSettings.userListWidths = client->userListWidths();
    editSettings.eventListWidths = client->eventListWidths();
    // The window is deleted later, maybe after the database at the end of the program: the editor
    // leaves the database now.
    client->detachFromDatabase();
    // From here on, closeOpenWindow and setFloating no longer reach this window, even before it is
    // deleted.
    personEditWindow = nullptr;
}

void GPersonEditWindow::rememberGeometry()
{
    editSettings.rectangle = IWindowPlacement::frameRectangle(this);   // the normal placement
    // Saved as a name and point size, which the constructor reads back into the editor's options.
    editSettings.font = {client->textFont().name().toStdString(), client->textFont().pointSize()};
    editSettings.userListWidths = client->userListWidths();
    editSettings.eventListWidths = client->eventListWidths();
}

void GPersonEditWindow::refresh()
{
    // Repaints every child widget of the window.
    const auto widgets = findChildren<QWidget*>();
    for (QWidget* widget : widgets)
        widget->update();
}

// ---- options ------------------------------------------------------------------------------------

void GPersonEditWindow::closeOpenWindow()
{
    if (personEditWindow)
        personEditWindow->close();       // a locked window refuses, with the beep
}

void GPersonEditWindow::setFloating(bool floating)
{
    editSettings.floating = floating ? 1 : 0;
    if (personEditWindow)
        personEditWindow->applyFloating(floating);
}

bool GPersonEditWindow::isFloating()
{
    return editSettings.floating != 0;
}

void GPersonEditWindow::setRelativePaths(bool relative)
{
    editSettings.relativePaths = relative ? 1 : 0;
    // The editor reads this only when it is built, so the open window is closed to take it up on
    // the next opening.
    closeOpenWindow();
}

bool GPersonEditWindow::relativePaths()
{
    return editSettings.relativePaths != 0;
}

void GPersonEditWindow::setAutoFocus(bool focus)
{
    editSettings.autoFocus = focus ? 1 : 0;
    closeOpenWindow();
}

bool GPersonEditWindow::autoFocus()
{
    return editSettings.autoFocus != 0;
}

void GPersonEditWindow::setMemoWordWrap(bool wrap)
{
    editSettings.memoWordWrap = wrap ? 1 : 0;
    closeOpenWindow();
}

bool GPersonEditWindow::memoWordWrap()
{
    return editSettings.memoWordWrap != 0;
}
