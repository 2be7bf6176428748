#include "windows/gsearchwindow.h"

#include "platform/gui/helprequests.h"
#include "platform/gui/ifont.h"
#include "platform/gui/igbitmap.h"
#include "platform/gui/iwindowid.h"
#include "platform/gui/screenplacement.h"
#include "windows/escapecloses.h"
#include "windows/frameplacement.h"
#include "windows/gsearchcanvas.h"
#include "windows/toolwindowsettings.h"

#include <QIcon>
#include <QVBoxLayout>

GSearchWindow* searchWindow = nullptr;

namespace {

constexpr unsigned long frameIcon = 3002;

} // namespace

GSearchWindow::GSearchWindow(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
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

    adjustSize();
    const ISize size{width(), height()};
    const IPoint corner = searchWindowSettings.rectangle.bottomLeft();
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
