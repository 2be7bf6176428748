#pragma once

#include <QTimer>

#include <functional>

class QWidget;

// The write-back timer of an editor whose fields collect the user's edits until a commit. It runs
// only while there may be something unwritten: from the user's first key, click or drop in the
// editor until a tick finds nothing more to write while no menu is open and no dialog waits for an
// answer (a choice made there may still change a field). An editor that stands open untouched has no
// timer going. GUI thread only.
class GCommitTimer {
public:
    // Every `interval` ms while it runs, `tick` writes what it can; it answers true while there may
    // still be something to write. The editor outlives the timer (the timer is one of its members).
    GCommitTimer(QWidget* editor, int interval, std::function<bool()> tick);
    ~GCommitTimer();
    GCommitTimer(const GCommitTimer&) = delete;
    GCommitTimer& operator=(const GCommitTimer&) = delete;

    bool isActive() const { return timer.isActive(); }
    void stop() { timer.stop(); }

private:
    void ticked();

    std::function<bool()> tick;
    QTimer timer;
};
