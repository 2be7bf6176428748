#pragma once

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;
class QRadioButton;

// The modal dialog in which one user-field definition is entered: a name and one of the four types
// (yes/no, text, number, date). OK is offered only while the name is not empty. A field keeps the
// type it was added with, so when an existing definition is edited the type buttons show its type
// but are disabled. GUI thread only.
class GUserFieldDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int okResult = 1;
    static constexpr int cancelResult = 0;
    enum class TypeChoice { offered, fixed };

    // Centred on the owner window, the name field with the focus. A type of 0 (a new field)
    // starts on the text type.
    GUserFieldDialog(unsigned long windowId, QWidget* owner, const std::string& title, const std::string& name,
                     int type, TypeChoice typeChoice);

    // 1 after OK, 0 after Cancel, Esc or closing the frame.
    int showModally();

    // What OK took over: the typed name and the chosen type (1 to 4).
    const std::string& fieldName() const { return name; }
    int fieldType() const { return type; }

    QLineEdit* nameField() const { return nameEntry; }
    QRadioButton* typeButton(int type) const;
    QPushButton* okButton() const { return ok; }
    QPushButton* cancelButton() const { return cancel; }

private:
    void accept() override;

    std::string name;
    int type;
    QLineEdit* nameEntry;
    QRadioButton* types[4];
    QPushButton* ok;
    QPushButton* cancel;
};
