/*
 * Keeps one section handler in a function-local static and binds F1 in each frame to it through a
 * window-wide shortcut.
 */
#include "platform/gui/helprequests.h"

#include <QShortcut>
#include <QWidget>

namespace HelpRequests {

namespace {

std::function<void(const QString&)>& handler()
{
    static std::function<void(const QString&)> installed;
    return installed;
}

} // namespace

void setHandler(std::function<void(const QString& section)> show)
{
    handler() = std::move(show);
}

void showSection(const QString& section)
{
    // With no handler installed the request does nothing.
    if (handler())
        handler()(section);
}

void associate(QWidget* frame, const QString& section)
{
    // A child of the frame, so it is destroyed with it.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), frame);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, frame, [section] { showSection(section); });
}

} // namespace HelpRequests
