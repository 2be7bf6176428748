#pragma once

#include "platform/gui/icommandhandler.h"

#include <QDialog>

#include <filesystem>
#include <string>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The modal dialog in which the user picks a script to run: it lists the script files of the
// script folder, shows the header of the chosen one (title, info and description in the
// user-interface language), and runs it or adds it to the Scripts menu list. It reaches the script
// manager through scriptManagerPointer; the folder is read anew each time the dialog opens.
//
// exec() gives 1 (Run; the chosen script is then the manager's current one) or 2 (Cancel); closing
// the dialog from its frame gives 0.
class GScriptDialog : public QDialog, public ICommandHandler {
    Q_OBJECT
public:
    static constexpr unsigned long frameId = 154;
    static constexpr unsigned long canvasId = 155;
    static constexpr unsigned long runButton = 204;
    static constexpr unsigned long addButton = 205;
    static constexpr unsigned long cancelButton = 206;
    static constexpr int runResult = 1;
    static constexpr int cancelResult = 2;

    explicit GScriptDialog(QWidget* owner);

    // Lists the script files of the folder: plain names ending in ".orx", sorted by name.
    void fillList();

    QComboBox* scriptList() const { return scripts; }
    QLineEdit* titleField() const { return title; }
    QLineEdit* infoField() const { return info; }
    QPlainTextEdit* descriptionField() const { return description; }
    QPushButton* button(unsigned long id) const;

    bool command(const ICommandEvent& event) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLayout();
    void showHeader(int index);
    std::string chosenFile() const;

    std::filesystem::path folder;
    QString emptyFolderText;   // where the list was read and, when it could not be, why
    bool hasScripts = false;
    QComboBox* scripts = nullptr;
    QLineEdit* title = nullptr;
    QLineEdit* info = nullptr;
    QPlainTextEdit* description = nullptr;
    QPushButton* run = nullptr;
    QPushButton* add = nullptr;
    QPushButton* cancel = nullptr;
};
