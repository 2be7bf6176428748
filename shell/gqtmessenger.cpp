#include "shell/gqtmessenger.h"

#include "platform/gui/resourcetext.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

QString programTitle()
{
    const QString title = text(programTitleText);
    return title.isEmpty() ? QStringLiteral("Orvan Kin") : title;
}

QMessageBox::Icon iconFor(GMessenger::Severity severity)
{
    switch (severity) {
    case GMessenger::Severity::plain: return QMessageBox::NoIcon;
    case GMessenger::Severity::information: return QMessageBox::Information;
    case GMessenger::Severity::warning: return QMessageBox::Warning;
    case GMessenger::Severity::error: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void GQtMessenger::show(QWidget* owner, Severity severity, const std::string& text)
{
    QMessageBox box(iconFor(severity), programTitle(), QString::fromStdString(text), QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);   // a file or person name in the text is shown as it is
    box.exec();
}

GMessenger::Answer GQtMessenger::ask(QWidget* owner, const std::string& text, bool withCancel)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    QMessageBox box(QMessageBox::Question, programTitle(), QString::fromStdString(text), buttons, owner);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(withCancel ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
    case QMessageBox::Yes: return Answer::yes;
    case QMessageBox::No: return Answer::no;
    default: return Answer::cancel;
    }
}

std::optional<std::string> GQtMessenger::chooseDataFile(QWidget* owner, FileMode mode, const std::string& title,
                                                        const std::string& initial)
{
    QFileDialog dialog(owner, QString::fromStdString(title));
    dialog.setAcceptMode(mode == FileMode::open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(mode == FileMode::open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("*.orf *.ORF"));
    const QFileInfo start(QString::fromStdString(initial));
    if (!start.path().isEmpty())
        dialog.setDirectory(start.absolutePath());
    if (!start.fileName().contains(u'*'))
        dialog.selectFile(start.fileName());
    if (mode == FileMode::save)
        dialog.setDefaultSuffix(QStringLiteral("orf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}
