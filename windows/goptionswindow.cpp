/*
 * Builds the single settings window around a GOptionsNotebook and passes page turns and the busy
 * state on to it. The global optionsWindow points at the window from the end of its construction
 * until its destructor runs. The font from optionsWindowSettings is set before the notebook is
 * made, so the pages are built and measured in it, and only then is the frame sized and placed.
 * rememberGeometry writes the placement back into those same settings.
 */
#include "windows/goptionswindow.h"

#include "platform/gui/helprequests.h"
#include "platform/gui/ifont.h"
#include "platform/gui/igbitmap.h"
#include "platform/gui/iwindowid.h"
#include "platform/gui/iwindowplacement.h"
#include "platform/gui/ownedwindow.h"
#include "platform/gui/resourcetext.h"
#include "platform/gui/screenplacement.h"
#include "windows/escapecloses.h"
#include "windows/frameplacement.h"
#include "windows/goptionsnotebook.h"
#include "windows/toolwindowsettings.h"

#include <QIcon>
#include <QVBoxLayout>

#include <string>

GOptionsWindow* optionsWindow = nullptr;

namespace {

constexpr unsigned long titleText = 2006;
constexpr unsigned long frameIcon = 3002;

} // namespace

GOptionsWindow::GOptionsWindow(QWidget* mainWindow, GMankind& database)
    : QWidget(mainWindow, OwnedWindow::attachedFlags(mainWindow, OwnedWindow::AttachedKind::toolWindow,
                                                 Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                     Qt::WindowCloseButtonHint))
{
    OwnedWindow::attach(this, false);
    // Closing deletes the window, and the destructor then clears optionsWindow, so the pointer
    // never outlives it. Closing this window never ends the program.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowId(this, frameId);
    setWindowTitle(text(titleText));
    setWindowIcon(QIcon(IGBitmap(frameIcon).pixmap()));
    optionsWindow = this;

    const FramePlacement::FontSetting& font = optionsWindowSettings.font;
    setFont(IFont(QString::fromStdString(font.name), font.pointSize).qFont());
    // The pages are created after setFont, so they inherit the settings font when they are built.
    pages = new GOptionsNotebook(1, this, this, database);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages);
    closeOnEscape(*this);
    HelpRequests::associate(this, QStringLiteral("settings"));

    // The frame is sized around the layout's preferred size, but never below its minimum. For
    // example, a hint of 400×300 with a minimum of 420×280 gives 420×300, and the frame is added
    // around that.
    const ISize size = IWindowPlacement::frameSizeAround(this, sizeHint().expandedTo(minimumSizeHint()));
    // The stored rectangle is passed together with a frame of that size centred on the main
    // window.
    ScreenPlacement::place(this, optionsWindowSettings.rectangle,
                           FramePlacement::centredOn(FramePlacement::mainWindowRectangle(mainWindow), size), mainWindow);
}

GOptionsWindow::~GOptionsWindow()
{
    optionsWindow = nullptr;
}

void GOptionsWindow::turnToPage(std::int16_t n)
{
    // The piece ends with a comma and no line end, so the notebook's own trace of the turn follows
    // on the same line.
    GOptionsNotebook::trace("Turn to " + std::to_string(n) + ",");
    pages->turnToPage(n);
}

void GOptionsWindow::setBusy()
{
    busy = true;
    pages->setBusy();
}

void GOptionsWindow::clearBusy()
{
    busy = false;
    pages->clearBusy();
}

void GOptionsWindow::rememberGeometry()
{
    rememberPlacement(*this, optionsWindowSettings);
}
