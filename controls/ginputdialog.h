#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// A modal dialog that asks for one line of text, with OK (the default button) and Cancel. It ends
// with 1 for OK and 2 for Cancel (also Esc).
class GInputDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int okResult = 1;
    static constexpr int cancelResult = 2;
    // Long enough for the full paths of pictures and attached files.
    static constexpr int textLimit = 4096;

    // Centred on `position` (screen coordinates).
    GInputDialog(unsigned long windowId, QWidget* owner, const QString& title, const QPoint& position);

    void setText(const QString& text);
    QString text() const;

    // Runs the dialog modally: 1 for OK, 2 for Cancel.
    int showModally();
    // Ends a dialog that is showing with the given result (1 or 2).
    void dismiss(int result);

    QLineEdit* entryField() const { return entry; }
    QPushButton* okButton() const { return ok; }
    QPushButton* cancelButton() const { return cancel; }

private:
    QLineEdit* entry;
    QPushButton* ok;
    QPushButton* cancel;
};
