#include "tests/support/dialoganswer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <memory>

#include <gtest/gtest.h>

namespace {

constexpr int pollMs = 10;

std::string describe(const QWidget& dialog)
{
    return std::string(dialog.metaObject()->className()) + " \"" + dialog.windowTitle().toStdString() + '"';
}

} // namespace

ModalDialogAnswer::ModalDialogAnswer(std::string kind, std::function<QDialog*(QWidget*)> match,
                                     std::function<void(QDialog&)> answer, Expect expect)
    : kind(std::move(kind)), match(std::move(match)), answer(std::move(answer)), expect(expect)
{
    QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
    timer.start(pollMs);
}

ModalDialogAnswer::~ModalDialogAnswer()
{
    timer.stop();
    if (answeredDialog && answeredDialog->isVisible())
        closeRefused();
    else if (!answered && expect == Expect::opens)
        ADD_FAILURE() << "No " << kind << " opened to be answered";
}

void ModalDialogAnswer::poll()
{
    if (answered) {
        if (!answeredDialog || !answeredDialog->isVisible())
            timer.stop();
        else if (closeDeadline.hasExpired())
            closeRefused();
        return;
    }
    QDialog* dialog = match(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible())
        return;
    answered = true;   // before the answer, which may run an event loop of its own
    answeredDialog = dialog;
    answer(*dialog);
    closeDeadline.setRemainingTime(closeWithinMs);
}

void ModalDialogAnswer::closeRefused()
{
    timer.stop();
    ADD_FAILURE() << "The " << describe(*answeredDialog) << " was still open " << closeWithinMs
                  << " ms after its answer, which it refused; the test closed it";
    answeredDialog->reject();
}

void chooseFile(QFileDialog& dialog, const std::filesystem::path& file)
{
    const QString name = QString::fromStdString(file.string());
    dialog.selectFile(name);   // also clears a selection in the list, which would win over the name
    // selectFile leaves the name field alone once the field has the focus, which it takes when the
    // dialog is activated: sooner or later after it shows, depending on the load. So the full name
    // goes into the field itself.
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!field) {
        ADD_FAILURE() << "The file dialog has no name field";
        return;
    }
    field->setText(name);
    static_cast<QDialog&>(dialog).accept();   // QFileDialog::accept, as the Save or Open button
}

void watchForForgottenDialogs(int limitMs)
{
    struct Watched {
        QPointer<QWidget> dialog;
        QElapsedTimer openFor;
    };
    auto* watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, [limitMs, watched = std::make_shared<Watched>()] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != watched->dialog) {
            watched->dialog = modal;
            watched->openFor.start();
            return;
        }
        if (!modal || watched->openFor.elapsed() < limitMs)
            return;
        ADD_FAILURE() << "The " << describe(*modal) << " stayed open " << limitMs
                      << " ms with nothing to answer it; the test closed it";
        watched->dialog = nullptr;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    watch->start(500);
}
