/*
 * A three-state check box whose label names the current state and whose size hint is that of its
 * widest label. setState sets the check state and the text together and marks the box modified; a
 * user click reaches setState through nextCheckState, so it marks it too, and takeModified reads
 * and clears the flag. measureLabels sizes the three labels on a probe with the box's font, at
 * construction and after font or style changes.
 */
#include "controls/gtristatebox.h"

#include "platform/gui/iwindowid.h"
#include "platform/gui/resourcetext.h"

#include <QEvent>

namespace {

constexpr unsigned long checkedText = 2855;
constexpr unsigned long uncheckedText = 2856;
constexpr unsigned long notSetText = 2857;


} // namespace

GTriStateBox::GTriStateBox(unsigned long windowId, QWidget* parent) : QCheckBox(parent)
{
    setWindowId(this, windowId);
    setTristate(true);
    setFocusPolicy(Qt::TabFocus);            // a click does not take the focus
    measureLabels();
    setState(0);
    // setState(0) marked the box modified, so the constructor clears the flag and only later
    // changes count.
    modified = false;
}

void GTriStateBox::setState(int state)
{
    switch (state) {
    case 1:
        setCheckState(Qt::Checked);
        setText(::text(checkedText));
        break;
    case 2:
        setCheckState(Qt::Unchecked);
        setText(::text(uncheckedText));
        break;
    default:
        setCheckState(Qt::PartiallyChecked);
        setText(::text(notSetText));
        break;
    }
    modified = true;
}

int GTriStateBox::state() const
{
    switch (checkState()) {
    case Qt::PartiallyChecked: return 0;
    case Qt::Checked: return 1;
    case Qt::Unchecked: return 2;
    }
    return 0;
}

bool GTriStateBox::takeModified()
{
    const bool was = modified;
    modified = false;
    return was;
}

void GTriStateBox::nextCheckState()
{
    setState(state() == 0 ? 1 : state() == 1 ? 2 : 0);
}

QSize GTriStateBox::sizeHint() const { return labelsSize; }

void GTriStateBox::changeEvent(QEvent* event)
{
    QCheckBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        measureLabels();
}

void GTriStateBox::measureLabels()
{
    QCheckBox probe;
    probe.setFont(font());
    QSize widest;
    for (unsigned long id : {checkedText, uncheckedText, notSetText}) {
        probe.setText(::text(id));
        widest = widest.expandedTo(probe.sizeHint());
    }
    labelsSize = widest;
    updateGeometry();
}
