#include "controls/gtabbednotebook.h"

#include "platform/gui/iwindowid.h"

GTabbedNotebook::GTabbedNotebook(unsigned long windowId, QWidget* parent) : QTabWidget(parent)
{
    setWindowId(this, windowId);
    setDocumentMode(false);
    setUsesScrollButtons(true);      // more tabs than width: arrows to reach the rest
}
