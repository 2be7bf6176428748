#pragma once

#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>

// Answers a modal dialog that the code under test opens and waits for, from inside the event loop
// the dialog runs. The answer goes once, to the first dialog of its kind that becomes the active
// modal widget while this object lives, however late it opens. A dialog still open a while after
// its answer (one that refused it, as a file dialog can) is rejected and the test fails saying so,
// so that a test never waits for ever. Going out of scope unanswered fails the test as well, unless
// the dialog was only allowed to come.
class ModalDialogAnswer {
public:
    enum class Expect { opens, mayOpen };

    ModalDialogAnswer(std::string kind, std::function<QDialog*(QWidget*)> match,
                      std::function<void(QDialog&)> answer, Expect expect);
    ~ModalDialogAnswer();
    ModalDialogAnswer(const ModalDialogAnswer&) = delete;
    ModalDialogAnswer& operator=(const ModalDialogAnswer&) = delete;

    bool wasAnswered() const { return answered; }

    // How long an answered dialog may stay open before it counts as refusing its answer.
    static constexpr int closeWithinMs = 5000;

private:
    void poll();
    void closeRefused();

    std::string kind;
    std::function<QDialog*(QWidget*)> match;
    std::function<void(QDialog&)> answer;
    Expect expect;
    bool answered = false;
    QPointer<QDialog> answeredDialog;
    QDeadlineTimer closeDeadline;
    QTimer timer;
};

template <typename Dialog>
class DialogAnswer : public ModalDialogAnswer {
public:
    explicit DialogAnswer(std::function<void(Dialog&)> answer, Expect expect = Expect::opens)
        : ModalDialogAnswer(
              Dialog::staticMetaObject.className(),
              [](QWidget* widget) -> QDialog* { return qobject_cast<Dialog*>(widget); },
              [answer = std::move(answer)](QDialog& dialog) { answer(static_cast<Dialog&>(dialog)); }, expect)
    {
    }
};

// Shows `dialog` modally with `answer` to end it; answers what showModally (or exec) answered.
template <typename Dialog>
int runModally(Dialog& dialog, std::function<void(Dialog&)> answer)
{
    DialogAnswer<Dialog> answering(std::move(answer));
    if constexpr (requires { dialog.showModally(); })
        return dialog.showModally();
    else
        return dialog.exec();
}

// Chooses `file` in a file dialog as a user typing its full name and pressing Save or Open would.
void chooseFile(QFileDialog& dialog, const std::filesystem::path& file);

// Watches the whole test program: a modal dialog that stays open for `limitMs` with nothing
// answering it is rejected and the running test fails, naming it, instead of hanging the run.
void watchForForgottenDialogs(int limitMs = 30000);
