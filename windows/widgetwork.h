#pragma once

#include <functional>

class QObject;

// Database notifications arrive on whichever thread changed the database (the GUI thread, a load
// job, a script), but widgets may only be touched on the GUI thread. A view runs its widget work
// through this: at once when the caller is the GUI thread, else queued to it, where it runs after
// what is running now, or never when `view` is destroyed first. Queued work must not rely on record
// pointers it captured: they may be gone by then.
void doWidgetWork(QObject* view, std::function<void()> work);

bool calledOnGuiThread();
