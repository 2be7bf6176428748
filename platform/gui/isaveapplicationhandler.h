#pragma once

// Mixed into a top-level window that records its placement (and font, sort key, ...) in its
// settings when the application saves its state: the moment the main window accepts its close
// request, before any window is torn down, or when the desktop session ends.
class ISaveApplicationHandler {
public:
    virtual void saveApplication() = 0;

protected:
    ~ISaveApplicationHandler() = default;
};

// Asks every open top-level window that is an ISaveApplicationHandler to record its state.
// GUI thread only.
void saveApplicationState();
