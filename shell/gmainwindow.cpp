/*
 * The main frame: a tool bar of bitmap buttons, a zoom slider and a status panel over the tree
 * view, plus a menu bar and accelerators, with each command id turned into an action through
 * decodeCommand. It answers the calls that the jobs and person commands make back on it (busy
 * state, status, title, posted commands and close). Jobs may make those calls from other threads,
 * so onGuiThread moves the work to the GUI thread. Entering the busy state disables listed menus,
 * buttons, the slider and open tool windows; leaving it runs the task deferred meanwhile, such as
 * a close refused while busy. The window registers itself in the global mainWindow pointer and
 * hands hooks to the database, busy handlers and help requests; the destructor clears them before
 * deleting the tree view.
 */
#include "shell/gmainwindow.h"

#include "controls/gbartextpanel.h"
#include "controls/gbuttonbar.h"
#include "controls/gtoolbutton.h"
#include "database/gmankind.h"
#include "platform/busystate.h"
#include "platform/currentfilename.h"
#include "platform/gui/helprequests.h"
#include "platform/gui/iaccelerator.h"
#include "platform/gui/icommandevent.h"
#include "platform/gui/ifont.h"
#include "platform/gui/igbitmap.h"
#include "platform/gui/imenubar.h"
#include "platform/gui/imenuitems.h"
#include "platform/gui/literaltext.h"
#include "platform/gui/iwindowplacement.h"
#include "platform/gui/resourcetext.h"
#include "platform/gui/screenplacement.h"
#include "platform/iexception.h"
#include "platform/iresourcelibrary.h"
#include "platform/threadhandover.h"
#include "scripting/engine/gscriptmanager.h"
#include "shell/commanddecoder.h"
#include "shell/commandids.h"
#include "shell/ggenerationdialog.h"
#include "shell/ghelpwindow.h"
#include "shell/gmessenger.h"
#include "shell/gpersonmenu.h"
#include "shell/mainsettings.h"
#include "shell/startupmarks.h"
#include "shell/statustext.h"
#include "shell/zoomticks.h"
#include "tree/gmantree.h"
#include "tree/gprinter.h"
#include "tree/gprintjob.h"

#include <QApplication>
#include <QFontDatabase>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QProxyStyle>
#include <QSlider>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

// Free functions such as the flat tool buttons hook reach the frame through this. The constructor
// sets it, and the destructor clears it only while it still points at that window.
GMainWindow* mainWindow = nullptr;

