#pragma once

#include "shell/gmessenger.h"

#include <deque>
#include <string>
#include <vector>

// Replaces the program's message boxes and file dialogs for one test: records what would have been
// shown and answers from queues (a question with no answer queued gets Cancel, a dialog with no
// file queued is cancelled).
class ScriptedMessenger : public GMessenger {
public:
    struct Shown {
        Severity severity;
        std::string text;
    };

    ScriptedMessenger() { setMessenger(this); }
    ~ScriptedMessenger() override { setMessenger(nullptr); }

    void show(QWidget*, Severity severity, const std::string& text) override { shown.push_back({severity, text}); }
    Answer ask(QWidget*, const std::string& text, bool withCancel) override
    {
        questions.push_back(text);
        cancelOffered.push_back(withCancel);
        if (answers.empty())
            return Answer::cancel;
        const Answer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<std::string> chooseDataFile(QWidget*, FileMode mode, const std::string& title,
                                              const std::string& initial) override
    {
        dialogs.push_back({mode, title, initial});
        if (files.empty())
            return std::nullopt;
        const std::string file = files.front();
        files.pop_front();
        if (file.empty())
            return std::nullopt;
        return file;
    }

    struct Dialog {
        FileMode mode;
        std::string title;
        std::string initial;
    };

    std::vector<Shown> shown;
    std::vector<std::string> questions;
    std::vector<bool> cancelOffered;
    std::vector<Dialog> dialogs;
    std::deque<Answer> answers;
    std::deque<std::string> files;  // "" cancels that dialog
};
