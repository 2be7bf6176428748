/*
 * Runs a script thread's questions on the owner window's thread and blocks the script thread until
 * they are answered or abandoned. askOnGuiThread posts each question as a queued call and waits on
 * an Exchange of its own, which the GUI-side call fills in and wakes. abandon() marks the host, so
 * later questions get their fallback at once, and ends the wait of the question held in pending.
 * The two dialogs are made on the heap and watched through QPointer, because the owner may be
 * destroyed while one of them is open.
 */
#include "scripting/gscriptwindowhost.h"

#include "platform/currentfilename.h"
#include "platform/gui/resourcetext.h"
#include "platform/threadhandover.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>

#include <condition_variable>

namespace {

constexpr unsigned long keepLeftoversText = 2618;

}  // namespace

// Shared between the waiting script thread, the queued call and abandon(); its own mutex guards
// done and answered.
struct GScriptWindowHost::Exchange {
    std::mutex lock;
    std::condition_variable finished;
    // done alone ends the wait; answered tells a real answer from an abandoned wait, which returns
    // the fallback.
    bool done = false;        // answered, or abandoned
    bool answered = false;
};

GScriptWindowHost::GScriptWindowHost(QWidget* window, std::function<bool()> keepsLeftoversWithoutAsking)
    : owner(window), leftoversOption(std::move(keepsLeftoversWithoutAsking))
{
}

template <typename Answer>
Answer GScriptWindowHost::askOnGuiThread(std::function<Answer()> question, Answer fallback)
{
    const QPointer<QWidget> context = owner;
    if (!context)
        return fallback;
    // A question from the GUI thread runs directly: waiting there would block the only thread that
    // could run the queued call.
    if (QThread::currentThread() == context->thread())
        return question();

    // Held by shared pointers so that a queued call running after abandon() has ended the wait
    // still writes into live objects.
    auto exchange = std::make_shared<Exchange>();
    auto answer = std::make_shared<Answer>(fallback);
    {
        std::scoped_lock guard(lock);
        // Checked under the same lock that abandon() takes, so a question asked after abandon()
        // never starts a wait that nobody would end.
        if (abandoned)
            return fallback;
        // Registered before the call is posted, so abandon() can find and end this wait at any
        // point after it.
        pending = exchange;
    }
    // Dropped unanswered when the window is destroyed first; abandon() has ended the wait then.
    QMetaObject::invokeMethod(
        context.data(),
        handedOver([exchange, answer, question = std::move(question)] {
            *answer = question();
            {
                std::scoped_lock guard(exchange->lock);
                exchange->done = true;
                exchange->answered = true;
            }
            exchange->finished.notify_all();
        }),
        Qt::QueuedConnection);

    std::unique_lock wait(exchange->lock);
    exchange->finished.wait(wait, [&] { return exchange->done; });
    // Read while still holding the exchange lock, which the GUI side held when it set both flags.
    const bool gotAnswer = exchange->answered;
    wait.unlock();
    {
        std::scoped_lock guard(lock);
        pending.reset();
    }
    return gotAnswer ? *answer : fallback;
}

// Answered on the calling thread, without a trip to the GUI thread.
std::string GScriptWindowHost::dataFileName()
{
    return getCurrentFileName();
}

std::string GScriptWindowHost::chooseFile(const std::string& title, const std::string& initialName)
{
    const QPointer<QWidget> dialogOwner = owner;
    return askOnGuiThread<std::string>(
        [dialogOwner, title, initialName] {
            // On the heap: when the window goes while the dialog is open, the dialog goes with it.
            const QPointer<QFileDialog> dialog = new QFileDialog(dialogOwner, QString::fromStdString(title));
            dialog->setAcceptMode(QFileDialog::AcceptOpen);
            dialog->setFileMode(QFileDialog::ExistingFile);
            const QFileInfo initial(QString::fromStdString(initialName));
            // A folder is set only when the name contains a slash: "/d/x.txt" opens in "/d" with
            // "x.txt" selected, while a bare name keeps the dialog's default folder.
            if (initialName.find('/') != std::string::npos)
                dialog->setDirectory(initial.absolutePath());
            if (initial.fileName().contains(u'*'))
                dialog->setNameFilter(initial.fileName());   // "*.txt" offers the files of that kind
            else if (!initial.fileName().isEmpty())
                dialog->selectFile(initial.fileName());
            // If the owner was destroyed during exec(), the dialog went with it and the QPointer
            // is null, so the answer is the empty string.
            const bool chosen = dialog->exec() == QDialog::Accepted && dialog && !dialog->selectedFiles().isEmpty();
            const std::string file = chosen ? dialog->selectedFiles().front().toStdString() : std::string();
            delete dialog.data();
            return file;
        },
        std::string());
}

bool GScriptWindowHost::keepImportLeftovers()
{
    // An empty option function counts as false, so the question is asked.
    if (leftoversOption && leftoversOption())
        return true;
    const QPointer<QWidget> boxOwner = owner;
    return askOnGuiThread<bool>(
        [boxOwner] {
            const QPointer<QMessageBox> box =
                new QMessageBox(QMessageBox::Question, text(programTitleText),
                                text(keepLeftoversText),
                                QMessageBox::Yes | QMessageBox::No, boxOwner);
            box->setDefaultButton(QMessageBox::Yes);
            // A box destroyed with its owner during exec() gives false, that is, discard.
            const bool keep = box->exec() == QMessageBox::Yes && box;
            delete box.data();
            return keep;
        },
        false);
}

void GScriptWindowHost::abandon()
{
    std::shared_ptr<Exchange> waiting;
    {
        std::scoped_lock guard(lock);
        abandoned = true;
        waiting = pending;
    }
    // done is set under the exchange lock so the waiter's predicate sees it; answered stays false,
    // so the waiter returns its fallback.
    if (waiting) {
        std::scoped_lock guard(waiting->lock);
        waiting->done = true;
    }
    if (waiting)
        waiting->finished.notify_all();
}