namespace {

constexpr unsigned long frameIcon = 3002;
constexpr unsigned long buttonBarId = 1;
constexpr unsigned long sliderId = 113;
constexpr unsigned long statusId = 114;
constexpr int smallestStatusPoints = 8;

// The tool bar from left to right: button, bitmap, down bitmap (0: a push button), group start.
struct ButtonEntry {
    unsigned long id;
    unsigned long bitmap;
    unsigned long downBitmap;
    bool groupStart;
};
constexpr ButtonEntry leftButtons[] = {
    {104, 3006, 0, false}, {105, 3007, 0, false}, {106, 3008, 0, false},
    {107, 3009, 0, false}, {108, 3010, 0, false}, {109, 3011, 3012, true},
};
constexpr ButtonEntry rightButtons[] = {{110, 3017, 0, false}, {111, 3018, 0, false}, {112, 3015, 3016, false}};
// The bar-position toggle is added last, after the status panel, and is shown down while the bar
// sits below the tree.
constexpr ButtonEntry barPositionButton{115, 3013, 3014, true};

// The buttons and drop-down menus the busy state disables.
constexpr unsigned long busyButtons[] = {104, 105, 106, 107, 109, 110, 111, 112};
constexpr unsigned long busyMenus[] = {command::fileMenu, command::viewMenu, command::settingsMenu,
                                       command::scriptsMenu};

// Maps 0 to 15 onto '0' to '9' and 'A' to 'F'; for example, 11 gives 'A' + 1, which is 'B'.
char hexDigit(int value)
{
    return char(value < 10 ? '0' + value : 'A' + value - 10);
}

// The shell extensions' hooks may be empty, and calling an empty std::function throws
// std::bad_function_call, so optional hooks are called through this check.
void callIf(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

// The hints of the tool bar: shown after the pointer rests 1000 ms, gone 500 ms after it leaves.
class HintDelays : public QProxyStyle {
public:
    // Every hint other than the two tool tip delays comes from the base style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return 1000;
        if (hint == SH_ToolTip_FallAsleepDelay)
            return 500;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A status line text as a title: without its blanks, and beginning with a capital.
std::string titleFrom(std::string text)
{
    // trimmed() drops blanks at both ends, so "  ancestors " becomes "Ancestors". An empty or
    // all-blank text stays empty, and its first character is never touched.
    QString title = QString::fromStdString(text).trimmed();
    if (!title.isEmpty())
        title[0] = title[0].toUpper();
    return title.toStdString();
}

bool isOpen(const GToolWindowHooks& hooks)
{
    // A window without an isOpen hook counts as closed.
    return hooks.isOpen && hooks.isOpen();
}

// The status line at 8 points, in a narrow face where one is installed (so that its counts fit
// beside the tool buttons), else in the desktop's face.
QFont statusFont()
{
    const QString narrow = QStringLiteral("Liberation Sans Narrow");
    QFont font = QFontDatabase::hasFamily(narrow) ? QFont(narrow) : QApplication::font();
    font.setPointSize(smallestStatusPoints);
    return font;
}

} // namespace

// The steps run in order: tool bar, client and tree, menus, title, busy hooks, help, placement,
// showing, and then the tool windows.
GMainWindow::GMainWindow(GMankind& database)
    : database(database), jobs(database, *this), personCommands(database, *this)
{
    setObjectName(QStringLiteral("mainWindow"));
    buildToolBar();
    auto* client = new QWidget(this);
    clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    treeView = new GManTree(client, database);
    clientLayout->addWidget(treeView);
    treeView->setFocus();   // the frame's keyboard goes to its client, the tree
    menuBar = new IMenuBar(command::menuBar, this);
    setMenuBar(menuBar);
    new IAccelerator(command::acceleratorTable, this);

    writeStartupMark("2.1 ");
    // The icon is set only when its bitmap resource exists, so a missing one leaves the default
    // icon rather than failing.
    if (IGBitmap::exists(frameIcon))
        setWindowIcon(QIcon(IGBitmap(frameIcon).pixmap()));
    // An empty current file name leaves the title without its second part.
    showFileNameInTitle(getCurrentFileName());

    // The global pointer is set before the hooks below need it. The deferred task is emptied and
    // the window starts out not busy.
    mainWindow = this;
    jobs.setTask("");
    busy = 0;

    writeStartupMark("2.2 ");
    setCentralWidget(client);
    // The bar was built as a child of the frame. placeToolBar moves it into the client's layout
    // only when it is to be seen; when the settings hide it, it stays hidden outside the layout.
    if (toolBarVisible) {
        placeToolBar();
        writeStartupMark("2.2.1");
        bar->layoutChildren();
        writeStartupMark("2.2.2");
    } else {
        bar->hide();
    }

    // Submenus are enabled and checked each time one is about to show, so they reflect the tree
    // and tool windows at that moment.
    onSubmenuAboutToShow(menuBar, this, [this](unsigned long id, QMenu* menu) { prepareSubmenu(id, menu); });
    // The slider drives the zoom. refreshStatus blocks this signal while it only shows the zoom.
    connect(slider, &QSlider::valueChanged, this, &GMainWindow::zoomSliderChanged);
    treeView->setMenuPreparers([this](QMenu& menu) { fillPersonMenu(menu); },
                               [this](QMenu& menu) { fillViewMenu(menu); });
    // The lambda captures nothing and reaches the frame through the global pointer; a nonzero flat
    // value takes the frame off every registered button.
    setFlatToolButtonsHook([](int flat) {
        if (mainWindow)
            for (const auto& [id, button] : mainWindow->buttons)
                button->setFramed(!flat);
    });
    // The third handler lets other code ask whether a job is running.
    setBusyStateHandlers([this] { setBusy(); }, [this] { clearBusy(); }, [this] { return busy != 0; });
    // The renumbering goes ahead only on a yes; the subject of the question is not used.
    database.setRenumberQuestion([this](GMankind::RenumberSubject) {
        return askQuestion(this, loadText(2498), false) == GMessenger::Answer::yes;
    });

    // As an observer, the frame is told when the root person changes, and rootPersonChanged then
    // refreshes the status line.
    database.addObserver(this);
    writeStartupMark("2.3 ");
    refreshStatus();
    addHelpLibrary();

    writeStartupMark("2.4 ");
    // The frame is placed before it is shown, so it first appears at its saved position.
    placeFrame();

    writeStartupMark("2.5 ");
    // Shown before the windows it owns: the window manager keeps an owned window in front of its
    // owner only when it knows the owner as it maps the owned window.
    if (mainWindowMaximized)
        showMaximized();
    else
        show();
    reopenWindows();

    writeStartupMark("2.6 ");
    activateWindow();
    writeStartupMark("2.7 ");
}

GMainWindow::~GMainWindow()
{
    // Clears the global hooks first, so nothing calls into a window that is being destroyed.
    setFlatToolButtonsHook(nullptr);
    setBusyStateHandlers({}, {}, {});
    // The help handler was installed only after the help window was built.
    if (help)
        HelpRequests::setHandler({});
    database.setRenumberQuestion({});
    database.removeObserver(this);
    delete treeView;  // leaves the database before the window's other parts go
    // Leaves the pointer alone when another frame has taken it over.
    if (mainWindow == this)
        mainWindow = nullptr;
}

// --- Construction --------------------------------------------------------------------------------

void GMainWindow::buildToolBar()
{
    bar = new GButtonBar(buttonBarId, this);
    // A button is framed unless flat buttons are set, becomes a toggle when it has a down bitmap,
    // takes its tool tip from the text with its own id, and is registered by id so that commands
    // and the busy state can find it.
    const auto makeButton = [this](const ButtonEntry& entry) {
        auto* button = new GToolButton(entry.id, bar, this, !flatToolButtons);
        button->setBitmap(entry.bitmap);
        if (entry.downBitmap) {
            button->setToggle(true);
            button->setDownBitmap(entry.downBitmap);
        }
        GButtonBar::setGroupStart(button, entry.groupStart);
        button->setToolTip(text(entry.id));
        buttons[entry.id] = button;
        return button;
    };
    for (const ButtonEntry& entry : leftButtons)
        bar->addWindow(makeButton(entry), true);
    buttons[command::search]->disable();
    // The settings button works only when the options window extension gives an open hook.
    if (!canRun(command::settingsButton))
        buttons[command::settingsButton]->disable();

    slider = new QSlider(Qt::Horizontal, bar);
    slider->setObjectName(QStringLiteral("zoomSlider"));
    // One tick per zoom step; the page step of 1 makes the page keys move one tick as well.
    slider->setRange(0, zoomTickCount - 1);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    slider->setMinimumSize(64, 20);
    slider->setToolTip(text(sliderId));
    bar->addWindow(slider, true);

    for (const ButtonEntry& entry : rightButtons)
        bar->addWindow(makeButton(entry), true);

    status = new GBarTextPanel(statusId, bar);
    status->setObjectName(QStringLiteral("statusField"));
    status->setFont(statusFont());
    // Its counts take two lines where one is too short: so the whole text shows in a window of the
    // first start's 640 pixels. Its minimum width is that of 60 characters of the small face the
    // status line had on the old desktop, so that the window can be made narrower; the text is then
    // cut, and its tool tip shows all of it.
    status->setMaximumLines(2);
    status->setMinimumSize(60 * IFont(QStringLiteral("System VIO"), 3).averageCharWidth() + 6,
                           status->minimumSizeHint().height());
    status->setForegroundColor(QColor(0, 0, 0));
    status->setHint(text(statusId));
    bar->addWindow(status, true);

    GToolButton* position = makeButton(barPositionButton);
    // The pressed state means the bar is at the bottom, which matches how the toolBarPosition
    // command reads it.
    if (!toolBarOnTop)
        position->setDown(true);
    bar->addWindow(position);
    bar->setStretchIndex(11);
    // setStyle does not take ownership, so the bar parents the one shared style and deletes it
    // with itself. Only the bar's direct children get the delays.
    auto* hints = new HintDelays;
    hints->setParent(bar);
    for (QWidget* child : bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setStyle(hints);
}

void GMainWindow::placeToolBar()
{
    // Removing the bar first stops a second insert from adding it twice.
    clientLayout->removeWidget(bar);
    // The bar starts as a child of the frame and moves into the client widget that holds the
    // layout.
    bar->setParent(centralWidget());
    // Index 0 puts the bar above the tree; count() puts it after the tree.
    clientLayout->insertWidget(toolBarOnTop ? 0 : clientLayout->count(), bar);
    bar->show();
}

void GMainWindow::addHelpLibrary()
{
    try {
        help = new GHelpWindow(text(programTitleText), this);
        HelpRequests::setHandler([this](const QString& section) { help->showSection(section); });
    } catch (const IException&) {
        // The busy state around the message box disables the menus, buttons and tool windows while
        // the box is up. clearBusy re-enables only the listed menus, and the help menu is not
        // among them, so it stays disabled.
        helpAvailable = false;
        setBusy();
        showMessage(this, GMessenger::Severity::information, loadText(2380));
        menuBar->disableItem(command::helpMenu);
        clearBusy();
    }
}

void GMainWindow::placeFrame()
{
    const int top = IWindowPlacement::desktopHeight();
    // Alongside the saved rectangle goes one from (0, top − 400) to (640, top); with a desktop
    // 1080 pixels high that is (0, 680) to (640, 1080).
    ScreenPlacement::place(this, mainWindowRect, IRectangle(0, top - 400, 640, top), nullptr);
}

void GMainWindow::reopenWindows()
{
    GShellExtensions& windows = shellExtensions();
    // closeEvent records which windows were open at the last close. A window reopens only when it
    // was open then and its extension gives an open hook.
    if (reopenEditWindow && windows.personEditWindow.open)
        windows.personEditWindow.open(this);
    if (personListWasOpen && windows.personListWindow.open)
        windows.personListWindow.open(this);
    if (eventWindowWasOpen && windows.eventWindow.open)
        windows.eventWindow.open(this);
}

GToolButton* GMainWindow::toolButton(unsigned long id) const
{
    // Uses find rather than operator[], so an unknown id gives null and adds no entry.
    const auto found = buttons.find(id);
    return found == buttons.end() ? nullptr : found->second;
}

// --- Status, busy state, title -------------------------------------------------------------------

void GMainWindow::onGuiThread(std::function<void()> work)
{
    // Jobs call in from their own threads. Work from another thread is queued on this window and
    // runs later from its event loop, in the order it was posted.
    if (QThread::currentThread() == thread())
        work();
    else
        QMetaObject::invokeMethod(this, handedOver(std::move(work)), Qt::QueuedConnection);
}

void GMainWindow::refreshStatus()
{
    onGuiThread([this] {
        StatusCounts counts;
        counts.persons = database.personCount();
        counts.families = database.familyCount();
        // The tree's generation values are numbered: 0 and 1 are the ancestor and descendant
        // limits, 3 and 4 the generations the layout found, and 2 the siblings switch.
        counts.ancestorLimit = GManTree::getGenerationLimit(0);
        counts.ancestorGenerations = GManTree::getGenerationLimit(3);
        counts.descendantLimit = GManTree::getGenerationLimit(1);
        counts.descendantGenerations = GManTree::getGenerationLimit(4);
        status->setText(QString::fromStdString(statusText(counts)));
        // The orientation button is down while the tree is horizontal.
        buttons[command::orientationButton]->setDown(!GManTree::isVertical());
        buttons[command::siblingsButton]->setDown(std::int16_t(GManTree::getGenerationLimit(2)) != 0);
        const QSignalBlocker quiet(slider);  // showing the zoom must not set it
        slider->setValue(tickForZoom(treeView->getZoom()));
    });
}

void GMainWindow::setBusy()
{
    onGuiThread([this] {
        // exchange makes a second setBusy return at once. So setBusy, setBusy, clearBusy leaves
        // the program not busy: there is no nesting count.
        if (busy.exchange(1))
            return;
        GShellExtensions& windows = shellExtensions();
        // Only the tool windows that are open are told to enter the busy state.
        for (GToolWindowHooks* hooks : {&windows.personEditWindow, &windows.personListWindow, &windows.eventWindow,
                                        &windows.optionsWindow})
            if (isOpen(*hooks))
                callIf(hooks->setBusy);
        treeView->setBusy();
        for (unsigned long id : busyMenus)
            menuBar->disableItem(id);
        for (unsigned long id : busyButtons)
            buttons[id]->disable();
        slider->setEnabled(false);
    });
}

void GMainWindow::clearBusy()
{
    onGuiThread([this] {
        // A clearBusy while not busy does nothing and, above all, does not run the deferred task.
        if (!busy.exchange(0))
            return;
        GShellExtensions& windows = shellExtensions();
        for (GToolWindowHooks* hooks : {&windows.personEditWindow, &windows.personListWindow, &windows.eventWindow,
                                        &windows.optionsWindow})
            if (isOpen(*hooks))
                callIf(hooks->clearBusy);
        treeView->clearBusy();
        for (unsigned long id : busyMenus)
            menuBar->enableItem(id);
        // A button whose extension is missing stays disabled after the busy state ends.
        for (unsigned long id : busyButtons)
            if (canRun(id))
                buttons[id]->enable();
        slider->setEnabled(true);
        // Whatever waited for this busy state to end (a close, a command after a save) runs now,
        // or is dropped when nothing waits: it must never fire after some later, unrelated job.
        jobs.runDeferredTask();
    });
}

void GMainWindow::showFileNameInTitle(const std::string& name)
{
    const QString title = text(2000);
    setWindowTitle(name.empty() ? title : title + QStringLiteral(" - ") + literalWindowTitle(QString::fromStdString(name)));
}

void GMainWindow::rootPersonChanged(GPerson*, GPerson*)
{
    refreshStatus();
}

void GMainWindow::showStatus(const std::string& text)
{
    onGuiThread([this, shown = QString::fromStdString(text)] { status->setText(shown); });
}

void GMainWindow::postCommand(unsigned long id)
{
    ::postCommand(this, id);
}

void GMainWindow::postClose()
{
    // Queued, so the close runs after the current command returns, and it passes through
    // closeEvent like any other close.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// --- Closing -------------------------------------------------------------------------------------

void GMainWindow::closeEvent(QCloseEvent* event)
{
    // A close while busy becomes the deferred task and is refused for now; clearBusy replays it
    // when the job ends.
    if (busy) {
        jobs.setTask(deferred::close);
        event->ignore();
        return;
    }
    // The close is refused when the user cancels, or when a save has started that will run the
    // close once it ends.
    if (!jobs.askToSaveFirst(deferred::close)) {
        event->ignore();
        return;
    }
    GShellExtensions& windows = shellExtensions();
    // These are read before the windows are closed below, because once closed they would all read
    // as not open.
    reopenEditWindow = isOpen(windows.personEditWindow);
    personListWasOpen = isOpen(windows.personListWindow);
    eventWindowWasOpen = isOpen(windows.eventWindow);
    saveApplicationState();
    for (GToolWindowHooks* hooks : {&windows.personEditWindow, &windows.personListWindow, &windows.eventWindow,
                                    &windows.optionsWindow})
        if (isOpen(*hooks))
            callIf(hooks->close);
    if (help)
        help->close();
    event->accept();
    // The signal is sent only after the close has been accepted.
    emit frameClosed();
}

void GMainWindow::saveApplication()
{
    // The rectangle is taken only from a normal frame, so minimizing or maximizing keeps the last
    // normal size; the maximized flag is stored apart from it.
    if (!isMinimized() && !isMaximized())
        mainWindowRect = IWindowPlacement::frameRectangle(this);
    mainWindowMaximized = isMaximized() ? 1 : 0;
}

// --- Commands ------------------------------------------------------------------------------------

bool GMainWindow::command(const ICommandEvent& event)
{
    return handleCommand(event.commandId());
}

bool GMainWindow::handleCommand(unsigned long id)
{
    // Help contents is handled before decoding, so it works even while busy.
    if (id == helpContentsCommand) {
        showHelp();
        return true;
    }
    const DecodedCommand decoded = decodeCommand(id);
    if (decoded.action == CommandAction::notHandled)
        return false;
    if (busy && isRefusedWhileBusy(decoded.action))
        return true;  // a key of a disabled menu, or a command that arrived while a job runs
    GShellExtensions& windows = shellExtensions();
    switch (decoded.action) {
    case CommandAction::notHandled:
        return false;
    case CommandAction::open:
        if (jobs.askToSaveFirst(deferred::open))
            jobs.openFile("");
        break;
    case CommandAction::save:
        // Save uses the current file name; Save As passes an empty one.
        jobs.saveFile(getCurrentFileName());
        break;
    case CommandAction::saveAs:
        jobs.saveFile("");
        break;
    case CommandAction::print:
        print();
        break;
    case CommandAction::newFile:
        if (jobs.askToSaveFirst(deferred::newFile))
            jobs.newFile();
        break;
    case CommandAction::exit:
        // Goes through closeEvent, which checks for a running job and for unsaved changes.
        close();
        break;
    case CommandAction::openDropped:
        if (jobs.askToSaveFirst(deferred::openDropped))
            jobs.openFile(treeView->getDroppedFileName());
        break;
    case CommandAction::openCurrent:
        jobs.openFile(getCurrentFileName());
        break;
    case CommandAction::settings:
        openSettings(decoded.index);
        break;
    case CommandAction::search:
        if (windows.openSearchWindow)
            windows.openSearchWindow(this);
        break;
    case CommandAction::orientationFromButton:
        // The toggle has already changed when this runs: a pressed button means horizontal (0), a
        // released one vertical (1).
        GManTree::setVertical(buttons[command::orientationButton]->isDown() ? 0 : 1);
        break;
    case CommandAction::horizontal:
        buttons[command::orientationButton]->setDown(true);
        GManTree::setVertical(0);
        break;
    case CommandAction::vertical:
        buttons[command::orientationButton]->setDown(false);
        GManTree::setVertical(1);
        break;
    case CommandAction::ancestorLimit:
        limitGenerations(true);
        break;
    case CommandAction::descendantLimit:
        limitGenerations(false);
        break;
    case CommandAction::siblings:
        // The siblings value flips between 0 and 1, and the status line and button follow at once.
        GManTree::setGenerationLimit(2, std::int16_t(GManTree::getGenerationLimit(2)) == 0 ? 1 : 0);
        refreshStatus();
        break;
    case CommandAction::toolBarPosition:
        // A pressed position button means the bottom (0), as the button was set up in
        // buildToolBar.
        toolBarOnTop = buttons[command::toolBarPosition]->isDown() ? 0 : 1;
        if (toolBarVisible)
            placeToolBar();
        break;
    case CommandAction::toolBarVisible:
        // When the bar is hidden, it also leaves the layout so the tree takes the whole client
        // area.
        toolBarVisible = toolBarVisible ? 0 : 1;
        if (toolBarVisible) {
            placeToolBar();
        } else {
            clientLayout->removeWidget(bar);
            bar->hide();
        }
        break;
    case CommandAction::zoomIn:
        // The step is clamped, so zooming in on the last tick (or out on tick 0) leaves the slider
        // where it is.
        moveZoomArm(std::min(slider->value() + 1, zoomTickCount - 1));
        break;
    case CommandAction::zoomOut:
        moveZoomArm(std::max(slider->value() - 1, 0));
        break;
    case CommandAction::personList:
        toggleWindow(windows.personListWindow);
        break;
    case CommandAction::eventWindow:
        toggleWindow(windows.eventWindow);
        break;
    case CommandAction::personEditWindow:
        toggleWindow(windows.personEditWindow);
        break;
    case CommandAction::reapplyOrientation:
        // Sets the current orientation again.
        GManTree::setVertical(GManTree::isVertical());
        break;
    case CommandAction::makeRoot:
        database.makeCurrentRoot();
        break;
    case CommandAction::addParents:
        personCommands.addParents();
        break;
    case CommandAction::addNewPartner:
        personCommands.addPartner(false);
        break;
    case CommandAction::addRememberedPartner:
        personCommands.addPartner(true);
        break;
    case CommandAction::remember:
        database.rememberCurrent();
        break;
    case CommandAction::cutFromParents:
        personCommands.cutFromParents();
        break;
    case CommandAction::deletePerson:
        personCommands.deleteCurrentPerson();
        break;
    case CommandAction::addNewChild:
        personCommands.addNewChild(decoded.index);
        break;
    case CommandAction::addRememberedChild:
        personCommands.addRememberedChild(decoded.index);
        break;
    case CommandAction::removePartnership:
        personCommands.removePartnership(decoded.index);
        break;
    case CommandAction::removeChildren:
        personCommands.removeChildren(decoded.index);
        break;
    case CommandAction::runScriptDialog:
        runScript(0);
        break;
    case CommandAction::runScript:
        runScript(decoded.index);
        break;
    }
    // Every decoded command counts as handled, even when its extension hook is missing and nothing
    // happened.
    return true;
}

bool GMainWindow::canRun(unsigned long id) const
{
    const GShellExtensions& windows = shellExtensions();
    switch (id) {
    case command::settingsButton:
        return bool(windows.optionsWindow.open);
    case command::search:
        return bool(windows.openSearchWindow);
    default:
        // A settings page needs both the open hook and turnOptionsPage.
        if (id >= command::firstSettingsPage && id <= command::lastSettingsPage)
            return windows.optionsWindow.open && windows.turnOptionsPage;
        return true;
    }
}

void GMainWindow::toggleWindow(const GToolWindowHooks& hooks)
{
    if (isOpen(hooks))
        callIf(hooks.close);
    else if (hooks.open)
        hooks.open(this);
}

void GMainWindow::openSettings(int page)
{
    GToolWindowHooks& hooks = shellExtensions().optionsWindow;
    // Opens the options window if needed; when it is still not open, because there is no hook or
    // the open failed, nothing more happens.
    if (!isOpen(hooks) && hooks.open)
        hooks.open(this);
    if (!isOpen(hooks))
        return;
    // Page 0 opens the window without turning to a page.
    if (page > 0 && shellExtensions().turnOptionsPage)
        shellExtensions().turnOptionsPage(page);
    callIf(hooks.bringToFront);
}

void GMainWindow::limitGenerations(bool ancestors)
{
    // Ancestors use limit 0 and found generations 3; descendants use 1 and 4.
    const int limitValue = ancestors ? 0 : 1;
    const int generationsValue = ancestors ? 3 : 4;
    // The dialog's maximum is the number of generations the last layout found. The current limit
    // goes in as a signed value, the form the dialog uses where -1 means no limit.
    GGenerationDialog dialog(this, loadText(ancestors ? 2451 : 2452), GManTree::getGenerationLimit(generationsValue),
                             std::int16_t(GManTree::getGenerationLimit(limitValue)),
                             titleFrom(loadText(ancestors ? 2480 : 2482)));
    dialog.setFocus();
    // Only OK (1) stores the choice; the status line is refreshed either way.
    if (dialog.exec() == 1)
        GManTree::setGenerationLimit(limitValue, dialog.result());
    refreshStatus();
}

void GMainWindow::moveZoomArm(int tick)
{
    slider->setValue(tick);  // the slider's change sets the zoom
}

void GMainWindow::zoomSliderChanged(int tick)
{
    // Every slider change, whether by dragging, keys or the zoom commands, sets the tree's zoom.
    treeView->setZoom(zoomForTick(tick));
}

void GMainWindow::showHelp()
{
    // Without a help library, help does nothing.
    if (help)
        help->showContents();
}

// --- Menus ---------------------------------------------------------------------------------------

void GMainWindow::prepareSubmenu(unsigned long id, QMenu* menu)
{
    switch (id) {
    case command::fileMenu:
        // Print is enabled only with a printer that has a queue; the toolbar button and key stay
        // on and explain instead.
        enableMenuItem(menu, command::print, printer && printer->getQueueCount() > 0);
        enableMenuItem(menu, command::fileMenuUnused, false);
        break;
    case command::viewMenu:
        fillViewMenu(*menu);
        break;
    case command::settingsMenu:
        for (unsigned long id = command::firstSettingsPage; id <= command::lastSettingsPage; ++id)
            enableMenuItem(menu, id, canRun(id));
        enableMenuItem(menu, command::settingsButton, canRun(command::settingsButton));
        enableMenuItem(menu, command::search, canRun(command::search));
        break;
    case command::scriptsMenu:
        fillScriptsMenu(menu);
        break;
    default:
        break;
    }
}

void GMainWindow::fillScriptsMenu(QMenu* menu)
{
    // The list is made afresh each time the menu opens.
    for (QAction* action : menu->actions())
        if (command::scriptEntry.contains(menuItemId(action)))
            delete action;
    const GScriptManager* manager = scriptManagerPointer;
    // Lists at most maximumEntries scripts, and none when there is no manager.
    const std::size_t count = manager ? std::min(manager->count(), GScriptManager::maximumEntries) : 0;
    for (std::size_t i = 1; i <= count; ++i) {
        // Entry i gets mnemonic hexDigit(i − 1), so the first is "&0 name" and the eleventh "&A
        // name".
        const QString label = QStringLiteral("&") + QChar(hexDigit(int(i) - 1)) + QStringLiteral(" ")
            + literalText(QString::fromStdString(manager->entry(i, false)));
        appendMenuItem(menu, command::scriptEntry.idFor(int(i)), label, this);
    }
}

void GMainWindow::fillViewMenu(QWidget& menu)
{
    // The View menu and the tree's view context menu share this, so both show the same check
    // marks.
    GShellExtensions& windows = shellExtensions();
    const bool vertical = GManTree::isVertical();
    checkMenuItem(&menu, command::siblings, std::int16_t(GManTree::getGenerationLimit(2)) != 0);
    checkMenuItem(&menu, command::personList, isOpen(windows.personListWindow));
    checkMenuItem(&menu, command::eventWindow, isOpen(windows.eventWindow));
    checkMenuItem(&menu, command::toolBarVisible, toolBarVisible != 0);
    checkMenuItem(&menu, command::horizontal, !vertical);
    checkMenuItem(&menu, command::vertical, vertical);
}

void GMainWindow::fillPersonMenu(QMenu& menu)
{
    ::fillPersonMenu(menu, database, isOpen(shellExtensions().personEditWindow), this);
}

// --- Printing and scripts ------------------------------------------------------------------------

void GMainWindow::print()
{
    if (!printer || printer->getQueueCount() == 0) {
        // The tool button and the key stay on without a queue; they say why nothing prints.
        showMessage(this, GMessenger::Severity::information, loadText(2420));
        return;
    }
    // The busy state is set before the print dialog, so nothing can change the database while the
    // dialog is up.
    setBusy();
    // The dialog measures and the job prints the chart as it is now: the settings window stays
    // open to changes of the tree's look while the job runs.
    auto chart = std::make_shared<const GTreePrintout>(treeView->printout());
    if (!printer || !printer->runPrintDialog(this, chart->chartSize(), getCurrentFileName())) {
        // A cancelled dialog ends the busy state here, since no job will end it.
        clearBusy();
        return;
    }
    jobs.startJob([this, chart] {
        // The job prints the shared, unchanging chart, and its progress reaches the status line
        // through showStatus, which moves to the GUI thread.
        GPrintJob(*printer, chart, [this](const std::string& text) { showStatus(text); }).run();
    });
}

void GMainWindow::runScript(int index)
{
    // The busy state is set before the save question, so a save started from the question keeps
    // it.
    setBusy();
    if (!jobs.askToSaveFirst(deferred::runScript)) {
        if (jobs.task() != deferred::runScript)
            clearBusy();  // cancelled; a save that was started keeps the program busy until it ends
        return;
    }
    const auto& run = shellExtensions().runScript;
    // Without a runScript hook, or when the script does not start, the busy state ends here; once
    // a script starts, it lasts until scriptEnded.
    if (!run || !run(this, index))
        clearBusy();
}

void GMainWindow::scriptEnded()
{
    // Refreshes the counts the script may have changed, then ends the busy state, which also runs
    // any deferred task.
    refreshStatus();
    clearBusy();
}
