#include "windows/gsearchwindow.h"

#include "platform/gui/helprequests.h"
#include "platform/gui/ifont.h"
#include "platform/gui/igbitmap.h"
#include "platform/gui/iwindowid.h"
#include "platform/gui/ownedwindow.h"
#include "platform/gui/iwindowplacement.h"
#include "platform/gui/screenplacement.h"
#include "windows/escapecloses.h"
#include "windows/frameplacement.h"
#include "windows/gsearchcanvas.h"
#include "windows/toolwindowsettings.h"

#include <QCoreApplication>
#include <QIcon>
#include <QVBoxLayout>

GSearchWindow* searchWindow = nullptr;

namespace {

constexpr unsigned long frameIcon = 3002;

} // namespace

GSearchWindow::GSearchWindow(QWidget* mainWindow)
    : QWidget(mainWindow, OwnedWindow::attachedFlags(mainWindow, OwnedWindow::AttachedKind::toolWindow,
                                                 Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                     Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint))
{
    OwnedWindow::attach(this, false);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowId(this, frameId);
    setWindowTitle(QStringLiteral("Search"));
    setWindowIcon(QIcon(IGBitmap(frameIcon).pixmap()));
    searchWindow = this;

    const FramePlacement::FontSetting& font = searchWindowSettings.font;
    setFont(IFont(QString::fromStdString(font.name), font.pointSize).qFont());
    client = new GSearchCanvas(1, this, this);
    client->setFont(IFont(QStringLiteral("Helv"), 8).qFont());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(client);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    closeOnEscape(*this);
    HelpRequests::associate(this, QStringLiteral("search"));

    // Work this window's layout out now (its parts polished with their fonts and style), so that the
    // window is placed at the size it shows with instead of changing size after it is shown, which
    // would keep its top edge and move the corner it is stored by.
    ensurePolished();
    // Innermost first, since each canvas that lays itself out asks its parent to do so.
    const QList<QWidget*> parts = findChildren<QWidget*>();
    for (auto part = parts.rbegin(); part != parts.rend(); ++part)
        QCoreApplication::sendPostedEvents(*part, QEvent::LayoutRequest);
    layout->activate();
    const ISize size = IWindowPlacement::frameSizeAround(this, this->size());
    const IPoint corner = searchWindowSettings.rectangle.bottomLeft();
    IWindowPlacement::keepBottomEdge(this);
    const IRectangle centred = FramePlacement::centredOn(FramePlacement::mainWindowRectangle(mainWindow), size);
    ScreenPlacement::place(this, corner == IPoint{0, 0} ? IRectangle() : IRectangle(corner, size), centred, mainWindow);
    show();
    raise();
    activateWindow();
}

GSearchWindow::~GSearchWindow()
{
    searchWindow = nullptr;
}

void GSearchWindow::rememberGeometry()
{
    rememberPlacement(*this, searchWindowSettings);
}

void openSearchWindow(QWidget* mainWindow)
{
    if (searchWindow) {
        searchWindow->raise();
        searchWindow->activateWindow();
        return;
    }
    new GSearchWindow(mainWindow);        // deletes itself when closed
}
