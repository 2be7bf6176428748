#pragma once

#include <functional>

class QObject;

// Runs work on the GUI thread and waits for it; on the GUI thread itself it runs at once. The GUI
// thread must never wait for the calling thread meanwhile.
void runOnGuiThread(const std::function<void()>& work);

// Queues work for the GUI thread (also from the GUI thread itself, where it runs later, from the
// event loop). Dropped when `context` is destroyed first.
void postToGuiThread(QObject* context, std::function<void()> work);

bool isGuiThread();
