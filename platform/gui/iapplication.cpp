/*
 * Sets up the program's QApplication with the GUI platform hooks, the keyboard's return after
 * dialogs and state saving at session end, and turns an IException that escapes event delivery
 * into one message box and the end of the event loop.
 */
#include "platform/gui/iapplication.h"

#include "platform/dosservices.h"
#include "platform/gui/ifont.h"
#include "platform/gui/isaveapplicationhandler.h"
#include "platform/gui/keyboardafterdialog.h"
#include "platform/iexception.h"
#include "platform/threadhandover.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSessionManager>

#include <clocale>
#include <iostream>

void installGuiPlatform()
{
    // Qt cannot choose the pitch or length of a beep; the desktop's bell stands in for every one.
    setBeepHandler([](unsigned long, unsigned long) {
        if (QCoreApplication* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(application, handedOver([] { QApplication::beep(); }), Qt::QueuedConnection);
    });
    IFont::registerFaceSubstitutes();
    // The C numeric locale keeps the decimal point in formatted and parsed numbers independent of
    // the user's locale.
    std::setlocale(LC_NUMERIC, "C");
}

IApplication::IApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    installGuiPlatform();
    KeyboardAfterDialog::install();
    connect(this, &QGuiApplication::commitDataRequest, this, [](QSessionManager&) { saveApplicationState(); });
}

bool IApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const IException& exception) {
        std::cerr << "orvan: " << exception.what() << '\n';
        // Only the first escaped exception is shown; later ones, for example while the box is
        // open, go to stderr only and count as unhandled.
        if (!escaped) {
            escaped = true;
            showEscapedException(exception);
            quit();
        }
        return false;
    }
}

void IApplication::showEscapedException(const IException& exception)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(),
                    QString::fromStdString(exception.what()));
    box.addButton(tr("Enter"), QMessageBox::AcceptRole);
    box.exec();
}
