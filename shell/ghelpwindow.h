#pragma once

#include <QTextBrowser>

#include <filesystem>

// The help window: the help library "ORVAN.HLP" (HTML, installed beside the program) in a browser
// window of its own, titled by the library's page title (the given title when it has none). Links to
// other files are not followed; Escape closes it.
class GHelpWindow : public QTextBrowser {
    Q_OBJECT
public:
    // The help library beside the program.
    static std::filesystem::path libraryPath();
    // Throws IException when the library cannot be read.
    GHelpWindow(const QString& title, QWidget* owner, const std::filesystem::path& library = libraryPath());

    void showContents();
    // Shows the part of the library under the anchor `section` (the frame windows' F1 help).
    void showSection(const QString& section);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
