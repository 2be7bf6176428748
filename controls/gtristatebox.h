#pragma once

#include <QCheckBox>

// A check box for a yes/no value that may also be left open. Its label names the state, and each
// click moves it on: not set (0) -> yes (1) -> no (2) -> not set. Its size never changes with the
// label, so a click does not move the other controls of its window.
class GTriStateBox : public QCheckBox {
    Q_OBJECT
public:
    GTriStateBox(unsigned long windowId, QWidget* parent);

    // 1 checked, 2 unchecked, anything else not set. Marks the box modified.
    void setState(int state);
    int state() const;
    // The modified flag, cleared by this call.
    bool takeModified();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void nextCheckState() override;
    void changeEvent(QEvent* event) override;

private:
    void measureLabels();

    bool modified = false;
    QSize labelsSize;                // the widest of the three labels
};
