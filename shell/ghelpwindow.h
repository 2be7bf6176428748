#pragma once

#include <QTextBrowser>

#include <filesystem>

// The help window: the help library "ORVAN.HLP" (HTML, installed beside the program) in a browser
// window of its own, titled like the main window. Links to other files are not followed.
class GHelpWindow : public QTextBrowser {
    Q_OBJECT
public:
    // The help library beside the program.
    static std::filesystem::path libraryPath();
    // Throws IException when the library cannot be read.
    GHelpWindow(const QString& title, QWidget* owner);

    void showContents();
};
