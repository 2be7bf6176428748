/*
 * Goes through the application's top-level widgets and asks each visible or minimised
 * ISaveApplicationHandler to record its state.
 */
#include "platform/gui/isaveapplicationhandler.h"

#include <QApplication>
#include <QWidget>

void saveApplicationState()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* handler = dynamic_cast<ISaveApplicationHandler*>(window))
            if (window->isVisible() || window->isMinimized())    // a closed window keeps what it had
                handler->saveApplication();
}
