#pragma once

#include <QDialog>
#include <QPointer>

#include <string>

class GEditField;
class GPerson;
class QLineEdit;
class QPushButton;

// The modal dialog that asks for a participant's role in an event: the person's label, read-only,
// and the role, editable, with OK and Cancel. The event editor opens it when a person is dropped on
// an event or a role is edited, the person editor when an event is dropped on a person.
//
// OK (the default button) ends it with 1 and keeps the typed role; Cancel, Esc and closing the
// frame end it with 0 and leave the role empty. GUI thread only.
class GRoleDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int okResult = 1;
    static constexpr int cancelResult = 0;

    // Centred on the owner window; the role field holds `role` and has the focus.
    GRoleDialog(unsigned long windowId, QWidget* owner, const GPerson& person, const std::string& role);

    // Runs the dialog modally: 1 for OK, 0 for anything else.
    int showModally();
    // Asks for the role of `person` in a dialog of its own: true, with the typed role in `answer`,
    // when OK ended it. `shown` points to the dialog while it is open, so that the asker can
    // dismiss it; a dialog deleted while it is open (the owner closed) answers false.
    static bool ask(unsigned long windowId, QWidget* owner, const GPerson& person, const std::string& role,
                    std::string& answer, QPointer<GRoleDialog>& shown);
    // Ends the dialog with `result` while it is showing (the program became busy); else nothing.
    void dismiss(int result);

    // The role as typed, once OK was pressed; empty before and after a cancel.
    const std::string& roleText() const { return role; }

    QLineEdit* nameField() const { return name; }
    GEditField* roleField() const { return roleEntry; }
    QPushButton* okButton() const { return ok; }
    QPushButton* cancelButton() const { return cancel; }

private:
    std::string role;
    QLineEdit* name;
    GEditField* roleEntry;
    QPushButton* ok;
    QPushButton* cancel;
};
