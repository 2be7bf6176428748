/*
 * Builds a tab widget whose pages may each carry a sunken status line beneath them. addPage
 * appends to `pages` in the same order as the tabs, so an index from addPage reaches both the page
 * as given and its status label, and the lookups answer null or empty for an index outside that
 * list.
 */
#include "controls/gtabbednotebook.h"

#include "platform/gui/iwindowid.h"

#include <QLabel>
#include <QVBoxLayout>

GTabbedNotebook::GTabbedNotebook(unsigned long windowId, QWidget* parent) : QTabWidget(parent)
{
    setWindowId(this, windowId);
    setDocumentMode(false);
    setUsesScrollButtons(true);      // more tabs than width: arrows to reach the rest
}

int GTabbedNotebook::addPage(QWidget* page, const QString& tabText, const QString& statusText)
{
    // Without a status text the page itself becomes the tab, and its entry keeps a null label.
    if (statusText.isEmpty()) {
        pages.push_back({page, nullptr});
        return addTab(page, tabText);
    }
    auto* frame = new QWidget;
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(page, 1);
    auto* status = new QLabel(statusText, frame);
    status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    status->setContentsMargins(4, 1, 4, 1);
    layout->addWidget(status);
    pages.push_back({page, status});
    return addTab(frame, tabText);
}

QWidget* GTabbedNotebook::page(int index) const
{
    if (index < 0 || index >= int(pages.size()))
        return nullptr;
    return pages[std::size_t(index)].page;
}

QString GTabbedNotebook::statusText(int index) const
{
    const QLabel* status = statusLine(index);
    return status ? status->text() : QString();
}

QLabel* GTabbedNotebook::statusLine(int index) const
{
    if (index < 0 || index >= int(pages.size()))
        return nullptr;
    return pages[std::size_t(index)].status;
}
