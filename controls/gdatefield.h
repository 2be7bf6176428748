#pragma once

#include "controls/gdateeditmodel.h"
#include "controls/gfocushandler.h"
#include "platform/gui/icommandhandler.h"
#include "platform/igeometry.h"

#include <QTimer>
#include <QWidget>

class IGraphicContext;

// The control with which every date is entered. It shows its value drawn part by part in the
// program's display format, with a flashing underline under the part being typed; digits fill the
// parts in display order, Ctrl and a digit or the pop-up menu set the qualifier, and the arrow keys,
// Backspace, Delete and Esc move between and clear parts.
//
// The control never tells its owner of edits: the owner asks takeModified() (as a rule from its
// write-back timer) and then reads date(). GUI thread only.
class GDateField : public QWidget, private GFocusHandler, public ICommandHandler {
    Q_OBJECT
public:
    static constexpr unsigned long qualifierMenuId = 1480;
    static constexpr unsigned long firstQualifierCommand = 1481;   // 1481 to 1485: qualifier 0 to 4

    explicit GDateField(QWidget* parent = nullptr);

    // Shows a date: clears the modified flag and starts at the first part.
    void setDate(const GDate& date);
    GDate date() const { return model.date(); }
    // Whether the user changed the date since the last call; clears the flag.
    bool takeModified() { return model.takeModified(); }

    // Read-only: no key, digit, click or menu changes anything, the date is drawn without its blank
    // parts and greyed, and the field cannot take the focus.
    void setReadOnly();
    void setWritable();
    bool isReadOnly() const { return readOnly; }

    // A qualifier item of the pop-up menu (1481 to 1485); other commands are not handled.
    bool command(unsigned long commandId);
    bool command(const ICommandEvent& event) override;

    // The size of the date box: the drawn date plus 4 pixels in width and 5 in height.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override { return minimumSizeHint(); }

    // Shared by painting, clicks and tests: the box the date is drawn in (Qt coordinates; it sits at
    // the bottom-left corner of the field) and where the caret stands (in the box's y-up coordinates).
    QRect dateBox() const;
    int currentPart() const { return model.currentPart(); }
    IRectangle caretRectangle() const;

    // Draws the box as the field shows it, with or without the focus look.
    void paintDate(IGraphicContext& context, bool focused) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    bool focusChanged(bool gained) override;

private:
    void restartCaret();

    GDateEditModel model;
    bool readOnly = false;
    bool focusByClick = false;
    bool caretOn = false;
    QTimer caretTimer;
};
