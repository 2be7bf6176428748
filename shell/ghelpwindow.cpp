#include "shell/ghelpwindow.h"

#include "platform/dosservices.h"
#include "platform/iexception.h"

#include <QFile>

std::filesystem::path GHelpWindow::libraryPath()
{
    return programFolder() / "ORVAN.HLP";
}

GHelpWindow::GHelpWindow(const QString& title, QWidget* owner) : QTextBrowser(owner)
{
    setWindowFlag(Qt::Window);
    setWindowTitle(title);
    setOpenLinks(true);
    setOpenExternalLinks(false);
    QFile library(QString::fromStdString(libraryPath().string()));
    if (!library.open(QIODevice::ReadOnly))
        throw ISystemError("help library " + libraryPath().string() + ": " + library.errorString().toStdString());
    setHtml(QString::fromUtf8(library.readAll()));
    resize(640, 480);
}

void GHelpWindow::showContents()
{
    scrollToAnchor(QString());
    show();
    raise();
    activateWindow();
}
