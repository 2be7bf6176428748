#pragma once

#include <QApplication>

#include <string>

class IException;

// The program's QApplication. On construction it installs the desktop's bell as the beep of
// DosBeep, maps the old font names onto installed faces, keeps numbers in the C locale and gives
// the keyboard back to the window a modal dialog was opened over once the dialog closes. An
// IException that escapes an event handler while the message loop runs is shown in a box with its
// text and one Enter button, and ends the loop, so that start-up goes on with shut-down (the
// settings are still saved). When the desktop session ends, every window saves its state.
//
// Construct it with the program name only: command-line arguments stay the program's own, and Qt
// takes its options from the environment (QT_QPA_PLATFORM, ...).
class IApplication : public QApplication {
    Q_OBJECT
public:
    IApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The box for an exception that escaped: no owner, no icon, one Enter button.
    static void showEscapedException(const IException& exception);

    // True once an IException has ended the message loop.
    bool endedByException() const { return escaped; }

private:
    bool escaped = false;
};

// The one setup that every program with a GUI makes (also used by test programs): beep, fonts,
// numbers in the C locale.
void installGuiPlatform();
