/*
 * Loads the HTML help library into a top-level text browser, opens it at the top or at a named
 * anchor and brings it to the front, and closes it on a plain Escape. A library that cannot be
 * opened makes the constructor throw, so no half-built window is left.
 */
#include "shell/ghelpwindow.h"

#include "platform/dosservices.h"
#include "platform/iexception.h"

#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>

std::filesystem::path GHelpWindow::libraryPath()
{
    return programFolder() / "ORVAN.HLP";
}

GHelpWindow::GHelpWindow(const QString& title, QWidget* owner, const std::filesystem::path& libraryFile)
    : QTextBrowser(owner)
{
    // Though the browser has an owner, this flag makes it a window of its own rather than a child
    // drawn inside the owner.
    setWindowFlag(Qt::Window);
    setWindowTitle(title);
    setOpenLinks(true);
    setOpenExternalLinks(false);
    QFile library(QString::fromStdString(libraryFile.string()));
    if (!library.open(QIODevice::ReadOnly))
        throw ISystemError("help library " + libraryFile.string() + ": " + library.errorString().toStdString());
    setHtml(QString::fromUtf8(library.readAll()));
    // The library's own title, so that the help and a main window without a file do not share one
    // name in the task bar.
    if (!documentTitle().isEmpty())
        setWindowTitle(documentTitle());
    resize(640, 480);
}

void GHelpWindow::showContents()
{
    showSection(QString());
}

void GHelpWindow::showSection(const QString& section)
{
    if (section.isEmpty())
        verticalScrollBar()->setValue(0);
    else
        scrollToAnchor(section);
    show();
    raise();
    activateWindow();
}

void GHelpWindow::keyPressEvent(QKeyEvent* event)
{
    // Only Escape without modifiers closes; every other key, and Escape with a modifier, goes to
    // the browser's own handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}
