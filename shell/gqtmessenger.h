#pragma once

#include "shell/gmessenger.h"

// The program's message boxes and file dialogs, on Qt. Boxes are titled with the program's name;
// file dialogs list data files ("*.orf" and "*.ORF") and ask before replacing an existing file.
class GQtMessenger : public GMessenger {
public:
    void show(QWidget* owner, Severity severity, const std::string& text) override;
    Answer ask(QWidget* owner, const std::string& text, bool withCancel) override;
    std::optional<std::string> chooseDataFile(QWidget* owner, FileMode mode, const std::string& title,
                                              const std::string& initial) override;
};

// The property of a box that holds its message whole, before it was broken into lines.
inline constexpr const char* wholeMessageProperty = "wholeMessage";
